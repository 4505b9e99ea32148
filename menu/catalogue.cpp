/*
 * Turns constant tables of captions and commands into menu pages with every text already placed on
 * the screen. build_catalogue pairs the two lists of each page and passes them to add_menu_page,
 * which copies the strings, sets items out in centred lines, adds the title below them and shifts
 * the whole page towards the middle of the screen. The result is kept in static storage, so later
 * calls return the same catalogue without building it again. A replacement for allocate_menu_items
 * therefore has to be in place before the first call.
 */
#include "menu/catalogue.h"

#include <cstdlib>
#include <cstring>

#include "screen/screen.h"

namespace {

// Captions shared by the pages of one section, in item order; each list ends with null.
const char* const page0_captions[] = {"左手の仮名", "全ての仮名", "特殊の邦字", "右手の仮名",
                                      "仮名の一行目", "仮名の二行目", "仮名の三行目", "仮名の四行目",
                                      nullptr};
// Shared by pages 1 and 2, so a change of order here needs the same change in both command lists.
const char* const rows_captions[] = {"左手", "英字", "数字", "右手", "一行目", "二行目", "三行目", "四行目",
                                     nullptr};
const char* const fingers_captions[] = {"左人差指", "人差指", "右人差指", "左中指", "中指", "右中指",
                                        "左薬指", "薬指", "右薬指", "左小指", "小指", "右小指", nullptr};
// Shared by pages 6, 7 and 8; the arrows give the order in which the parts of the command follow
// each other.
const char* const row_orders_captions[] = {"一行目→二行目→三行目→四行目", "四行目→三行目→二行目→一行目",
                                           "一行目→四行目→二行目→三行目", "四行目→一行目→三行目→二行目",
                                           "左手→右手", "右手→左手", "左手→右手→左手→右手",
                                           "左手→左手→右手→右手", nullptr};
const char* const finger_orders_captions[] = {"差→中→薬→小", "小→薬→中→差", "差→薬→中→小", "小→中→薬→差",
                                              nullptr};
// Seven captions for pages 12, 13 and 14, whose command lists keep the same order.
const char* const eight_fingers_captions[] = {
    "左小→左薬→左中→左差→右差→右中→右薬→右小", "右小→右薬→右中→右差→左差→左中→左薬→左小",
    "左差→右差→左中→右中→左薬→右薬→左小→右小", "右差→左差→右中→左中→右薬→左薬→右小→左小",
    "左小→右小→右薬→左薬→左中→右中→右差→左差", "左小→右差→左薬→右中→左中→右薬→左差→右小",
    "左小→左中→右差→右薬→右小→右中→左差→左薬", nullptr};
const char* const page15_captions[] = {"全キーボード", "ローマ字", "仮名", "特別", nullptr};

// The command lists have no closing null. Their length is taken from the captions of the same
// page, so each needs a command at every caption's index.
const char* const page0_commands[] = {"lhj", "k", "jssc", "rhj", "k1", "k2", "k3", "k4"};
const char* const page1_commands[] = {"lh", "a", "c", "rh", "r1", "r2", "r3", "r4"};
const char* const page2_commands[] = {"lh lhs", "a as", "c us", "rh rhs", "r1si", "r2si", "r3si", "r4si"};
const char* const page3_commands[] = {"d1lj", "d1j", "d1rj", "d2lj", "d2j", "d2rj",
                                      "d3lj", "d3j", "d3rj", "d4lj", "d4j", "d4rj"};
const char* const page4_commands[] = {"d1l", "d1", "d1r", "d2l", "d2", "d2r",
                                      "d3l", "d3", "d3r", "d4l", "d4", "d4r"};
const char* const page5_commands[] = {"d1l d1ls", "d1 d1s", "d1r d1rs", "d2l d2ls", "d2 d2s", "d2r d2rs",
                                      "d3l d3ls", "d3 d3s", "d3r d3rs", "d4l d4ls", "d4 d4s", "d4r d4rs"};
// Parts joined by plus signs follow the arrows of the caption: 一行目→四行目→二行目→三行目 goes with k1 + k4 +
// k2 + k3.
const char* const page6_commands[] = {"k1 + k2 + k3 + k4",     "k4 + k3 + k2 + k1",
                                      "k1 + k4 + k2 + k3",     "k4 + k1 + k3 + k2",
                                      "lhj + rhj",             "rhj + lhj",
                                      "lhj + rhj + lhj + rhj", "lhj + lhj + rhj + rhj"};
const char* const page7_commands[] = {"r1 + r2 + r3 + r4", "r4 + r3 + r2 + r1", "r1 + r4 + r2 + r3",
                                      "r4 + r1 + r3 + r2", "lh + rh",           "rh + lh",
                                      "lh + rh + lh + rh", "lh + lh + rh + rh"};
const char* const page8_commands[] = {"r1si + r2si + r3si + r4si",         "r4si + r3si + r2si + r1si",
                                      "r1si + r4si + r2si + r3si",         "r4si + r1si + r3si + r2si",
                                      "lh lhs + rh rhs",                   "rh rhs + lh lhs",
                                      "lh lhs + rh rhs + lh lhs + rh rhs", "lh lhs + lh lhs + rh rhs + rh rhs"};
const char* const page9_commands[] = {"d1j + d2j + d3j + d4j", "d4j + d3j + d2j + d1j", "d1j + d3j + d2j + d4j",
                                      "d4j + d2j + d3j + d1j"};
const char* const page10_commands[] = {"d1 + d2 + d3 + d4", "d4 + d3 + d2 + d1", "d1 + d3 + d2 + d4",
                                       "d4 + d2 + d3 + d1"};
const char* const page11_commands[] = {"d1 d1s + d2 d2s + d3 d3s + d4 d4s", "d4 d4s + d3 d3s + d2 d2s + d1 d1s",
                                       "d1 d1s + d3 d3s + d2 d2s + d4 d4s", "d4 d4s + d2 d2s + d3 d3s + d1 d1s"};
// Read against the captions, d4lj stands for 左小 and d1rj for 右差, as on page 3; the first entry
// thus runs from the left little finger to the right one.
const char* const page12_commands[] = {
    "d4lj + d3lj + d2lj + d1lj + d1rj + d2rj + d3rj + d4rj", "d4rj + d3rj + d2rj + d1rj + d1lj + d2lj + d3lj + d4lj",
    "d1lj + d1rj + d2lj + d2rj + d3lj + d3rj + d4lj + d4rj", "d1rj + d1lj + d2rj + d2lj + d3rj + d3lj + d4rj + d4lj",
    "d4lj + d4rj + d3rj + d3lj + d2lj + d2rj + d1rj + d1lj", "d4lj + d1rj + d3lj + d2rj + d2lj + d3rj + d1lj + d4rj",
    "d4lj + d2lj + d1rj + d3rj + d4rj + d2rj + d1lj + d3lj"};
const char* const page13_commands[] = {
    "d4l + d3l + d2l + d1l + d1r + d2r + d3r + d4r", "d4r + d3r + d2r + d1r + d1l + d2l + d3l + d4l",
    "d1l + d1r + d2l + d2r + d3l + d3r + d4l + d4r", "d1r + d1l + d2r + d2l + d3r + d3l + d4r + d4l",
    "d4l + d4r + d3r + d3l + d2l + d2r + d1r + d1l", "d4l + d1r + d3l + d2r + d2l + d3r + d1l + d4r",
    "d4l + d2l + d1r + d3r + d4r + d2r + d1l + d3l"};
const char* const page14_commands[] = {
    "d4l d4ls + d3l d3ls + d2l d2ls + d1l d1ls + d1r d1rs + d2r d2rs + d3r d3rs + d4r d4rs",
    "d4r d4rs + d3r d3rs + d2r d2rs + d1r d1rs + d1l d1ls + d2l d2ls + d3l d3ls + d4l d4ls",
    "d1l d1ls + d1r d1rs + d2l d2ls + d2r d2rs + d3l d3ls + d3r d3rs + d4l d4ls + d4r d4rs",
    "d1r d1rs + d1l d1ls + d2r d2rs + d2l d2ls + d3r d3rs + d3l d3ls + d4r d4rs + d4l d4ls",
    "d4l d4ls + d4r d4rs + d3r d3rs + d3l d3ls + d2l d2ls + d2r d2rs + d1r d1rs + d1l d1ls",
    "d4l d4ls + d1r d1rs + d3l d3ls + d2r d2rs + d2l d2ls + d3r d3rs + d1l d1ls + d4r d4rs",
    "d4l d4ls + d2l d2ls + d1r d1rs + d3r d3rs + d4r d4rs + d2r d2rs + d1l d1ls + d3l d3ls"};
const char* const page15_commands[] = {"kbrd", "romaji_typing", "k", "special_option"};

// One page before layout. captions and commands are parallel lists, and a null title means the
// page has none.
struct page_source {
    int columns;
    const char* title;
    const char* const* captions;
    const char* const* commands;
};

// The position in this table is the page number that catalogue_sections uses, so moving an entry
// means adjusting the ranges there.
const page_source page_sources[menu_page_count] = {
    {4, nullptr, page0_captions, page0_commands},
    {4, "英字：シフトキーなし", rows_captions, page1_commands},
    {4, "英字：シフトキー入り", rows_captions, page2_commands},
    {3, "仮名", fingers_captions, page3_commands},
    {3, "英字：シフトキーなし", fingers_captions, page4_commands},
    {3, "英字：シフトキー入り", fingers_captions, page5_commands},
    {2, "仮名文字列", row_orders_captions, page6_commands},
    {2, "英文字列：シフトキーなし", row_orders_captions, page7_commands},
    {2, "英文字列：シフトキー入り", row_orders_captions, page8_commands},
    {2, "仮名文字列", finger_orders_captions, page9_commands},
    {2, "英文字列：シフトキーなし", finger_orders_captions, page10_commands},
    {2, "英文字列：シフトキー入り", finger_orders_captions, page11_commands},
    {1, "仮名文字列", eight_fingers_captions, page12_commands},
    {1, "英文字列：シフトキーなし", eight_fingers_captions, page13_commands},
    {1, "英文字列：シフトキー入り", eight_fingers_captions, page14_commands},
    {1, nullptr, page15_captions, page15_commands},
};

// First and last page of each section, both included. Pages 0 and 15 belong to no section.
constexpr menu_section catalogue_sections[menu_section_count] = {{1, 2}, {3, 5}, {6, 8}, {9, 11}, {12, 14}};

// The largest page has 12 items; one more entry for the empty caption that ends the list.
constexpr int most_pairs = 13;

// The rows of a page's first and last line of items. They move with the items, and they stand
// in for them where the page has lost its item array, so that its title stays in its place.
struct line_rows {
    int first, last;
};

// Shifts a laid-out page by whole rows, upwards when rows is negative. Text rows and pixel heights
// move together, 16 pixels a row, so that both keep describing the same place.
void move_page_rows(menu_page* page, line_rows* lines, int rows) {
    for (int k = 0; k < page->item_count; ++k) {
        page->items[k].row = static_cast<int16_t>(page->items[k].row + rows);
        page->items[k].y = static_cast<int16_t>(page->items[k].y + 16 * rows);
    }
    if (page->title) page->title_row = static_cast<int16_t>(page->title_row + rows);
    lines->first += rows;
    lines->last += rows;
}

// Static storage starts zeroed, which add_menu_page relies on: it leaves title null on a page
// without one.
menu_page catalogue_pages[menu_page_count];
menu_catalogue catalogue;
bool catalogue_built = false;

}  // namespace

// Has calloc's signature and can be replaced. A null result is allowed for: the page then keeps
// only its title.
void* (*allocate_menu_items)(size_t count, size_t size) = std::calloc;

// Returns a malloc copy that belongs to the caller, or null after printing which string failed.
// Captions, commands and titles of a page can therefore be null.
char* LoadString(const char* text) {
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) {
        console_puts("\nMemory allocation failure in macro 'LoadString';\n");
        console_printf("when trying to load string '%s'.\n", text);
        return nullptr;
    }
    std::memcpy(copy, text, n);
    return copy;
}

// Expects a zeroed page and a list of pairs ended by a null or empty caption. columns must be at
// least 1 when there are items, since the item number is divided by it. Positions are first set as
// if there were room, then corrected in turn: lines closed up, title placed, page lifted if the
// title is too low, and finally the page centred.
void add_menu_page(int columns, const char* title, menu_page* page, const menu_pair* pairs) {
    int n = 0;
    while (pairs[n].caption && pairs[n].caption[0]) ++n;
    page->items = n ? static_cast<menu_item*>(allocate_menu_items(static_cast<size_t>(n), sizeof(menu_item))) : nullptr;
    // A page without its item array shows only its title, where the items would have put it.
    page->item_count = static_cast<int16_t>(page->items ? n : 0);
    page->columns = static_cast<int16_t>(columns);

    const int a = columns;
    // Rounds up, so 7 items in 2 columns make 4 lines. It uses n and not item_count, which keeps
    // the title's place when the item array is missing.
    const int line_count = a > 0 ? (n + a - 1) / a : 0;
    line_rows lines = {6, 6 + 4 * (line_count - 1)};
    for (int k = 0; k < page->item_count; ++k) {
        menu_item& item = page->items[k];
        const int length = static_cast<int>(std::strlen(pairs[k].caption));
        // Each caption is centred in a cell of its own width, and the cells of a line on the centre.
        const int width = length <= 12 ? 16 : length + 4;
        item.row = static_cast<int16_t>((k / a) * 4 + 6);
        // In four columns with cells 16 wide, the cell centres lie 24 and 8 columns left of
        // centre_column and 8 and 24 right of it; half the caption's length is then taken off. In
        // two columns a caption of 30 has a cell of 34, so the left one starts 32 before the
        // centre and the right one 2 after it.
        item.column = static_cast<int16_t>((k % a) * width + ((1 - a) * width) / 2 - length / 2 + centre_column);
        // The pixel position is derived from column and row, so any later change of row must
        // change y as well.
        item.x = static_cast<int16_t>(item.column * 8 - 4);
        item.y = static_cast<int16_t>(item.row * 16 - 8);
        item.caption = LoadString(pairs[k].caption);
        item.command = LoadString(pairs[k].command);
    }
    // With neither items nor a title there is nothing to place.
    if (line_count == 0 && !title) return;

    // Lines 4 rows apart would run off the screen: close them up to 3 rows.
    bool compressed = false;
    // Seven lines would end at row 6 + 4 * 6 = 30. Closed up, line i moves up by i rows and the
    // last one stands at 30 - 6 = 24.
    if (lines.last > 23) {
        compressed = true;
        for (int k = 0; k < page->item_count; ++k) {
            page->items[k].row = static_cast<int16_t>(page->items[k].row - k / a);
            page->items[k].y = static_cast<int16_t>(page->items[k].y - 16 * (k / a));
        }
        lines.last -= line_count - 1;
    }

    // A title without any line of items takes the first line's place.
    const int title_row = line_count == 0 ? lines.first : lines.last + 4 - (compressed ? 1 : 0);
    if (title) {
        // The title is stored before any shift, because move_page_rows moves title_row only when
        // the page has a title.
        page->title = LoadString(title);
        page->title_row = static_cast<int16_t>(title_row);
        page->title_column = static_cast<int16_t>(centred_column(static_cast<int>(std::strlen(title))));
        // Row 24 is the lowest a title may take. The seven closed-up lines put it at 24 + 4 - 1 =
        // 27, so everything rises by 3: lines from 3 to 21, title at 24.
        if (title_row > 24) move_page_rows(page, &lines, -(title_row - 24));
    }

    // Read from the page and lines, not from the local title_row, since the shift above may have
    // moved them.
    const int top = line_count == 0 ? page->title_row : lines.first;
    const int bottom = title ? page->title_row : lines.last;
    // A page is centred when its top and bottom rows add up to 26; a difference of up to 2 is left
    // alone. Two lines at 6 and 10 with a title at 14 add up to 20, so the page moves down by 3 to
    // 9, 13 and 17.
    if (std::abs(bottom + top - 26) > 2) move_page_rows(page, &lines, (26 - bottom - top) / 2);
}

// The returned reference stays valid until the program ends, as do the pages it points to.
const menu_catalogue& build_catalogue() {
    if (catalogue_built) return catalogue;
    for (int p = 0; p < menu_page_count; ++p) {
        const page_source& source = page_sources[p];
        // Zeroed on each turn, and the loop fills at most 12 of the 13 entries, so a null caption
        // always ends the list.
        menu_pair pairs[most_pairs] = {};
        for (int k = 0; source.captions[k] && k < most_pairs - 1; ++k) pairs[k] = {source.captions[k], source.commands[k]};
        add_menu_page(source.columns, source.title, &catalogue_pages[p], pairs);
    }
    catalogue.pages = catalogue_pages;
    catalogue.page_count = menu_page_count;
    for (int s = 0; s < menu_section_count; ++s) catalogue.sections[s] = catalogue_sections[s];
    catalogue_built = true;
    return catalogue;
}

// Returns a pointer into cat, which must outlive it, or null for a page outside the sections: page
// 4 gives the section from 3 to 5, page 0 gives null.
const menu_section* section_of_page(const menu_catalogue& cat, int page) {
    for (const menu_section& section : cat.sections)
        if (page >= section.first && page <= section.last) return &section;
    return nullptr;
}
