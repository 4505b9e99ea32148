// What the history program's pages show, gathered once at the start, and the pages themselves.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rireki/figures.h"

// The pages in the order ROLL UP turns them; the trend of one key is reached from a keyboard
// page instead.
enum rireki_page : int { summary_page, speed_page, kana_keys_page, latin_keys_page, rireki_page_count };

struct rireki_view {
    figures data;
    int32_t today;                   // the local day now
    std::vector<std::string> forms;  // each character of data in code page 932, as the screen shows it
    std::unordered_map<std::string, int> character_of_form;
    int selected_key[2];             // on the kana and on the Latin keyboard page
};

// Fills in the forms and the first keys selected (each page's weakest key) once data is finished.
void prepare_view(rireki_view& view);

void draw_summary_page(const rireki_view& view);
void draw_speed_page(const rireki_view& view);
void draw_weak_keys_page(const rireki_view& view, bool kana);
void draw_trend_page(const rireki_view& view, bool kana, int key);

// The characters of data that a key types on the kana or the Latin page (each its index).
std::vector<int> characters_of_key(const rireki_view& view, int key, bool kana);

// The key selected after a cursor key (key_code) from selected, on the kana or the Latin page;
// selected again for any other key or where there is no key to go to.
int move_key_selection(int selected, int key_code, bool kana);

// The keys of the keyboard a page can select: those that type a character there.
bool key_selectable(int key, bool kana);

// The screen shown when there is nothing to show: up to three lines in code page 932, each of
// at most no_history_columns columns.
constexpr size_t no_history_columns = 50;
void draw_no_history_page(const std::string lines[3]);

// The box that lists the keys; stays until a key.
void show_help_box();
