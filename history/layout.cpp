/*
 * Names a layout for output; anything but us101 reads JIS.
 */
#include "history/history_db.h"

const char* layout_name(run_layout layout) { return layout == run_layout::us101 ? "101" : "JIS"; }
