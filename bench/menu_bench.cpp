// The menu screen's drawing, each case followed by composing the frame a person would see, beside
// a frame compose alone measured in the same run (the "x_compose" counter: how many composes the
// case costs, the compose included). Aims: the whole menu frame (ribbons, tabs, page, highlight)
// under 2 ms, a highlight move under 0.2 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/reference_timing.h"
#include "menu/catalogue.h"
#include "menu/menu_frame.h"
#include "menu/menu_page.h"
#include "menu/page_loop.h"
#include "platform/machine/compose.h"
#include "platform/keys/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

std::vector<uint8_t> frame(screen_width_px * screen_height_px * 3);

void compose() {
    compose_frame_rgb(planes_of(machine), frame.data(), true);
    benchmark::ClobberMemory();
}

constexpr int tab_places[4][2] = {{2, 10}, {2, 58}, {24, 10}, {24, 58}};

// The menu as the page loop leaves it on page p, highlight on item 0.
void show_menu_page(int p) {
    use_scripted_keys_on_screen({});
    set_video_mode(0x51);
    draw_menu_frame();
    const menu_page& page = build_catalogue().pages[p];
    for (const auto& place : tab_places) draw_page_tab(p, place[0], place[1]);
    draw_menu_page(page, 1);
    add_scripted_keys({pc98_key_press(key_roll_up, 0)});
    select_menu_item(page, 0);
}

template <typename step>
void run_case(benchmark::State& state, step one_step) {
    const double start = now_seconds();
    for (auto _ : state) {
        one_step();
        compose();
    }
    const double case_seconds = (now_seconds() - start) / static_cast<double>(state.iterations());
    const double compose_alone = compose_seconds(machine);
    state.counters["case_ms"] = case_seconds * 1e3;
    state.counters["compose_ms"] = compose_alone * 1e3;
    state.counters["x_compose"] = case_seconds / compose_alone;
}

void BM_ComposeAlone(benchmark::State& state) {
    show_menu_page(0);
    run_case(state, [] {});
}

// A whole menu frame, as a person first sees it: the screen cleared, the ribbons and the middle's
// crosses, the four tabs, page 0 with its items, and the highlight on the first item.
void BM_MenuFrame(benchmark::State& state) {
    run_case(state, [] { show_menu_page(0); });
}

// The ribbons and the crosses alone, the largest part of it.
void BM_MenuRibbonsAlone(benchmark::State& state) {
    use_scripted_keys_on_screen({});
    set_video_mode(0x51);
    run_case(state, [] {
        clear_screen(0);
        draw_menu_frame();
    });
}

// One page turn as the page loop makes it: the old page's title (and items, leaving a section)
// erased, the new tabs, the new page, and its highlight drawn before the next key is read.
void turn_page(int from, int to, bool leaving_section) {
    const menu_catalogue& catalogue = build_catalogue();
    erase_menu_page(catalogue.pages[from], leaving_section);
    for (const auto& place : tab_places) draw_page_tab(to, place[0], place[1]);
    draw_menu_page(catalogue.pages[to], leaving_section);
    add_scripted_keys({pc98_key_press(key_roll_up, 0)});
    select_menu_item(catalogue.pages[to], leaving_section ? 0 : 1);
}

void BM_PageChangeWithinSection(benchmark::State& state) {
    show_menu_page(3);
    bool forward = true;
    run_case(state, [&] {
        turn_page(forward ? 3 : 4, forward ? 4 : 3, false);
        forward = !forward;
    });
}

void BM_PageChangeAcrossSections(benchmark::State& state) {
    show_menu_page(2);
    bool forward = true;
    run_case(state, [&] {
        turn_page(forward ? 2 : 3, forward ? 3 : 2, true);
        forward = !forward;
    });
}

// One → on page 6: the highlight removed from one item and drawn on the next. The selection
// loop also draws the highlight it starts on again, so this is a little more than one move.
void BM_HighlightMove(benchmark::State& state) {
    show_menu_page(6);
    const menu_page& page = build_catalogue().pages[6];
    run_case(state, [&] {
        add_scripted_keys({pc98_key_press(key_right, 0), pc98_key_press(key_roll_up, 0)});
        select_menu_item(page, 1);
    });
}

// For counting instructions under callgrind (bench/menu_instructions.py). The page loop itself runs
// over every page turn there is, ROLL UP from page 0 round to page 0 and ROLL DOWN round again;
// callgrind dumps its count each time a key is read, so each count between two key reads is one
// turn as the loop makes it: the old page erased, the tabs changed, the new page drawn and its
// highlight. The turns are listed first, in order, each with its kind. The reference beside
// them is the frame composed, as every key ends in it, in a function of its own that callgrind
// is told to count in.
constexpr int counted_runs = 20;

const char* turn_kind(int from, int to) {
    const menu_catalogue& catalogue = build_catalogue();
    const menu_section* section = section_of_page(catalogue, from);
    if (section && section == section_of_page(catalogue, to)) return "within a section";
    // The upright tabs of pages 12 to 14 do not cover the lying ones, which go first (and back).
    const bool upright_from = from >= 12 && from <= 14, upright_to = to >= 12 && to <= 14;
    return upright_from != upright_to ? "across sections, tabs removed" : "across sections";
}

int count_page_loop() {
    const int count = build_catalogue().page_count;
    std::vector<key_press> keys;
    for (int turn = 0; turn < 2 * count; ++turn) {
        const bool up = turn < count;
        const int from = up ? turn : (count - (turn - count)) % count;
        const int to = up ? (from + 1) % count : (from + count - 1) % count;
        std::printf("turn %d %d %s\n", from, to, turn_kind(from, to));
        keys.push_back(pc98_key_press(up ? key_roll_up : key_roll_down, 0));
    }
    keys.push_back(pc98_key_press(key_esc, 0));
    std::fflush(stdout);
    use_scripted_keys_on_screen(keys);
    set_video_mode(graphics_and_text_mode);
    draw_menu_frame();
    run_page_loop(build_catalogue());
    return 0;
}

__attribute__((noinline)) void counted_composes() {
    for (int i = 0; i < counted_runs; ++i) compose();
}

int count_composes() {
    show_menu_page(2);
    counted_composes();
    std::printf("%d runs each\n", counted_runs);
    return 0;
}

}  // namespace

BENCHMARK(BM_ComposeAlone);
BENCHMARK(BM_MenuFrame);
BENCHMARK(BM_MenuRibbonsAlone);
BENCHMARK(BM_PageChangeWithinSection);
BENCHMARK(BM_PageChangeAcrossSections);
BENCHMARK(BM_HighlightMove);

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--count-page-loop") == 0) return count_page_loop();
    if (argc > 1 && std::strcmp(argv[1], "--count-composes") == 0) return count_composes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
