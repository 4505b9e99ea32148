/*
 * Puts one menu page on the screen, moves a highlight over its items until a key ends the choice,
 * and takes the page off again. Drawing and erasing work out their boxes from the same page data,
 * so erasing must get the page that was drawn. The key loop lights the current item, waits for a
 * key, computes the new index and unlights the old item before going round. The index lives in a
 * global that outlasts the call, so a later page can start from it.
 */
#include "menu/menu_page.h"

#include <cstring>

#include "menu/fill_patterns.h"
#include "screen/boxes.h"
#include "screen/screen.h"

int16_t selected_item = 0;

namespace {

constexpr int caption_colour = colour_magenta;
constexpr int highlighted_colour = colour_yellow;
constexpr int title_colour = colour_cyan;
constexpr int arrow_colour = colour_cyan;
constexpr int highlight_fill_colour = colour_cyan;
// Every item box has a green border, which the highlight's fill stops at.
constexpr int box_border_colour = colour_green;

constexpr box_look item_look = {4, 3, 6, colour_yellow, box_border_colour, colour_black};
constexpr box_look title_look = {4, 3, 6, colour_red, box_border_colour, colour_black};

const char arrow[] = "→";

// Bytes serve as screen columns here, since a double-byte character takes two of each.
int text_length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// The right column is inclusive: a 12-byte caption at column 10 gives a box around columns 10 to
// 21.
text_box item_box(const menu_item& item) {
    return {item.row, item.column, item.row, item.column + text_length(item.caption) - 1, item_look};
}

text_box title_box(const menu_page& page) {
    return {page.title_row, page.title_column, page.title_row, page.title_column + text_length(page.title) - 1,
            title_look};
}

void erase_to_background(const text_box& box) { erase_box(box, cross_colour, cross_pattern); }

void print_caption(const menu_item& item, int colour) {
    set_text_colour(colour);
    set_text_position(item.row, item.column);
    console_puts(item.caption);
}

// The item's (x, y) must lie inside its green border, or the fill would spread outside the box.
void highlight(const menu_item& item) {
    set_draw_colour(highlight_fill_colour);
    set_fill_mask(dotted_pattern);
    flood_fill(item.x, item.y, box_border_colour);
    // The arrows of a highlighted caption stay yellow with the rest of it.
    print_caption(item, highlighted_colour);
}

void remove_highlight(const menu_item& item) {
    set_draw_colour(colour_black);
    set_fill_mask(solid_pattern);
    flood_fill(item.x, item.y, box_border_colour);
    print_caption(item, caption_colour);
    // The caption was just reprinted in one colour, arrows included, so they need their cyan
    // again.
    if (item.caption && std::strstr(item.caption, arrow)) draw_caption_arrows(item.caption, item.row, item.column);
}

}  // namespace

void draw_caption_arrows(const char* caption, int row, int column) {
    if (!caption) return;
    const int kept = get_text_colour();
    set_text_colour(arrow_colour);
    for (const char* hit = std::strstr(caption, arrow); hit; hit = std::strstr(hit + 1, arrow)) {
        // The byte offset of the arrow in the caption is also its column offset.
        set_text_position(row, column + static_cast<int>(hit - caption));
        console_puts(arrow);
    }
    set_text_colour(kept);
}

void draw_menu_page(const menu_page& page, int draw_items) {
    // The pattern stays in force for the boxes below, so their bands come out dotted.
    set_fill_mask(dotted_pattern);
    if (draw_items) {
        set_text_colour(caption_colour);
        for (int k = 0; k < page.item_count; ++k) {
            const menu_item& item = page.items[k];
            set_text_position(item.row, item.column);
            console_puts(item.caption);
            if (item.caption && std::strstr(item.caption, arrow)) draw_caption_arrows(item.caption, item.row, item.column);
            draw_box(item_box(item));
        }
    }
    if (page.title) {
        set_text_position(page.title_row, page.title_column);
        set_text_colour(title_colour);
        console_puts(page.title);
        draw_box(title_box(page));
    }
}

// The index wraps at both ends. With 10 items in 2 columns, down from 9 gives 11 % 10 = 1, and up
// from 1 gives 9. Adding item_count before subtracting keeps the dividend from going negative as
// long as columns is at most item_count.
int move_selection(int selected, int key_code, int item_count, int columns) {
    if (item_count <= 0) return 0;
    switch (key_code) {
    case key_down_code: return (selected + columns) % item_count;
    case key_up_code: return (selected + item_count - columns) % item_count;
    case key_left_code: return (selected + item_count - 1) % item_count;
    case key_right_code: return (selected + 1) % item_count;
    default: return selected;
    }
}

int select_menu_item(const menu_page& page, int keep) {
    // A kept index may lie past the end of a shorter page: 7 on a page of 5 items falls back to 0.
    if (!keep || selected_item < 0 || selected_item >= page.item_count) selected_item = 0;
    for (;;) {
        name_screen(menu_screen);
        const bool has_items = page.item_count > 0;
        if (has_items) highlight(page.items[selected_item]);
        // Kept because the index is overwritten before the old item's highlight is removed.
        const int old = selected_item;
        const int key_code = key_code_of(read_key());
        // Page turns and quitting leave the highlight standing.
        if (key_code == key_roll_up_code) return next_page_wanted;
        if (key_code == key_roll_down_code) return previous_page_wanted;
        if (key_code == key_esc_code) return quit_wanted;
        if (key_code == key_f1_code) return history_wanted;
        selected_item = static_cast<int16_t>(move_selection(selected_item, key_code, page.item_count, page.columns));
        if (has_items) remove_highlight(page.items[old]);
        // RETURN leaves the index unchanged, so this is the item that was lit. On a page without
        // items RETURN just waits for another key.
        if (key_code == key_return_code && has_items) return selected_item;
    }
}

void erase_menu_page(const menu_page& page, int erase_items) {
    if (erase_items)
        for (int k = 0; k < page.item_count; ++k) erase_to_background(item_box(page.items[k]));
    if (page.title) erase_to_background(title_box(page));
}
