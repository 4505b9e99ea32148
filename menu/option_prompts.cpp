#include "menu/option_prompts.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "drill/key_groups.h"
#include "menu/fill_patterns.h"
#include "screen/boxes.h"
#include "screen/key_prompt.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

constexpr int prompt_colour = colour_yellow;
constexpr int typed_colour = colour_white;
constexpr int complaint_colour = colour_red;
constexpr int current_digit_colour = colour_green;

const char free_options_prompt[] = "あなたのオプションを入力し、実行キーを押してください。";
const char statistics_file_prompt[] = "統計表を書き込むファイル名を入力し、実行キーを押してください。";

// The greatest value of each position, so the time never exceeds 11:59.
const char practice_time_limit[] = "11:59";
const char no_practice_time[] = "00:00";

// The option words are compared on five characters only, whatever follows them.
constexpr size_t option_word_length = 5;

void print_blanks(int row, int column, size_t count) {
    set_text_position(row, column);
    for (size_t i = 0; i < count; ++i) console_putc(' ');
}

// The modulus within which the arrow keys cycle the digit at position.
int digit_modulus(const char* digits, int position) {
    switch (position) {
    case 4: return 10;
    case 3: return practice_time_limit[3] - '0' + 1;
    case 1: return digits[0] == '0' ? 10 : practice_time_limit[1] - '0' + 1;
    default: return digits[1] <= '1' ? practice_time_limit[0] - '0' + 1 : 1;
    }
}

// The digit that typing ch at position gives, clamped so the time stays within the limit.
char clamped_digit(const char* digits, int position, char ch) {
    const char limit = practice_time_limit[position];
    if (position == 4 || (position == 1 && digits[0] == '0')) return ch;
    if (position == 0 && digits[1] >= '2') return ch < limit - 1 ? ch : static_cast<char>(limit - 1);
    return ch < limit ? ch : limit;
}

// Positions step over the colon at index 2.
int next_position(int position) {
    const int p = (position + 1) % 5;
    return p == 2 ? 3 : p;
}
int previous_position(int position) {
    const int p = (position + 4) % 5;
    return p == 2 ? 1 : p;
}

constexpr int time_row = 12;
constexpr int first_digit_column = centre_column;

// The prompt boxes stand around their prompts on row 6, the practice time's around "-time HH:MM".
constexpr text_box free_options_box = {6, 14, 6, 67, {5, 4, 7, colour_cyan, colour_yellow, colour_black}};
constexpr text_box statistics_file_box = {6, 10, 6, 71, {5, 4, 7, colour_cyan, colour_green, colour_black}};
constexpr text_box practice_time_box = {time_row, 35, time_row, 45, {4, 4, 4, colour_cyan, colour_yellow, colour_black}};

// The refusal of a time of nothing stands centred under the practice time's box.
const char time_refusal[] = "「00:00」：練習時間文法誤り。";
constexpr int time_refusal_row = time_row + 3;
constexpr int time_refusal_column = centred_column(static_cast<int>(sizeof time_refusal - 1));
bool time_refusal_shown = false;

void show_time_refusal() {
    set_text_position(time_refusal_row, time_refusal_column);
    set_text_colour(complaint_colour);
    console_puts(time_refusal);
    set_text_colour(typed_colour);
    time_refusal_shown = true;
}

void blank_time_refusal() {
    if (!time_refusal_shown) return;
    print_blanks(time_refusal_row, time_refusal_column, sizeof time_refusal - 1);
    time_refusal_shown = false;
}

constexpr int input_row = 10;
constexpr int complaint_row = 13;
constexpr int complaint_prompt_row = 15;

// Shows text in its box, in the prompt colour.
void show_prompt(const text_box& box, const char* text) {
    draw_box(box);
    set_text_position(box.top_row, box.left_column);
    set_text_colour(prompt_colour);
    console_puts(text);
}

}  // namespace

const char* refused_option(const char* line) {
    for (const char* dash = std::strchr(line, '-'); dash; dash = std::strchr(dash, '-')) {
        if (std::strncmp(dash, "-file", option_word_length) != 0 && std::strncmp(dash, "-time", option_word_length) != 0)
            return dash;
        dash += option_word_length;
    }
    return nullptr;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The bytes of word up to its blank, at most most and never half of a double-byte character.
size_t word_length(const char* word, size_t most) {
    size_t n = 0;
    while (n < most && word[n] && !is_blank(word[n])) {
        const bool lead = is_double_byte_lead(static_cast<uint8_t>(word[n]));
        const size_t width = lead && word[n + 1] ? 2 : 1;
        if (n + width > most) break;
        n += width;
    }
    return n;
}

// The free line's option words, compared as refused_option compares them.
bool is_option_start(const char* word) {
    return std::strncmp(word, "-file", option_word_length) == 0 || std::strncmp(word, "-time", option_word_length) == 0;
}

}  // namespace

size_t refused_word_length(const char* word) { return word_length(word, option_word_length); }

size_t unknown_code_length(const char* word) { return word_length(word, shown_code_most); }

const char* unknown_code(const char* line) {
    const char* word = line;
    for (;;) {
        while (is_blank(*word)) ++word;
        if (!*word || is_option_start(word)) return nullptr;
        size_t length = 0;
        while (word[length] && !is_blank(word[length])) ++length;
        const std::string code(word, length);
        if (code != "+" && !is_group_code(code.c_str())) return word;
        word += length;
    }
}

void ask_free_options(char* buffer, size_t reserve) {
    clear_screen(0);
    show_text_cursor(1);
    show_prompt(free_options_box, free_options_prompt);

    // The launch may append " -101": the line editor is given only the room left for that, and
    // refuses characters beyond it at the end of the line.
    const size_t room = reserve < command_text_limit ? command_text_limit - reserve : 0;
    for (;;) {
        set_text_position(input_row, 1);
        set_text_colour(typed_colour);
        name_screen(line_prompt_screen);
        read_line(buffer, room + 1);
        char* complaint = nullptr;
        if (const char* refused = refused_option(buffer)) {
            char word[option_word_length + 1] = {};
            std::memcpy(word, refused, refused_word_length(refused));
            complaint = join_strings("「", word, "」と言うのは、恐れ入りますが、私には理解できません。", nullptr);
        } else if (const char* unknown = unknown_code(buffer)) {
            // Named as the drill names it, before the drill starts on the default set.
            char word[shown_code_most + 1] = {};
            std::memcpy(word, unknown, unknown_code_length(unknown));
            complaint = join_strings("「", word, "」：グループコード不明。", nullptr);
        } else {
            return;
        }
        set_text_position(complaint_row, 1);
        set_text_colour(complaint_colour);
        console_puts(complaint);
        set_text_position(complaint_prompt_row, 1);
        prompt_for_a_key();

        print_blanks(input_row, 1, std::strlen(buffer));
        print_blanks(complaint_row, 1, complaint ? std::strlen(complaint) : 0);
        blank_key_prompt(complaint_prompt_row, 1);
        std::free(complaint);
    }
}

int edit_practice_time(char* digits, int* position, int key) {
    const int p = *position;
    const char ch = static_cast<char>(character_of(key));
    if (ch >= '0' && ch <= '9') {
        digits[p] = clamped_digit(digits, p, ch);
        *position = next_position(p);
        return 0;
    }
    const int m = digit_modulus(digits, p);
    const int value = digits[p] - '0';
    switch (key_code_of(key)) {
    case key_up_code: digits[p] = static_cast<char>('0' + (value + 1) % m); break;
    case key_down_code: digits[p] = static_cast<char>('0' + (value + m - 1) % m); break;
    case key_left_code: *position = previous_position(p); break;
    case key_right_code: *position = next_position(p); break;
    // A time of nothing would end the drill at its first key: RETURN waits for a digit first.
    case key_return_code: return std::strcmp(digits, no_practice_time) != 0;
    default: break;
    }
    return 0;
}

void ask_practice_time(char* buffer) {
    // " -time HH:MM": the digits sit at offsets 7, 8, 10 and 11.
    char time_text[] = " -time 00:00";
    char* digits = time_text + 7;

    set_text_position(time_row, practice_time_box.left_column);
    draw_box(practice_time_box);
    set_text_colour(typed_colour);
    console_puts(time_text + 1);
    int position = 0;
    set_text_position(time_row, first_digit_column + position);
    name_screen(time_prompt_screen);
    for (;;) {
        set_text_colour(current_digit_colour);
        console_putc(digits[position]);
        set_text_position(time_row, first_digit_column + position);
        set_text_colour(typed_colour);

        const int old = position;
        const int key = read_key();
        if (edit_practice_time(digits, &position, key)) break;
        // RETURN on a time of nothing is refused in words, as the drill refuses "-time 00:00";
        // the words go at the next key.
        if (((key >> 8) & 0xFF) == key_return_code) {
            show_time_refusal();
        } else {
            blank_time_refusal();
        }
        set_text_position(time_row, first_digit_column + position);
        if (position != old) {
            // The digit left behind goes back to white; the loop shows the new one in green.
            set_text_position(time_row, first_digit_column + old);
            console_putc(digits[old]);
            set_text_position(time_row, first_digit_column + position);
        }
    }
    blank_time_refusal();
    erase_box(practice_time_box, colour_black, solid_pattern);
    if (std::strlen(buffer) + std::strlen(time_text) <= command_text_limit) std::strcat(buffer, time_text);
}

void ask_statistics_file(char* buffer, size_t reserve) {
    clear_screen(0);
    show_text_cursor(1);
    show_prompt(statistics_file_box, statistics_file_prompt);

    // The name gets the room that is left after the buffer, " -file " and what the launch
    // appends later; the line editor refuses characters beyond it at the end of the line.
    const size_t used = std::strlen(buffer) + std::strlen(" -file ") + reserve;
    const size_t room = used < command_text_limit ? command_text_limit - used : 0;
    char name[command_buffer_size] = {};
    set_text_position(input_row, 1);
    set_text_colour(typed_colour);
    name_screen(line_prompt_screen);
    read_line(name, room + 1);

    char* option = join_strings(" ", "-file", " ", name, nullptr);
    if (!option) return;
    const size_t length = std::strlen(buffer);
    if (length < command_text_limit) std::strncat(buffer, option, command_text_limit - length);
    std::free(option);
}
