#include "platform/keys/screen_hints.h"

#include <cstring>

namespace {

// Each line names the host key first, then what it does there; HELP is the PC-98 key that End
// gives, named as the screens name it. Every line fits in hints_columns, the drill's with all
// four marks after it (the table's test measures them).
constexpr const char* keys_lines[screen_kinds] = {
    /* screen_unnamed */ "",
    /* screen_menu */ "Enter:start Shift+Enter:time PgDn/Up:page F1:履歴 Esc:quit",
    /* screen_drill */ "End:HELP Esc:end",
    /* screen_drill_help */ "any key:back to the drill",
    /* screen_results */ "PgDn/Up:page Enter:menu Esc:quit",
    /* screen_time_prompt */ "0-9, arrows:set HH:MM Enter:take it",
    /* screen_line_prompt */ "type the line BS:erase Enter:take it",
    /* screen_romaji */ "End:HELP Esc:end",
    /* screen_romaji_courses */ "arrows:course Enter:start Esc:menu",
    /* screen_rireki */ "PgDn/Up:page Enter:trend/menu End:HELP Esc:quit",
};

struct mark_meaning {
    uint8_t mark;
    const char* text;
};

constexpr mark_meaning mark_meanings[] = {
    {mark_space, "■Space"}, {mark_return, "※Enter"}, {mark_bs, "◎BS"}, {mark_tab, "★Tab"}};

}  // namespace

const char* screen_keys_line(uint8_t hints) {
    const int kind = hints & screen_kind_bits;
    return kind < screen_kinds ? keys_lines[kind] : "";
}

void screen_marks_line(uint8_t hints, char* out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    int used = 0;
    for (const mark_meaning& m : mark_meanings) {
        if (!(hints & m.mark)) continue;
        const char* gap = used ? " " : "";
        const int wanted = static_cast<int>(std::strlen(gap) + std::strlen(m.text));
        if (used + wanted >= size) return;
        std::strcat(out + used, gap);
        std::strcat(out + used, m.text);
        used += wanted;
    }
}
