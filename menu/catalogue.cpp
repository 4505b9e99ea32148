#include "menu/catalogue.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "screen/screen.h"

namespace {

// Captions shared by the pages of one section, in item order; each list ends with null.
constexpr const char* page0_captions[] = {"左手の仮名", "全ての仮名", "特殊の邦字", "右手の仮名",
                                      "仮名の一行目", "仮名の二行目", "仮名の三行目", "仮名の四行目",
                                      nullptr};
constexpr const char* rows_captions[] = {"左手", "英字", "数字", "右手", "一行目", "二行目", "三行目", "四行目",
                                     nullptr};
constexpr const char* fingers_captions[] = {"左人差指", "人差指", "右人差指", "左中指", "中指", "右中指",
                                        "左薬指", "薬指", "右薬指", "左小指", "小指", "右小指", nullptr};
constexpr const char* row_orders_captions[] = {"一行目→二行目→三行目→四行目", "四行目→三行目→二行目→一行目",
                                           "一行目→四行目→二行目→三行目", "四行目→一行目→三行目→二行目",
                                           "左手→右手", "右手→左手", "左手→右手→左手→右手",
                                           "左手→左手→右手→右手", nullptr};
constexpr const char* finger_orders_captions[] = {"差→中→薬→小", "小→薬→中→差", "差→薬→中→小", "小→中→薬→差",
                                              nullptr};
constexpr const char* eight_fingers_captions[] = {
    "左小→左薬→左中→左差→右差→右中→右薬→右小", "右小→右薬→右中→右差→左差→左中→左薬→左小",
    "左差→右差→左中→右中→左薬→右薬→左小→右小", "右差→左差→右中→左中→右薬→左薬→右小→左小",
    "左小→右小→右薬→左薬→左中→右中→右差→左差", "左小→右差→左薬→右中→左中→右薬→左差→右小",
    "左小→左中→右差→右薬→右小→右中→左差→左薬", nullptr};
constexpr const char* page15_captions[] = {"全キーボード", "ローマ字", "仮名", "特別", nullptr};

// The commands of each page, in item order; each list ends with null.
constexpr const char* page0_commands[] = {"lhj", "k", "jssc", "rhj", "k1", "k2", "k3", "k4", nullptr};
constexpr const char* page1_commands[] = {"lh", "a", "c", "rh", "r1", "r2", "r3", "r4", nullptr};
constexpr const char* page2_commands[] = {"lh lhs", "a as", "c us", "rh rhs", "r1si", "r2si", "r3si", "r4si", nullptr};
constexpr const char* page3_commands[] = {"d1lj", "d1j", "d1rj", "d2lj", "d2j", "d2rj",
                                      "d3lj", "d3j", "d3rj", "d4lj", "d4j", "d4rj", nullptr};
constexpr const char* page4_commands[] = {"d1l", "d1", "d1r", "d2l", "d2", "d2r",
                                      "d3l", "d3", "d3r", "d4l", "d4", "d4r", nullptr};
constexpr const char* page5_commands[] = {"d1l d1ls", "d1 d1s", "d1r d1rs", "d2l d2ls", "d2 d2s", "d2r d2rs",
                                      "d3l d3ls", "d3 d3s", "d3r d3rs", "d4l d4ls", "d4 d4s", "d4r d4rs", nullptr};
constexpr const char* page6_commands[] = {"k1 + k2 + k3 + k4",     "k4 + k3 + k2 + k1",
                                      "k1 + k4 + k2 + k3",     "k4 + k1 + k3 + k2",
                                      "lhj + rhj",             "rhj + lhj",
                                      "lhj + rhj + lhj + rhj", "lhj + lhj + rhj + rhj", nullptr};
constexpr const char* page7_commands[] = {"r1 + r2 + r3 + r4", "r4 + r3 + r2 + r1", "r1 + r4 + r2 + r3",
                                      "r4 + r1 + r3 + r2", "lh + rh",           "rh + lh",
                                      "lh + rh + lh + rh", "lh + lh + rh + rh", nullptr};
constexpr const char* page8_commands[] = {"r1si + r2si + r3si + r4si",         "r4si + r3si + r2si + r1si",
                                      "r1si + r4si + r2si + r3si",         "r4si + r1si + r3si + r2si",
                                      "lh lhs + rh rhs",                   "rh rhs + lh lhs",
                                      "lh lhs + rh rhs + lh lhs + rh rhs", "lh lhs + lh lhs + rh rhs + rh rhs", nullptr};
constexpr const char* page9_commands[] = {"d1j + d2j + d3j + d4j", "d4j + d3j + d2j + d1j", "d1j + d3j + d2j + d4j",
                                      "d4j + d2j + d3j + d1j", nullptr};
constexpr const char* page10_commands[] = {"d1 + d2 + d3 + d4", "d4 + d3 + d2 + d1", "d1 + d3 + d2 + d4",
                                       "d4 + d2 + d3 + d1", nullptr};
constexpr const char* page11_commands[] = {"d1 d1s + d2 d2s + d3 d3s + d4 d4s", "d4 d4s + d3 d3s + d2 d2s + d1 d1s",
                                       "d1 d1s + d3 d3s + d2 d2s + d4 d4s", "d4 d4s + d2 d2s + d3 d3s + d1 d1s", nullptr};
constexpr const char* page12_commands[] = {
    "d4lj + d3lj + d2lj + d1lj + d1rj + d2rj + d3rj + d4rj", "d4rj + d3rj + d2rj + d1rj + d1lj + d2lj + d3lj + d4lj",
    "d1lj + d1rj + d2lj + d2rj + d3lj + d3rj + d4lj + d4rj", "d1rj + d1lj + d2rj + d2lj + d3rj + d3lj + d4rj + d4lj",
    "d4lj + d4rj + d3rj + d3lj + d2lj + d2rj + d1rj + d1lj", "d4lj + d1rj + d3lj + d2rj + d2lj + d3rj + d1lj + d4rj",
    "d4lj + d2lj + d1rj + d3rj + d4rj + d2rj + d1lj + d3lj", nullptr};
constexpr const char* page13_commands[] = {
    "d4l + d3l + d2l + d1l + d1r + d2r + d3r + d4r", "d4r + d3r + d2r + d1r + d1l + d2l + d3l + d4l",
    "d1l + d1r + d2l + d2r + d3l + d3r + d4l + d4r", "d1r + d1l + d2r + d2l + d3r + d3l + d4r + d4l",
    "d4l + d4r + d3r + d3l + d2l + d2r + d1r + d1l", "d4l + d1r + d3l + d2r + d2l + d3r + d1l + d4r",
    "d4l + d2l + d1r + d3r + d4r + d2r + d1l + d3l", nullptr};
constexpr const char* page14_commands[] = {
    "d4l d4ls + d3l d3ls + d2l d2ls + d1l d1ls + d1r d1rs + d2r d2rs + d3r d3rs + d4r d4rs",
    "d4r d4rs + d3r d3rs + d2r d2rs + d1r d1rs + d1l d1ls + d2l d2ls + d3l d3ls + d4l d4ls",
    "d1l d1ls + d1r d1rs + d2l d2ls + d2r d2rs + d3l d3ls + d3r d3rs + d4l d4ls + d4r d4rs",
    "d1r d1rs + d1l d1ls + d2r d2rs + d2l d2ls + d3r d3rs + d3l d3ls + d4r d4rs + d4l d4ls",
    "d4l d4ls + d4r d4rs + d3r d3rs + d3l d3ls + d2l d2ls + d2r d2rs + d1r d1rs + d1l d1ls",
    "d4l d4ls + d1r d1rs + d3l d3ls + d2r d2rs + d2l d2ls + d3r d3rs + d1l d1ls + d4r d4rs",
    "d4l d4ls + d2l d2ls + d1r d1rs + d3r d3rs + d4r d4rs + d2r d2rs + d1l d1ls + d3l d3ls", nullptr};
constexpr const char* page15_commands[] = {"kbrd", "romaji_typing", "k", "special_option", nullptr};

// Tab styles go by the page number: a lying tab names pages 0 to 9 by their own numeral, the
// others by 十 and the numeral of the page less ten.
constexpr int numeral_count = 10;
constexpr int tens_page = 10;

// The catalogue, one row a page in page order. Everything else the menu knows of its pages comes
// from here: their count, the sections (runs of pages that share one caption list) and their tabs.
constexpr page_row page_rows[] = {
    {4, nullptr, page0_captions, page0_commands, tab_units},
    {4, "英字：シフトキーなし", rows_captions, page1_commands, tab_units},
    {4, "英字：シフトキー入り", rows_captions, page2_commands, tab_units},
    {3, "仮名", fingers_captions, page3_commands, tab_units},
    {3, "英字：シフトキーなし", fingers_captions, page4_commands, tab_units},
    {3, "英字：シフトキー入り", fingers_captions, page5_commands, tab_units},
    {2, "仮名文字列", row_orders_captions, page6_commands, tab_units},
    {2, "英文字列：シフトキーなし", row_orders_captions, page7_commands, tab_units},
    {2, "英文字列：シフトキー入り", row_orders_captions, page8_commands, tab_units},
    {2, "仮名文字列", finger_orders_captions, page9_commands, tab_units},
    {2, "英文字列：シフトキーなし", finger_orders_captions, page10_commands, tab_tens},
    {2, "英文字列：シフトキー入り", finger_orders_captions, page11_commands, tab_tens},
    {1, "仮名文字列", eight_fingers_captions, page12_commands, tab_upright},
    {1, "英文字列：シフトキーなし", eight_fingers_captions, page13_commands, tab_upright},
    {1, "英文字列：シフトキー入り", eight_fingers_captions, page14_commands, tab_upright},
    {1, nullptr, page15_captions, page15_commands, tab_tens},
};
constexpr int page_count = static_cast<int>(std::size(page_rows));

constexpr int list_length(const char* const* list) {
    int n = 0;
    while (list[n]) ++n;
    return n;
}

// Every caption has its command, and every page fills its lines.
constexpr bool rows_are_whole() {
    for (const page_row& row : page_rows) {
        const int n = list_length(row.captions);
        if (n == 0 || list_length(row.commands) != n || row.columns < 1 || n % row.columns != 0) return false;
    }
    return true;
}
static_assert(rows_are_whole(), "a page row lacks a command, or its items do not fill its lines");

// Each page has the numeral its tab shows.
constexpr bool tabs_have_numerals() {
    for (int p = 0; p < page_count; ++p) {
        const int numeral = page_rows[p].tab == tab_units ? p : p - tens_page;
        if (numeral < 0 || numeral >= numeral_count) return false;
    }
    return true;
}
static_assert(tabs_have_numerals(), "a page's tab has no numeral for its number");

constexpr bool shares_captions(int p, int q) {
    return p >= 0 && q >= 0 && p < page_count && q < page_count && page_rows[p].captions == page_rows[q].captions;
}

constexpr int count_sections() {
    int n = 0;
    for (int p = 0; p < page_count; ++p)
        if (shares_captions(p, p + 1) && !shares_captions(p - 1, p)) ++n;
    return n;
}
constexpr int section_count = count_sections();

constexpr std::array<menu_section, section_count> find_sections() {
    std::array<menu_section, section_count> found{};
    int n = 0;
    for (int p = 0; p < page_count; ++p) {
        if (!shares_captions(p, p + 1) || shares_captions(p - 1, p)) continue;
        int last = p + 1;
        while (shares_captions(last, last + 1)) ++last;
        found[static_cast<size_t>(n++)] = {static_cast<int16_t>(p), static_cast<int16_t>(last)};
    }
    return found;
}
constexpr std::array<menu_section, section_count> catalogue_sections = find_sections();

constexpr int most_items() {
    int most = 0;
    for (const page_row& row : page_rows) most = std::max(most, list_length(row.captions));
    return most;
}
// One more entry for the empty caption that ends the list.
constexpr int most_pairs = most_items() + 1;

// How a page is laid out, in text rows and columns. Lines of items start on row 6, 4 rows apart,
// or 3 when the last would fall below row 23; the title stands a line below the last, on row 24
// at the lowest. A caption of up to 12 bytes is centred in a cell of 16 columns, a longer one
// with 2 columns either side.
constexpr int first_line_row = 6;
constexpr int line_spacing = 4, compressed_line_spacing = 3;
constexpr int lowest_line_row = 23;
constexpr int lowest_title_row = 24;
constexpr int short_caption_bytes = 12, short_caption_cell = 16, caption_padding = 4;
// The page is then centred on row 13 (its first and last row add up to 26), unless it is within
// a row of that already.
constexpr int centre_row_sum = 26, centring_tolerance = 2;

// The seed of an item's highlight: the centre of its first caption cell.
int16_t seed_x(int column) { return static_cast<int16_t>(column * text_cell_width_px - text_cell_width_px / 2); }
int16_t seed_y(int row) { return static_cast<int16_t>(row * text_cell_height_px - text_cell_height_px / 2); }

// The rows of a page's first and last line of items. They move with the items, and they stand
// in for them where the page has lost its item array, so that its title stays in its place.
struct line_rows {
    int first, last;
};

void move_page_rows(menu_page* page, line_rows* lines, int rows) {
    for (int k = 0; k < page->item_count; ++k) {
        page->items[k].row = static_cast<int16_t>(page->items[k].row + rows);
        page->items[k].y = static_cast<int16_t>(page->items[k].y + text_cell_height_px * rows);
    }
    if (page->title) page->title_row = static_cast<int16_t>(page->title_row + rows);
    lines->first += rows;
    lines->last += rows;
}

menu_page catalogue_pages[page_count];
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

void add_menu_page(int columns, const char* title, menu_page* page, const menu_pair* pairs) {
    int n = 0;
    while (pairs[n].caption && pairs[n].caption[0]) ++n;
    page->items = n ? static_cast<menu_item*>(allocate_menu_items(static_cast<size_t>(n), sizeof(menu_item))) : nullptr;
    // A page without its item array shows only its title, where the items would have put it.
    page->item_count = static_cast<int16_t>(page->items ? n : 0);
    page->columns = static_cast<int16_t>(columns);

    const int a = columns;
    const int line_count = a > 0 ? (n + a - 1) / a : 0;
    line_rows lines = {first_line_row, first_line_row + line_spacing * (line_count - 1)};
    for (int k = 0; k < page->item_count; ++k) {
        menu_item& item = page->items[k];
        const int length = static_cast<int>(std::strlen(pairs[k].caption));
        // Each caption is centred in a cell of its own width, and the cells of a line on the centre.
        const int width = length <= short_caption_bytes ? short_caption_cell : length + caption_padding;
        item.row = static_cast<int16_t>((k / a) * line_spacing + first_line_row);
        item.column = static_cast<int16_t>((k % a) * width + ((1 - a) * width) / 2 - length / 2 + centre_column);
        item.x = seed_x(item.column);
        item.y = seed_y(item.row);
        item.caption = LoadString(pairs[k].caption);
        item.command = LoadString(pairs[k].command);
    }
    if (line_count == 0 && !title) return;

    // Lines 4 rows apart would run off the screen: close them up to 3 rows.
    constexpr int closed_up = line_spacing - compressed_line_spacing;
    bool compressed = false;
    if (lines.last > lowest_line_row) {
        compressed = true;
        for (int k = 0; k < page->item_count; ++k) {
            page->items[k].row = static_cast<int16_t>(page->items[k].row - closed_up * (k / a));
            page->items[k].y = static_cast<int16_t>(page->items[k].y - text_cell_height_px * closed_up * (k / a));
        }
        lines.last -= closed_up * (line_count - 1);
    }

    // A title without any line of items takes the first line's place.
    const int title_row =
        line_count == 0 ? lines.first : lines.last + (compressed ? compressed_line_spacing : line_spacing);
    if (title) {
        page->title = LoadString(title);
        page->title_row = static_cast<int16_t>(title_row);
        page->title_column = static_cast<int16_t>(centred_column(static_cast<int>(std::strlen(title))));
        if (title_row > lowest_title_row) move_page_rows(page, &lines, -(title_row - lowest_title_row));
    }

    const int top = line_count == 0 ? page->title_row : lines.first;
    const int bottom = title ? page->title_row : lines.last;
    if (std::abs(bottom + top - centre_row_sum) > centring_tolerance)
        move_page_rows(page, &lines, (centre_row_sum - bottom - top) / 2);
}

const menu_catalogue& build_catalogue() {
    if (catalogue_built) return catalogue;
    for (int p = 0; p < page_count; ++p) {
        const page_row& row = page_rows[p];
        menu_pair pairs[most_pairs] = {};
        for (int k = 0; row.captions[k] && k < most_pairs - 1; ++k) pairs[k] = {row.captions[k], row.commands[k]};
        add_menu_page(row.columns, row.title, &catalogue_pages[p], pairs);
    }
    catalogue.pages = catalogue_pages;
    catalogue.page_count = page_count;
    catalogue.sections = catalogue_sections.data();
    catalogue.section_count = section_count;
    catalogue_built = true;
    return catalogue;
}

const menu_section* section_of_page(const menu_catalogue& cat, int page) {
    for (int s = 0; s < cat.section_count; ++s)
        if (page >= cat.sections[s].first && page <= cat.sections[s].last) return &cat.sections[s];
    return nullptr;
}

tab_style page_tab_style(int page) {
    return page >= 0 && page < page_count ? page_rows[page].tab : tab_units;
}

int page_tab_numeral(int page) { return page_tab_style(page) == tab_units ? page : page - tens_page; }
