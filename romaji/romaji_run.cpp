// The romaji run: the question box with the word, the guide box, praise and reproach, the kana
// lock notice, and the tallies of every kana.
#include "romaji/romaji_run.h"

#include <algorithm>
#include <cstring>

#include "drill/drill_run.h"
#include "romaji/courses.h"
#include "romaji/romaji_history.h"
#include "romaji/word_table.h"
#include "screen/boxes.h"
#include "screen/fill_patterns.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

// The question box holds the headword, the reading and the gloss on rows 2, 4 and 6; the guide
// box the romaji on row 9; the praise and reproach stand on row 12 as in the drill.
constexpr int box_left = 9, box_right = 72;
constexpr int headword_row = 2, reading_row = 4, gloss_row = 6, guide_row = 9;
constexpr int lock_row = 15, spellings_row = 18, status_row = 22, keys_row = 24;
constexpr int text_columns_in_use = 79;

constexpr int headword_colour = colour_yellow;  // as the drill's question
constexpr int typed_colour = colour_green;      // what has been typed
constexpr int current_colour = colour_yellow;   // the kana being typed
constexpr int untyped_colour = colour_white;
constexpr int gloss_colour = colour_cyan;
constexpr int notice_colour = colour_red;
constexpr int status_colour = colour_white;
constexpr int marker_colour = colour_cyan;      // as the drill's position marker

// The question box in the drill's question colours; the guide box the same with a narrower band;
// the kana lock notice in the reproach's.
constexpr box_look question_look = {5, 4, 4, colour_blue, colour_cyan, colour_black};
constexpr box_look guide_look = {5, 4, 2, colour_blue, colour_cyan, colour_black};
constexpr box_look notice_look = {5, 4, 3, colour_magenta, colour_red, colour_black};
constexpr text_box question_box = {headword_row, box_left, gloss_row, box_right, question_look};
constexpr text_box guide_box = {guide_row, box_left, guide_row, box_right, guide_look};

// The host key that turns the lock off: F12 in the window and the page; in a terminal Ctrl-K
// as well, for the terminals that keep F12 for themselves.
const char window_lock_notice[] = "「カナ」ロック中：F12 を押してください";
const char terminal_lock_notice[] = "「カナ」ロック中：F12 か Ctrl-K を押してください";

const char* lock_notice() { return shown_in_terminal() ? terminal_lock_notice : window_lock_notice; }
const char keys_help[] = "HELP：この仮名の綴り　ESC：終わり";
constexpr int spellings_colour = 3;
constexpr size_t spellings_width = 76;

constexpr uint8_t first_half_width_kana = 0xA1, last_half_width_kana = 0xDF;

int centred(size_t bytes) { return centred_column(static_cast<int>(bytes)); }

void draw_question_boxes() {
    draw_box(question_box);
    draw_box(guide_box);
}

void erase_question_boxes() {
    erase_box(question_box, colour_black, solid_pattern);
    erase_box(guide_box, colour_black, solid_pattern);
}

text_box lock_notice_box() {
    const size_t length = std::strlen(lock_notice());
    int left = centred(length);
    return {lock_row, left, lock_row, left + static_cast<int>(length) - 1, notice_look};
}

// The text cells inside the boxes, and those of a whole row, blanked in one write.
const std::string blank_cells(box_right - box_left + 1, ' ');
const std::string blank_line(text_columns_in_use, ' ');

void blank_row(int row) {
    set_text_position(row, box_left);
    console_puts(blank_cells.c_str());
}

void blank_whole_row(int row) {
    set_text_position(row, 1);
    console_puts(blank_line.c_str());
}

void print_centred(int row, const char* text, int colour) {
    blank_row(row);
    set_text_colour(colour);
    set_text_position(row, centred(std::strlen(text)));
    console_puts(text);
}

// The marker under the next key of the guide: its cell and a pixel more on each side, two rows
// of pixels above it and two below, on the graphics plane under the text.
void draw_marker(int column, int colour, const uint8_t* pattern) {
    set_draw_colour(colour);
    set_fill_mask(pattern);
    draw_rectangle(shape_filled, 8 * (column - 1) - 1, 16 * (guide_row - 1) - 2, 8 * column, 16 * guide_row + 1);
    set_fill_mask(solid_pattern);
}

void show_reading(const romaji_run* run) {
    const kana_text& reading = run->judge.reading;
    blank_row(reading_row);
    set_text_position(reading_row, centred(2 * reading.size()));
    for (size_t i = 0; i < reading.size(); ++i) {
        set_text_colour(i < run->judge.done ? typed_colour : i == run->judge.done ? current_colour : untyped_colour);
        char form[3] = {};
        if (shift_jis_of_kana(reading[i], form)) console_puts(form);
    }
}

void show_guide(romaji_run* run) {
    std::string guide = guide_of(run->judge, run->choices);
    blank_row(guide_row);
    int column = centred(guide.size());
    set_text_position(guide_row, column);
    set_text_colour(typed_colour);
    console_puts(run->judge.typed.c_str());
    set_text_colour(untyped_colour);
    console_puts(guide.c_str() + std::min(run->judge.typed.size(), guide.size()));

    if (run->marker_column) draw_marker(run->marker_column, colour_black, solid_pattern);
    run->marker_column = 0;
    run->guide_key = 0;
    if (run->judge.typed.size() < guide.size()) {
        run->marker_column = column + static_cast<int>(run->judge.typed.size());
        run->guide_key = guide[run->judge.typed.size()];
        draw_marker(run->marker_column, marker_colour, dotted_pattern);
    }
}

bool is_latin_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The keyboard picture lights the key under the guide's marker; a letter in either case, as the
// judge takes it, so SHIFT is never lit for one. Nothing while HELP's spellings stand: they offer
// other keys than the guide's, and the learner is choosing among them.
void expect_guide_key(const romaji_run* run) {
    const char key = run->spellings_shown ? 0 : run->guide_key;
    if (!key)
        expect_nothing();
    else if (is_latin_letter(key))
        expect_letter(key);
    else
        expect_character(static_cast<uint8_t>(key));
}

void show_status(const romaji_run* run) {
    set_text_colour(status_colour);
    set_text_position(status_row, box_left);
    console_printf("%s（%s）", courses[run->course].name, courses[run->course].kana);
    set_text_position(status_row, 50);
    console_printf("単語 %-5d ミス %-5d", run->words_typed, run->keys_missed);
}

// The spellings that may follow, grouped by the kana they cover: "しゃ：sha sya　し：shi si ci".
void show_spellings(romaji_run* run) {
    std::string line;
    size_t group = 0;
    for (const spelling_offer& offer : spellings_here(run->judge)) {
        std::string piece;
        if (offer.kana != group) {
            if (!line.empty()) piece += "　";
            for (size_t i = run->judge.done; i < run->judge.done + offer.kana && i < run->judge.reading.size(); ++i) {
                char form[3] = {};
                if (shift_jis_of_kana(run->judge.reading[i], form)) piece += form;
            }
            piece += "：";
            group = offer.kana;
        } else {
            piece += " ";
        }
        piece += offer.spelling;
        if (line.size() + piece.size() > spellings_width) break;
        line += piece;
    }
    blank_whole_row(spellings_row);
    set_text_colour(spellings_colour);
    set_text_position(spellings_row, centred(line.size()));
    console_puts(line.c_str());
    run->spellings_shown = true;
}

void erase_spellings(romaji_run* run) {
    if (!run->spellings_shown) return;
    blank_whole_row(spellings_row);
    run->spellings_shown = false;
}

void show_lock_notice(romaji_run* run) {
    if (run->lock_notice_shown) return;
    const text_box box = lock_notice_box();
    draw_box(box);
    set_text_colour(notice_colour);
    set_text_position(lock_row, box.left_column);
    console_puts(lock_notice());
    run->lock_notice_shown = true;
}

void erase_lock_notice(romaji_run* run) {
    if (!run->lock_notice_shown) return;
    erase_box(lock_notice_box(), colour_black, solid_pattern);
    run->lock_notice_shown = false;
}

kana_score* score_of(romaji_run* run, char16_t kana) {
    if (kana < first_kana_code || kana > last_kana_code) return nullptr;
    return &run->scores[kana - first_kana_code];
}

bool asked_lately(const romaji_run* run, int word) {
    for (int recent : run->recent)
        if (recent == word) return true;
    return false;
}

// A word of the course at random, not one of the last few when the course has more.
int choose_word(romaji_run* run) {
    const int size = static_cast<int>(run->words->size());
    const int kept = std::min(recent_words, size - 1);
    int word = (*run->words)[static_cast<size_t>(random_index(size))];
    for (int tries = 0; tries < 4 * recent_words && kept > 0 && asked_lately(run, word); ++tries)
        word = (*run->words)[static_cast<size_t>(random_index(size))];
    std::rotate(run->recent, run->recent + recent_words - 1, run->recent + recent_words);
    run->recent[0] = word;
    return word;
}

void show_word(romaji_run* run) {
    run->word = choose_word(run);
    const word_entry& entry = word_table[run->word];
    start_word(&run->judge, entry.reading);
    mark_question_shown(&run->log);
    for (char16_t kana : run->judge.reading)
        if (kana_score* s = score_of(run, kana)) s->asked = true;
    // A headword of kana alone is the reading: the kana row shows it.
    if (std::strcmp(entry.headword, entry.reading) != 0)
        print_centred(headword_row, entry.headword, headword_colour);
    else
        blank_row(headword_row);
    print_centred(gloss_row, entry.gloss, gloss_colour);
    show_reading(run);
    show_guide(run);
}

void count_key(romaji_run* run, const judgement& j, char key) {
    const kana_text& reading = run->judge.reading;
    ++run->log.keys;
    if (j.kind == romaji_key_missed) {
        ++run->keys_missed;
        if (j.first_kana >= reading.size()) return;
        if (kana_score* s = score_of(run, reading[j.first_kana])) {
            ++s->typed.wrong;
            int k = static_cast<uint8_t>(key) - first_key_counted;
            if (k >= 0 && k < keys_counted) ++s->instead[k];
        }
        return;
    }
    ++run->keys_taken;
    time_kana_typed(run, j.first_kana, j.kana_count);
    for (size_t i = j.first_kana; i < j.first_kana + j.kana_count && i < reading.size(); ++i)
        if (kana_score* s = score_of(run, reading[i])) ++s->typed.correct;
    run->kana_typed += static_cast<int32_t>(j.kana_count);
}

void judge_romaji_key(romaji_run* run, char key) {
    judgement j = judge_key(&run->judge, &run->choices, key);
    count_key(run, j, key);
    switch (j.kind) {
        case romaji_key_missed:
            show_reproach(run, std::string(1, key));
            run->boxes_erased = 0;
            break;
        case romaji_key_taken:
            if (j.kana_count > 0) show_reading(run);
            show_guide(run);
            return;
        case romaji_word_typed:
            ++run->words_typed;
            show_praise(run);
            run->boxes_erased = 0;
            show_word(run);
            break;
    }
    show_status(run);
}

bool printable(uint8_t c) { return c >= first_key_counted && c < first_key_counted + keys_counted; }

}  // namespace

void start_romaji_run(romaji_run* run, int course, const std::vector<int>* words, const romaji_options* options) {
    *run = romaji_run{};
    run->course = course;
    run->words = words;
    run->options = options;
    std::fill(run->recent, run->recent + recent_words, -1);
    run->scores.assign(kana_code_span, kana_score{});
    start_run_log(&run->log, kana_code_span);
    draw_question_boxes();
    run->start_time = clock_seconds();
    if (options->time_limited) run->end_time = run->start_time + options->limit;
    show_word(run);
    show_status(run);
    set_text_colour(status_colour);
    set_text_position(keys_row, centred(std::strlen(keys_help)));
    console_puts(keys_help);
    // Coming from a kana drill, the lock may still be on.
    if (read_shift_state() & kana_lock_bit) show_lock_notice(run);
}

romaji_key_outcome take_romaji_key(romaji_run* run, int key) {
    const uint8_t character = static_cast<uint8_t>(character_of(key));
    if (character == esc_character) return romaji_key_ends_run;
    if (run->options->time_limited && clock_seconds() > run->end_time) return romaji_key_ends_run;
    if (key_code_of(key) == key_help_code && !printable(character)) {
        show_spellings(run);
        return romaji_key_handled;
    }
    if (character >= first_half_width_kana && character <= last_half_width_kana) {
        show_lock_notice(run);
        return romaji_key_handled;
    }
    if (!printable(character)) return romaji_key_handled;
    erase_lock_notice(run);
    const size_t done = run->judge.done;
    const int32_t words = run->words_typed;
    judge_romaji_key(run, static_cast<char>(character));
    // The spellings shown stay while the same kana is being typed.
    if (run->judge.done != done || run->words_typed != words) erase_spellings(run);
    return romaji_key_handled;
}

double romaji_seconds(const romaji_run* run) { return static_cast<double>(clock_seconds() - run->start_time); }

void end_romaji_run(romaji_run* run) {
    run->elapsed = romaji_seconds(run);
    run->ended = true;
    if (run->marker_column) draw_marker(run->marker_column, colour_black, solid_pattern);
    run->marker_column = 0;
    erase_question_boxes();
    if (run->praise_shown || run->reproach_shown) erase_feedback_box(run->box, run->praise_shown != 0);
    erase_lock_notice(run);
    erase_spellings(run);
    blank_whole_row(status_row);
    blank_whole_row(keys_row);
}

void run_romaji(romaji_run* run, int course, const std::vector<int>* words, const romaji_options* options) {
    start_romaji_run(run, course, words, options);
    name_screen(romaji_screen);
    do {
        expect_guide_key(run);
    } while (take_romaji_key(run, read_key()) != romaji_key_ends_run);
    expect_nothing();
    name_screen(no_named_screen);
    end_romaji_run(run);
}

kana_pool pool_of_run(const romaji_run* run) {
    struct entry {
        char form[2];
        char16_t kana;
    };
    std::vector<entry> asked;
    for (int i = 0; i < kana_code_span; ++i) {
        // A kana of the last word, shown but neither typed nor missed when the run ended, was
        // not asked.
        const kana_score& score = run->scores[static_cast<size_t>(i)];
        if (!score.asked || score.typed.correct + score.typed.wrong == 0) continue;
        entry e{};
        e.kana = static_cast<char16_t>(first_kana_code + i);
        if (shift_jis_of_kana(e.kana, e.form)) asked.push_back(e);
    }
    // By Shift-JIS code, as the drill orders its characters by byte value.
    std::sort(asked.begin(), asked.end(), [](const entry& a, const entry& b) {
        return std::memcmp(a.form, b.form, 2) < 0;
    });
    kana_pool pool;
    for (const entry& e : asked) {
        pool.forms.append(e.form, 2);
        pool.tallies.push_back(run->scores[static_cast<size_t>(e.kana - first_kana_code)].typed);
        pool.kana.push_back(e.kana);
    }
    return pool;
}
