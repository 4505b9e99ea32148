// Pages 3 and 4: the keyboard with every key coloured by how surely it is typed, kana on one page
// and Latin on the other; the ten weakest characters; the key the cursor stands on.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "rireki/cp932_text.h"
#include "rireki/page_look.h"
#include "rireki/rireki_view.h"
#include "history/weakness.h"
#include "screen/keyboard_keys.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

// The keyboard's rows on the plane: a row every two text rows, each key's legend on the text
// row in its middle, a gap of key_gap_px between keys.
constexpr int keyboard_top_y = 56;
constexpr int key_row_pitch_px = 32;
constexpr int key_height_px = 28;
constexpr int key_gap_px = 4;
constexpr int first_legend_row = 5;

constexpr int legend_row = 15;
constexpr int table_header_row = 16;
constexpr int table_rows = 5;
constexpr int weakest_shown = 2 * table_rows;
constexpr int table_columns[2] = {3, 42};
constexpr int selected_row = 23;
// The asked column is six wide, as the drill's result pages cap theirs at four.
constexpr long long most_asked_shown = 999999;

// The levels a key is coloured by, from the lower bound of its accuracy: blue, cyan, yellow
// and red run from dark to light to dark again along the blue-yellow axis that the common
// kinds of colour blindness keep, and the legends tell the levels apart by lightness too.
struct level {
    double least_bound;
    int fill, ink;
    const char* name;
};
constexpr level levels[] = {
    {0.95, colour_blue, colour_white, "95%以上"},
    {0.90, colour_cyan, colour_black, "90%以上"},
    {0.80, colour_yellow, colour_black, "80%以上"},
    {0.00, colour_red, colour_white, "80%未満"},
};

int key_top_y(int row) { return keyboard_top_y + key_row_pitch_px * row; }

const level& level_of(double bound) {
    for (const level& l : levels)
        if (bound >= l.least_bound) return l;
    return levels[std::size(levels) - 1];
}

// What a key types on the page: kana with and without SHIFT, or the Latin characters.
void page_characters(const keyboard_key& key, bool kana, uint8_t out[2]) {
    out[0] = key.types[kana ? kana_state : plain_state];
    out[1] = key.types[kana ? kana_shifted_state : shifted_state];
    if (out[1] == out[0]) out[1] = 0;
}

// The legend on the keycap: the kana, or the Latin character as the keycap prints it (letters
// in capitals); BS, TAB, RETURN and the space bar as their display forms.
std::string key_legend(const keyboard_key& key, bool kana) {
    uint8_t typed[2];
    page_characters(key, kana, typed);
    if (typed[0] == 0) return key.label ? key.label : "";
    uint8_t shown = typed[0];
    if (!kana && shown >= 'a' && shown <= 'z') shown = static_cast<uint8_t>(shown - 'a' + 'A');
    char form[3];
    display_form(shown, form);
    return form;
}

struct key_counts {
    int64_t asked, right, right_ms;
};

key_counts counts_of_key(const rireki_view& view, int key, bool kana) {
    key_counts counts{};
    for (int c : characters_of_key(view, key, kana)) {
        const character_figures& figures_of_character = view.data.characters[static_cast<size_t>(c)];
        counts.asked += figures_of_character.asked;
        counts.right += figures_of_character.right;
        counts.right_ms += figures_of_character.right_ms;
    }
    return counts;
}

void draw_key(const rireki_view& view, int index, bool kana, bool selected) {
    const keyboard_key key = keyboard_key_at(index);
    const int x1 = key.x + key_gap_px / 2, x2 = key.x + key.width - 1 - key_gap_px / 2;
    const int y1 = key_top_y(key.row), y2 = y1 + key_height_px - 1;
    int ink = colour_white;
    if (key_selectable(index, kana)) {
        const key_counts counts = counts_of_key(view, index, kana);
        if (counts.asked > 0) {
            const level& l = level_of(accuracy_lower_bound(counts.right, counts.asked));
            set_draw_colour(l.fill);
            draw_rectangle(shape_filled, x1, y1, x2, y2);
            if (key.lower_x) draw_rectangle(shape_filled, key.lower_x + key_gap_px / 2, y2, x2, y2 + key_row_pitch_px);
            ink = l.ink;
        }
    } else {
        ink = colour_blue;
    }
    // The chosen key stands out by a thick outline, into the gap around it and into the key.
    set_draw_colour(selected ? colour_green : colour_white);
    const int thickness = selected ? 2 : 1;
    for (int t = selected ? -1 : 0; t < thickness; ++t) {
        if (key.lower_x) {
            // The L of RETURN: round both parts, the joint left open.
            const int lower_x1 = key.lower_x + key_gap_px / 2, lower_y2 = y2 + key_row_pitch_px;
            const screen_point outline[] = {
                {static_cast<int16_t>(x1 - t), static_cast<int16_t>(y1 - t)},
                {static_cast<int16_t>(x2 + t), static_cast<int16_t>(y1 - t)},
                {static_cast<int16_t>(x2 + t), static_cast<int16_t>(lower_y2 + t)},
                {static_cast<int16_t>(lower_x1 - t), static_cast<int16_t>(lower_y2 + t)},
                {static_cast<int16_t>(lower_x1 - t), static_cast<int16_t>(y2 + t)},
                {static_cast<int16_t>(x1 - t), static_cast<int16_t>(y2 + t)},
            };
            draw_polygon(shape_outline, outline, static_cast<int>(std::size(outline)));
        } else {
            draw_rectangle(shape_outline, x1 - t, y1 - t, x2 + t, y2 + t);
        }
    }
    const std::string legend = key_legend(key, kana);
    const int centre = key.x + key.width / 2;
    const int column = (centre - 4 * static_cast<int>(legend.size())) / 8 + 1;
    print_at(first_legend_row + 2 * key.row, column, ink, legend);
}

void draw_level_legend() {
    int column = 4;
    print_at(legend_row, column, colour_white, "正答率（見込みの下限）");
    column += 24;
    for (const level& l : levels) {
        print_at(legend_row, column, l.fill, "■");
        print_at(legend_row, column + 2, colour_white, l.name);
        column += 11;
    }
    print_at(legend_row, column, colour_white, "□まだ");
}

std::string seconds_text(int64_t ms, int64_t right) {
    if (right <= 0) return "  －  ";
    char text[16];
    std::snprintf(text, sizeof text, "%5.2f秒", static_cast<double>(ms) / 1000 / static_cast<double>(right));
    return text;
}

// The weakest characters of the page's kind, in two columns of five.
void draw_weakest(const rireki_view& view, bool kana) {
    std::vector<int> of_kind;
    std::vector<weakness_counts> counts;
    for (size_t i = 0; i < view.data.characters.size(); ++i) {
        const character_figures& c = view.data.characters[i];
        if (c.kana != kana) continue;
        of_kind.push_back(static_cast<int>(i));
        // Ranked by the recent answers, as the weak drill of the page chooses its characters.
        const auto at = view.data.weakness.index.find(c.character);
        counts.push_back(at == view.data.weakness.index.end()
                             ? weakness_counts{0, 0}
                             : counts_of(view.data.weakness.characters[static_cast<size_t>(at->second)]));
    }
    const std::vector<int> weakest = weakest_first(counts, weakest_shown);
    for (int block = 0; block < 2; ++block)
        print_at(table_header_row, table_columns[block], colour_cyan, "順 字   出題  正答率    平均 誤打");
    for (size_t rank = 0; rank < weakest.size(); ++rank) {
        const int index = of_kind[static_cast<size_t>(weakest[rank])];
        const character_figures& c = view.data.characters[static_cast<size_t>(index)];
        // A form is two columns; a damaged one is cut to them, so that the row keeps its place.
        const std::string instead =
            c.instead.empty() ? std::string("－") : first_columns(cp932_of_utf8(c.instead.front().character), 2);
        char line[96];
        std::snprintf(line, sizeof line, "%2d %s %6lld %7s %s %s", static_cast<int>(rank + 1),
                      first_columns(view.forms[static_cast<size_t>(index)] + "  ", 2).c_str(), std::min<long long>(c.asked, most_asked_shown),
                      percent_text(share_right(c.right, c.asked), c.asked > 0).c_str(),
                      seconds_text(c.right_ms, c.right).c_str(), instead.c_str());
        const int block = static_cast<int>(rank) / table_rows;
        print_at(table_header_row + 1 + static_cast<int>(rank) % table_rows, table_columns[block], colour_white, line);
    }
    if (weakest.empty()) print_at(table_header_row + 1, table_columns[0] + 3, colour_white, "まだ出題がありません。");
}

void draw_selected(const rireki_view& view, int key, bool kana) {
    const key_counts counts = counts_of_key(view, key, kana);
    char line[128];
    std::snprintf(line, sizeof line, "選んだキー %s　出題 %lld　正答率 %s　平均 %s", key_legend(keyboard_key_at(key), kana).c_str(),
                  static_cast<long long>(counts.asked), percent_text(share_right(counts.right, counts.asked), counts.asked > 0).c_str(),
                  seconds_text(counts.right_ms, counts.right).c_str());
    print_at(selected_row, 4, colour_green, line);
}

}  // namespace

bool key_selectable(int key, bool kana) {
    uint8_t typed[2];
    page_characters(keyboard_key_at(key), kana, typed);
    return typed[0] != 0;
}

std::vector<int> characters_of_key(const rireki_view& view, int key, bool kana) {
    uint8_t typed[2];
    page_characters(keyboard_key_at(key), kana, typed);
    std::vector<int> found;
    for (uint8_t character : typed) {
        if (character == 0) continue;
        char form[3];
        display_form(character, form);
        auto at = view.character_of_form.find(form);
        if (at != view.character_of_form.end()) found.push_back(at->second);
    }
    return found;
}

int move_key_selection(int selected, int key_code, bool kana) {
    const keyboard_key from = keyboard_key_at(selected);
    const int count = keyboard_key_count();
    if (key_code == key_left_code || key_code == key_right_code) {
        const int step = key_code == key_left_code ? -1 : 1;
        for (int k = selected + step; k >= 0 && k < count; k += step) {
            if (keyboard_key_at(k).row != from.row) break;
            if (key_selectable(k, kana)) return k;
        }
        return selected;
    }
    if (key_code != key_up_code && key_code != key_down_code) return selected;
    const int row = from.row + (key_code == key_up_code ? -1 : 1);
    const int centre = from.x + from.width / 2;
    int best = selected, best_distance = 0;
    for (int k = 0; k < count; ++k) {
        const keyboard_key key = keyboard_key_at(k);
        if (key.row != row || !key_selectable(k, kana)) continue;
        const int distance = std::abs(key.x + key.width / 2 - centre);
        if (best == selected || distance < best_distance) {
            best = k;
            best_distance = distance;
        }
    }
    return best;
}

void draw_weak_keys_page(const rireki_view& view, bool kana) {
    start_page(kana ? "学習の記録：弱いキー（仮名）" : "学習の記録：弱いキー（英字）",
               kana ? kana_keys_page : latin_keys_page, rireki_page_count,
               "↑↓←→：キー　SPACE：推移　RETURN：苦手の練習　ROLL UP/DOWN：頁　ESC：終了");
    const int selected = view.selected_key[kana ? 0 : 1];
    for (int k = 0; k < keyboard_key_count(); ++k) draw_key(view, k, kana, k == selected);
    draw_level_legend();
    draw_weakest(view, kana);
    draw_selected(view, selected, kana);
}
