#include "platform/text/sjis.h"

bool sjis_to_jis(uint8_t lead, uint8_t trail, int* row, int* cell) {
    if (!is_sjis_lead(lead) || !is_sjis_trail(trail)) return false;
    int s1 = lead >= 0xE0 ? lead - 0x40 : lead;
    int j1 = (s1 - 0x81) * 2 + 0x21;
    int j2;
    if (trail >= 0x9F) {
        j1 += 1;
        j2 = trail - 0x7E;
    } else {
        j2 = trail - 0x1F - (trail >= 0x80 ? 1 : 0);
    }
    // Leads from 0xF0 on reach past row 94: the user-defined and vendor rows, outside JIS X 0208.
    if (j1 - 0x20 > 94) return false;
    *row = j1 - 0x20;
    *cell = j2 - 0x20;
    return true;
}
