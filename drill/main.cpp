// STUB: replaced by the drill program.
#include "screen/screen.h"
int main(int argc, char** argv) { open_screen(argc, argv); return 0; }
