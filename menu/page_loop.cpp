#include "menu/page_loop.h"

#include "menu/menu_frame.h"
#include "menu/menu_page.h"

namespace {

// The page whose tabs are on the screen, -1 before the first.
int16_t previous_page = -1;

constexpr int tab_places[4][2] = {{2, 10}, {2, 58}, {24, 10}, {24, 58}};

// Upright tabs do not cover lying ones, nor lying ones upright ones: a move between the two
// removes the old tabs first.
bool tab_orientation_changes(int from, int to) {
    return from >= 0 && (page_tab_style(from) == tab_upright) != (page_tab_style(to) == tab_upright);
}

void draw_tabs(int page) {
    if (tab_orientation_changes(previous_page, page))
        for (const auto& place : tab_places) draw_page_tab(-previous_page, place[0], place[1]);
    for (const auto& place : tab_places) draw_page_tab(page, place[0], place[1]);
    previous_page = static_cast<int16_t>(page);
}

// Whether a move in direction (-1 forward, -2 backward) enters page from outside its section
// (arriving) or leaves it (departing): true also for pages of no section.
bool at_section_edge(const menu_catalogue& catalogue, int page, int direction, bool arriving) {
    const menu_section* section = section_of_page(catalogue, page);
    if (!section) return true;
    const bool forward = direction == next_page_wanted;
    return page == ((forward == arriving) ? section->first : section->last);
}

}  // namespace

menu_choice run_page_loop(const menu_catalogue& catalogue, int first_page, int first_item) {
    previous_page = -1;
    int page = first_page;
    int last_move = next_page_wanted;
    const int count = catalogue.page_count;
    // The first page is drawn whole wherever it stands in its section, and keeps the item given.
    bool first = true;
    selected_item = static_cast<int16_t>(first_item);
    for (;;) {
        draw_tabs(page);
        const int entered = first || at_section_edge(catalogue, page, last_move, true) ? 1 : 0;
        const int keep = first ? 1 : 1 - entered;
        first = false;
        const menu_page& current = catalogue.pages[page];
        draw_menu_page(current, entered);
        const int result = select_menu_item(current, keep);
        if (result == next_page_wanted || result == previous_page_wanted) {
            erase_menu_page(current, at_section_edge(catalogue, page, result, false) ? 1 : 0);
            page = result == next_page_wanted ? (page + 1) % count : (page + count - 1) % count;
            last_move = result;
            continue;
        }
        return {page, result};
    }
}
