/*
 * Checks the built menu catalogue against tables of finished positions, and then the layout
 * routine on small pages of the tests' own. The first group takes its pages from build_catalogue
 * and only reads them: places, titles, sections, tabs and command texts. The second hands
 * add_menu_page a list of pairs and gives the page back through free_page. One test swaps the item
 * allocator, a pointer shared by the whole process, for one that fails, and puts calloc back
 * before it lays out its last page. That page is drawn on the scripted screen and read back from
 * its text and graphics planes.
 */
#include "menu/catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "menu/menu_page.h"
#include "menu/option_prompts.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

// Text cells counted from 1: row 13, column 39 is found at text[12][38] of the screen.
struct place {
    int row, column;
};

// Both page numbers are included in the range, and the places stand in the order of the page's
// items.
struct layout_case {
    int first_page, last_page;
    std::vector<place> items;
};

// The finished places of every item, one layout per section (and pages 0 and 15 alone).
const layout_case layouts[] = {
    {0, 0, {{11, 12}, {11, 28}, {11, 44}, {11, 60}, {15, 11}, {15, 27}, {15, 43}, {15, 59}}},
    {1, 2, {{9, 15}, {9, 31}, {9, 47}, {9, 63}, {13, 14}, {13, 30}, {13, 46}, {13, 62}}},
    {3, 5, {{6, 21}, {6, 38}, {6, 53}, {10, 22}, {10, 39}, {10, 54}, {14, 22}, {14, 39}, {14, 54}, {18, 22},
            {18, 39}, {18, 54}}},
    {6, 8, {{6, 9}, {6, 43}, {10, 9}, {10, 43}, {14, 28}, {14, 44}, {18, 17}, {18, 43}}},
    {9, 11, {{9, 25}, {9, 43}, {13, 25}, {13, 43}}},
    {12, 14, {{3, 18}, {6, 18}, {9, 18}, {12, 18}, {15, 18}, {18, 18}, {21, 18}}},
    {15, 15, {{6, 35}, {10, 37}, {14, 39}, {18, 39}}},
};

struct title_case {
    int page, row, column;
};

// Pages 0 and 15 are left out because they have no title.
const title_case titles[] = {{1, 17, 31}, {2, 17, 31}, {3, 22, 39}, {4, 22, 31}, {5, 22, 31},
                             {6, 22, 36}, {7, 22, 29}, {8, 22, 29}, {9, 17, 36}, {10, 17, 29},
                             {11, 17, 29}, {12, 24, 36}, {13, 24, 29}, {14, 24, 29}};

TEST(Catalogue, EveryItemStandsWhereTheLayoutPutsIt) {
    const menu_catalogue& catalogue = build_catalogue();
    // An ASSERT, since the loops below index the pages by the table's numbers.
    ASSERT_EQ(catalogue.page_count, 16);
    for (const layout_case& layout : layouts) {
        for (int p = layout.first_page; p <= layout.last_page; ++p) {
            const menu_page& page = catalogue.pages[p];
            ASSERT_EQ(page.item_count, static_cast<int>(layout.items.size())) << "page " << p;
            for (int k = 0; k < page.item_count; ++k) {
                const menu_item& item = page.items[k];
                const place& want = layout.items[static_cast<size_t>(k)];
                EXPECT_EQ(item.row, want.row) << "page " << p << " item " << k;
                EXPECT_EQ(item.column, want.column) << "page " << p << " item " << k;
                // With cells 8 wide and 16 high, x and y are the middle of the item's first cell.
                // Column 12 starts at pixel 88 and gives 92; row 11 starts at 160 and gives 168.
                EXPECT_EQ(item.x, want.column * 8 - 4) << "page " << p << " item " << k;
                EXPECT_EQ(item.y, want.row * 16 - 8) << "page " << p << " item " << k;
            }
        }
    }
}

TEST(Catalogue, TitlesAndColumns) {
    const menu_catalogue& catalogue = build_catalogue();
    EXPECT_EQ(catalogue.pages[0].title, nullptr);
    EXPECT_EQ(catalogue.pages[15].title, nullptr);
    for (const title_case& t : titles) {
        const menu_page& page = catalogue.pages[t.page];
        ASSERT_NE(page.title, nullptr) << "page " << t.page;
        EXPECT_EQ(page.title_row, t.row) << "page " << t.page;
        EXPECT_EQ(page.title_column, t.column) << "page " << t.page;
    }
    // Checked apart from the places, which do not show it plainly: page 15 has one column although
    // its items start at columns 35, 37 and 39.
    const int columns[16] = {4, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1};
    for (int p = 0; p < 16; ++p) EXPECT_EQ(catalogue.pages[p].columns, columns[p]) << "page " << p;
}

TEST(Catalogue, SectionsShareCaptionsAndDifferInCommands) {
    const menu_catalogue& catalogue = build_catalogue();
    const menu_section want[5] = {{1, 2}, {3, 5}, {6, 8}, {9, 11}, {12, 14}};
    ASSERT_EQ(catalogue.section_count, 5);
    for (int s = 0; s < 5; ++s) {
        const menu_section& section = catalogue.sections[s];
        EXPECT_EQ(section.first, want[s].first);
        EXPECT_EQ(section.last, want[s].last);
        const menu_page& first = catalogue.pages[section.first];
        // Each later page is held against the section's first, item by item. The loop uses the
        // first page's count for both, so the pages of a section must have equally many items.
        for (int p = section.first + 1; p <= section.last; ++p)
            for (int k = 0; k < first.item_count; ++k) {
                EXPECT_STREQ(catalogue.pages[p].items[k].caption, first.items[k].caption);
                EXPECT_STRNE(catalogue.pages[p].items[k].command, first.items[k].command);
            }
    }
    EXPECT_EQ(section_of_page(catalogue, 0), nullptr);
    EXPECT_EQ(section_of_page(catalogue, 15), nullptr);
    // Compares addresses: the result points into the catalogue's own array and is no copy.
    EXPECT_EQ(section_of_page(catalogue, 7), &catalogue.sections[2]);
}

// Pages 0 to 9 are named by one numeral, 10 and up by 十 and one; 12 to 14 stand upright.
TEST(Catalogue, TabStyles) {
    for (int p = 0; p < 16; ++p) {
        // Pages 10, 11 and 15 are what is left for tab_tens, once 0 to 9 and the upright 12 to 14
        // are taken out.
        const tab_style want = p <= 9 ? tab_units : p >= 12 && p <= 14 ? tab_upright : tab_tens;
        EXPECT_EQ(page_tab_style(p), want) << "page " << p;
        // The upright pages drop their ten as well: 12 gives 2, as 15 gives 5.
        EXPECT_EQ(page_tab_numeral(p), p <= 9 ? p : p - 10) << "page " << p;
    }
}

TEST(Catalogue, CommandsOfTheRoadAndTheLongestLesson) {
    const menu_catalogue& catalogue = build_catalogue();
    EXPECT_STREQ(catalogue.pages[6].items[4].caption, "左手→右手");
    EXPECT_STREQ(catalogue.pages[6].items[4].command, "lhj + rhj");
    EXPECT_STREQ(catalogue.pages[15].items[1].command, "romaji_typing");
    EXPECT_STREQ(catalogue.pages[15].items[3].command, "special_option");
    size_t longest = 0;
    for (int p = 0; p < 16; ++p)
        for (int k = 0; k < catalogue.pages[p].item_count; ++k)
            longest = std::max(longest, std::strlen(catalogue.pages[p].items[k].command));
    // The launch test's fullest line builds on this length: 85, 12 for " -time 00:10", 22 for "
    // -file " with a name of 15 letters and 5 for " -101" make 124.
    EXPECT_EQ(longest, 85u);
}

// Every lesson of the catalogue is written in group codes: the drill refuses any other word.
TEST(Catalogue, EveryLessonIsWrittenInGroupCodes) {
    const menu_catalogue& catalogue = build_catalogue();
    for (int p = 0; p < catalogue.page_count; ++p)
        for (int k = 0; k < catalogue.pages[p].item_count; ++k) {
            const char* command = catalogue.pages[p].items[k].command;
            // These two start programs of their own; the drill takes them as its fallbacks.
            if (std::strcmp(command, "romaji_typing") == 0 || std::strcmp(command, "special_option") == 0) continue;
            // A null result means that no unknown word was found; otherwise the result would be
            // the word at fault.
            EXPECT_EQ(unknown_code(command), nullptr) << "page " << p << ", item " << k << ": " << command;
        }
}

// Pages of one column, laid out from scratch: where the 4-row spacing ends and the width rule.
// The menu keeps its catalogue until it ends; pages built only for a test are given back.
void free_page(menu_page* page) {
    // The page owns its captions and commands as well as the array, so the strings go before the
    // array that leads to them. A page without an array has a count of 0 and passes through, as
    // free takes a null.
    for (int k = 0; k < page->item_count; ++k) {
        std::free(page->items[k].caption);
        std::free(page->items[k].command);
    }
    std::free(page->items);
    std::free(page->title);
}

TEST(AddMenuPage, CompressesFromSixLinesAndWidensLongCaptions) {
    // Five lines stand 4 rows apart, from 6 to 22. A sixth at that spacing would come to row 26,
    // so six lines stand 3 apart and end at 21.
    struct {
        int lines;
        std::vector<int> rows;
    } cases[] = {
        {5, {6, 10, 14, 18, 22}},
        {6, {6, 9, 12, 15, 18, 21}},
    };
    for (const auto& c : cases) {
        std::vector<menu_pair> pairs(static_cast<size_t>(c.lines), menu_pair{"仮名", "k"});
        // add_menu_page is given no count; this pair with a null command ends the list.
        pairs.push_back({"", nullptr});
        menu_page page{};
        add_menu_page(1, nullptr, &page, pairs.data());
        ASSERT_EQ(page.item_count, c.lines);
        for (int k = 0; k < c.lines; ++k) EXPECT_EQ(page.items[k].row, c.rows[static_cast<size_t>(k)]) << c.lines;
        free_page(&page);
    }

    // Two columns: a 12-byte caption gets a cell of 16, a 14-byte one a cell of 18.
    const menu_pair twelve[] = {{"仮名の一行目", "k1"}, {"仮名の一行目", "k1"}, {"", nullptr}};
    const menu_pair fourteen[] = {{"差→中→薬→小", "d"}, {"差→中→薬→小", "d"}, {"", nullptr}};
    menu_page a{}, b{};
    add_menu_page(2, nullptr, &a, twelve);
    add_menu_page(2, nullptr, &b, fourteen);
    // The two items are neighbours on one row, so the distance between their columns is the width
    // of a cell: 12 + 4 here and 14 + 4 below.
    EXPECT_EQ(a.items[1].column - a.items[0].column, 16);
    EXPECT_EQ(b.items[1].column - b.items[0].column, 18);
    free_page(&a);
    free_page(&b);
}

// A page whose item array cannot be allocated keeps its title where the whole page has it, and
// drawing the page shows that title alone. A title with no items at all stands in the middle.
TEST(AddMenuPage, WithoutItsItemArrayThePageShowsItsTitleInItsPlace) {
    // Fetched before the allocator is swapped, so that the catalogue itself is built with its
    // items.
    const menu_catalogue& catalogue = build_catalogue();
    allocate_menu_items = [](size_t, size_t) -> void* { return nullptr; };
    for (const title_case& t : titles) {
        const menu_page& whole = catalogue.pages[t.page];
        std::vector<menu_pair> pairs;
        // Turns the finished page back into the list it could be laid out from. The pairs only
        // borrow the catalogue's strings, so free_page is called on the new page alone.
        for (int k = 0; k < whole.item_count; ++k) pairs.push_back({whole.items[k].caption, whole.items[k].command});
        pairs.push_back({"", nullptr});
        menu_page page{};
        add_menu_page(whole.columns, whole.title, &page, pairs.data());
        EXPECT_EQ(page.items, nullptr) << "page " << t.page;
        EXPECT_EQ(page.item_count, 0) << "page " << t.page;
        ASSERT_NE(page.title, nullptr) << "page " << t.page;
        EXPECT_STREQ(page.title, whole.title);
        // The title's row depends on the number of lines, so it must be worked out from the pairs
        // even though no item can be stored.
        EXPECT_EQ(page.title_row, t.row) << "page " << t.page;
        EXPECT_EQ(page.title_column, t.column) << "page " << t.page;
        free_page(&page);
    }
    // Put back before the next page is laid out, and for the tests that follow in this process.
    allocate_menu_items = std::calloc;

    const menu_pair none[] = {{"", nullptr}};
    menu_page alone{};
    add_menu_page(1, "仮名", &alone, none);
    // With no lines to stand under, the title gets the middle row. Its four cells, 39 to 42, leave
    // 38 free on either side of 80.
    EXPECT_EQ(alone.title_row, 13);
    EXPECT_EQ(alone.title_column, 39);

    use_scripted_keys_on_screen({});
    set_video_mode(graphics_and_text_mode);
    draw_menu_page(alone, 1);
    const machine_planes& machine = screen_machine();
    // The cast is needed because a plain char may be signed, and the first byte of a wide
    // character would then compare as negative.
    EXPECT_EQ(machine.text[12][38].byte, static_cast<uint8_t>("仮名"[0]));
    // The point is y = 200, the middle of row 13, and x = 292, which is 12 pixels left of the
    // title's first cell at 304.
    EXPECT_EQ(machine.graphics[16 * 13 - 8][8 * 39 - 20], colour_green) << "the outline of the title box";
    free_page(&alone);
}

}  // namespace
