#include "platform/keys/screen_hints.h"

#include <cstring>

namespace {

// Each line names the host key first, then what it does there; HELP is the PC-98 key that End
// gives, named as the screens name it. The host keyboards draw F1 and F12 in the strip, which
// leaves a line less room: a screen whose whole line is too long for that has a short one. The
// table's test measures them, the drill's with all four marks after it.
struct keys_lines {
    const char* whole;
    const char* short_form;  // null where the whole line fits in the least room
};

constexpr keys_lines lines_of[screen_kinds] = {
    /* screen_unnamed */ {"", nullptr},
    /* screen_menu */ {"Enter:start Shift+Enter:time PgDn/Up:page F1:履歴 Esc:quit", "Enter:start PgDn/Up:page Esc:quit"},
    /* screen_drill */ {"End:HELP Esc:end", nullptr},
    /* screen_drill_help */ {"any key:back to the drill", "any key:back"},
    /* screen_results */ {"PgDn/Up:page Enter:menu Esc:quit", nullptr},
    /* screen_time_prompt */ {"0-9, arrows:set HH:MM Enter:take it", nullptr},
    /* screen_line_prompt */ {"type the line BS:erase Enter:take it", nullptr},
    /* screen_romaji */ {"End:HELP Esc:end", nullptr},
    /* screen_romaji_courses */ {"arrows:course Enter:start Esc:menu", nullptr},
    /* screen_rireki */ {"PgDn/Up:page Enter:trend/menu End:HELP Esc:quit", "PgDn/Up:page End:HELP Esc:quit"},
};

struct mark_meaning {
    uint8_t mark;
    const char* text;
};

constexpr mark_meaning mark_meanings[] = {
    {mark_space, "■Space"}, {mark_return, "※Enter"}, {mark_bs, "◎BS"}, {mark_tab, "★Tab"}};

}  // namespace

const char* screen_keys_line(uint8_t hints, int columns) {
    const int kind = hints & screen_kind_bits;
    if (kind >= screen_kinds) return "";
    const keys_lines& line = lines_of[kind];
    return line.short_form && static_cast<int>(std::strlen(line.whole)) > columns ? line.short_form : line.whole;
}

void screen_marks_line(uint8_t hints, char* out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    int used = 0;
    for (const mark_meaning& m : mark_meanings) {
        if (!(hints & m.mark)) continue;
        // The marks part their meanings themselves, with no gap between.
        const int wanted = static_cast<int>(std::strlen(m.text));
        if (used + wanted >= size) return;
        std::strcat(out + used, m.text);
        used += wanted;
    }
}
