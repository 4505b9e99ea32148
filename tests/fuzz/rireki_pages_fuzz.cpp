// Runs made of arbitrary bytes, as a damaged or hand-edited history could hold them, through the
// history program's figures and every one of its pages, with the cursor moved by the keys the
// bytes give: no figure may overflow, no text run off its row, no key leave the keyboard.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "rireki/rireki_view.h"
#include "screen/keyboard_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

struct byte_reader {
    const uint8_t* data;
    size_t size, at;
    uint8_t next() { return at < size ? data[at++] : 0; }
    int64_t number() {
        // Small counts mostly, now and then the extremes a damaged file could give.
        const uint8_t kind = next();
        if (kind == 0xFF) return std::numeric_limits<int32_t>::max();
        if (kind == 0xFE) return -static_cast<int64_t>(next()) - 1;
        return kind;
    }
    double seconds() {
        const uint8_t kind = next();
        if (kind == 0xFF) return std::numeric_limits<double>::infinity();
        if (kind == 0xFE) return std::nan("");
        if (kind == 0xFD) return -1;
        return kind * 7.5;
    }
};

const char* const known_forms[] = {"\xE3\x82\xAB", "\xE3\x83\x84", "\xEF\xBD\x81", "\xE2\x96\xA0", "\xE3\x83\xBC"};

std::string form_of(byte_reader& in) {
    const uint8_t kind = in.next();
    if (kind < 0xC0) return known_forms[kind % (sizeof known_forms / sizeof known_forms[0])];
    // Raw bytes: broken UTF-8, characters code page 932 lacks, the empty text.
    std::string raw;
    for (int n = kind % 5; n > 0; --n) raw.push_back(static_cast<char>(in.next()));
    return raw;
}

const int cursor_keys[] = {key_up_code, key_down_code, key_left_code, key_right_code};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_reader in{data, size, 0};
    rireki_view view{};
    const int runs = in.next() % 8;
    for (int r = 0; r < runs; ++r) {
        run_record run{};
        run.started_utc = static_cast<int64_t>(in.next()) * 40000 * (in.next() & 1 ? -1 : 1) + 741880980;
        run.utc_offset_minutes = static_cast<int32_t>(in.number()) - 100;
        run.program = form_of(in);
        run.lesson = form_of(in) + form_of(in);
        run.seconds = in.seconds();
        run.keys = in.number();
        for (int c = in.next() % 6; c > 0; --c) {
            character_result result{form_of(in), static_cast<int32_t>(in.number()), static_cast<int32_t>(in.number()),
                                    in.number() * 1000, {}};
            if (in.next() & 1) result.instead.push_back({form_of(in), static_cast<int32_t>(in.number())});
            run.characters.push_back(result);
        }
        add_run(view.data, run);
    }
    finish_figures(view.data);
    view.today = local_day(741880980, 0) + static_cast<int32_t>(in.next()) - 128;
    prepare_view(view);

    set_video_mode(graphics_and_text_mode);
    draw_summary_page(view);
    draw_speed_page(view);
    for (bool kana : {true, false}) {
        int& key = view.selected_key[kana ? 0 : 1];
        if (key < 0 || key >= keyboard_key_count()) std::abort();
        for (int moves = in.next() % 16; moves > 0; --moves) {
            key = move_key_selection(key, cursor_keys[in.next() % 4], kana);
            if (key < 0 || key >= keyboard_key_count() || !key_selectable(key, kana)) std::abort();
        }
        draw_weak_keys_page(view, kana);
        draw_trend_page(view, kana, key);
    }
    return 0;
}
