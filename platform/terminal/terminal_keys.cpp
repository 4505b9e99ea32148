#include "platform/terminal/terminal_keys.h"

#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

constexpr uint8_t key_f7 = key_f1 + 6;
constexpr uint8_t key_f8 = key_f1 + 7;

// The keys of the four main rows, as the US keyboard labels them, unshifted and shifted, and the
// PC-98 key at the same place. Under the kana lock this puts each kana where the JIS keyboard
// prints it, whatever the host keyboard shows.
struct key_row {
    const char* normal;
    const char* shifted;
    uint8_t first_key;
};

const key_row us_rows[] = {
    {"1234567890-=", "!@#$%^&*()_+", key_1},
    {"qwertyuiop[]", "QWERTYUIOP{}", key_q},
    {"asdfghjkl;'", "ASDFGHJKL:\"", key_a},
    {"zxcvbnm,./", "ZXCVBNM<>?", key_z},
};

struct key_place {
    uint8_t key;    // 0: no key
    uint8_t shift;  // shift_held or 0
};

struct us_kana_table {
    key_place place[128];
};

us_kana_table make_us_kana_table() {
    us_kana_table t{};
    for (const key_row& row : us_rows) {
        for (int i = 0; row.normal[i]; ++i) {
            t.place[static_cast<uint8_t>(row.normal[i])] = {static_cast<uint8_t>(row.first_key + i), 0};
            t.place[static_cast<uint8_t>(row.shifted[i])] = {static_cast<uint8_t>(row.first_key + i), shift_held};
        }
    }
    // The JIS keyboard has three keys more than the US one. As in the window: backslash stands
    // for the JIS ] key (ﾑ, SHIFT ｣), grave for the ロ key and SHIFT grave for the yen key (ｰ).
    t.place[static_cast<uint8_t>('\\')] = {key_close_bracket, 0};
    t.place[static_cast<uint8_t>('|')] = {key_close_bracket, shift_held};
    t.place[static_cast<uint8_t>('`')] = {key_underscore, 0};
    t.place[static_cast<uint8_t>('~')] = {key_yen, shift_held};
    return t;
}

const us_kana_table us_kana = make_us_kana_table();

uint8_t letter_key(char lower) {
    for (const key_row& row : us_rows)
        for (int i = 0; row.normal[i]; ++i)
            if (row.normal[i] == lower) return static_cast<uint8_t>(row.first_key + i);
    return 0;
}

void press(terminal_keys* keys, uint8_t key, uint8_t shift, std::vector<key_press>* out) {
    uint8_t state = shift | keys->latches | (keys->kana_lock ? kana_locked : 0);
    keys->latches = 0;
    out->push_back(pc98_key_press(key, state));
}

// A character typed on the host keyboard. Under the kana lock its place on a US keyboard picks
// the key; otherwise it is the key that types it on the JIS keyboard.
void typed_character(terminal_keys* keys, uint8_t c, uint8_t modifiers, std::vector<key_press>* out) {
    if (keys->kana_lock && keys->layout == host_layout_us && c < 128 && us_kana.place[c].key) {
        press(keys, us_kana.place[c].key, static_cast<uint8_t>(us_kana.place[c].shift | modifiers), out);
        return;
    }
    uint8_t key = 0, shift = 0;
    if (pc98_key_for_character(c, &key, &shift)) press(keys, key, static_cast<uint8_t>(shift | modifiers), out);
}

// A character an input method sent: it stands for itself, not for a key position.
void composed_character(terminal_keys* keys, uint8_t c, std::vector<key_press>* out) {
    uint8_t key = 0, shift = 0;
    if (pc98_key_for_character(c, &key, &shift)) press(keys, key, shift, out);
}

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl). ALT is the PC-98's GRPH.
uint8_t modifier_bits(int parameter) {
    if (parameter < 2) return 0;
    int bits = parameter - 1;
    return static_cast<uint8_t>(((bits & 1) ? shift_held : 0) | ((bits & 2) ? grph_held : 0) |
                                ((bits & 4) ? ctrl_held : 0));
}

void function_key(terminal_keys* keys, int number, uint8_t modifiers, std::vector<key_press>* out) {
    if (number >= 1 && number <= 10) {
        uint8_t key = static_cast<uint8_t>(key_f1 + number - 1);
        if (key == key_f7) keys->latches ^= shift_held;
        else if (key == key_f8) keys->latches ^= ctrl_held;
        else press(keys, key, modifiers, out);
    } else if (number == 11) {
        press(keys, key_help, modifiers, out);
    } else if (number == 12) {
        keys->kana_lock = !keys->kana_lock;
    }
}

// A key that a terminal reports by its character code with modifiers (modifyOtherKeys, kitty).
void coded_key(terminal_keys* keys, int code, uint8_t modifiers, std::vector<key_press>* out) {
    if (code == 13) press(keys, key_return, modifiers, out);
    else if (code == 9) press(keys, key_tab, modifiers, out);
    else if (code == 27) press(keys, key_esc, modifiers, out);
    else if (code == 127 || code == 8) press(keys, key_bs, modifiers, out);
    else if (code >= 0x20 && code < 0x7F) {
        char c = static_cast<char>(code);
        if ((modifiers & shift_held) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        typed_character(keys, static_cast<uint8_t>(c), static_cast<uint8_t>(modifiers & (ctrl_held | grph_held)), out);
    }
}

// Keys of the form CSI number ~.
void tilde_key(terminal_keys* keys, const int* p, int count, std::vector<key_press>* out) {
    uint8_t modifiers = modifier_bits(count > 1 ? p[1] : 0);
    switch (p[0]) {
    case 1: case 7: press(keys, key_home, modifiers, out); break;
    case 2: press(keys, key_ins, modifiers, out); break;
    case 3: press(keys, key_del, modifiers, out); break;
    case 4: case 8: press(keys, key_help, modifiers, out); break;
    case 5: press(keys, key_roll_down, modifiers, out); break;
    case 6: press(keys, key_roll_up, modifiers, out); break;
    case 11: case 12: case 13: case 14: case 15: function_key(keys, p[0] - 10, modifiers, out); break;
    case 17: case 18: case 19: case 20: case 21: function_key(keys, p[0] - 11, modifiers, out); break;
    case 23: case 24: function_key(keys, p[0] - 12, modifiers, out); break;
    case 27: if (count > 2) coded_key(keys, p[2], modifier_bits(p[1]), out); break;
    default: break;
    }
}

// Keys whose sequence ends in a letter, after CSI or SS3.
void letter_final(terminal_keys* keys, uint8_t final, uint8_t modifiers, std::vector<key_press>* out) {
    switch (final) {
    case 'A': press(keys, key_up, modifiers, out); break;
    case 'B': press(keys, key_down, modifiers, out); break;
    case 'C': press(keys, key_right, modifiers, out); break;
    case 'D': press(keys, key_left, modifiers, out); break;
    case 'H': press(keys, key_home, modifiers, out); break;
    case 'F': press(keys, key_help, modifiers, out); break;
    case 'P': case 'Q': case 'R': case 'S': function_key(keys, final - 'P' + 1, modifiers, out); break;
    case 'M': press(keys, key_return, modifiers, out); break;  // keypad ENTER
    case 'Z': press(keys, key_tab, shift_held, out); break;    // SHIFT and TAB
    default: break;
    }
}

// The keypad in application mode, which a program run before may have left the terminal in:
// SS3 and j to y for its keys (X for =), typed as the characters they show.
const char application_keypad[] = "*+,-./0123456789";

// Longer than any key's sequence (kitty's with all its fields), so a longer one is no key.
constexpr size_t longest_sequence = 48;
constexpr size_t cut_off = 0;  // the sequence needs more bytes

constexpr uint8_t bel = 0x07, can = 0x18, sub = 0x1A, esc = 0x1B;

bool starts_string(uint8_t second) {
    return second == ']' || second == 'P' || second == '_' || second == '^' || second == 'X';
}

// Inside a string: gives the bytes up to and with its end. An ESC that is not the start of ST
// ends the string too and is read anew, as a terminal treats it. 0 while the string goes on past
// the bytes there are, with an ESC at the very end left to see what follows it.
size_t skip_string_bytes(terminal_keys* keys, const uint8_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (b[i] == bel || b[i] == can || b[i] == sub) {
            keys->skipping = skip_nothing;
            return i + 1;
        }
        if (b[i] != esc) continue;
        if (i + 1 == n) return i;
        keys->skipping = skip_nothing;
        return b[i + 1] == '\\' ? i + 2 : i;
    }
    return n;
}

bool is_parameter_byte(uint8_t c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate_byte(uint8_t c) { return c >= 0x20 && c <= 0x2F; }
bool is_final_byte(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

// Inside an over-long control sequence: its parameter bytes, its intermediate bytes, then its
// final byte. Any other byte ends it and is read anew, as in a sequence read whole.
size_t skip_sequence_bytes(terminal_keys* keys, const uint8_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (keys->skipping == skip_sequence_parameters && is_parameter_byte(b[i])) continue;
        if (is_intermediate_byte(b[i])) {
            keys->skipping = skip_sequence_intermediates;
            continue;
        }
        keys->skipping = skip_nothing;
        return is_final_byte(b[i]) ? i + 1 : i;
    }
    return n;
}

size_t plain_key(terminal_keys* keys, const uint8_t* b, size_t n, std::vector<key_press>* out);

// ESC and a key's own bytes, in one piece: the key typed with ALT, which is how most terminals
// (tmux, VTE, Konsole, xterm with metaSendsEscape) send it. The key counts as typed with GRPH,
// as ALT does in the window, and never as ESC, which would end a drill. ESC ESC is two ESCs.
size_t alt_key(terminal_keys* keys, const uint8_t* b, size_t n, std::vector<key_press>* out) {
    if (b[1] == esc) {
        press(keys, key_esc, 0, out);
        return 1;
    }
    const size_t first = out->size();
    const size_t used = plain_key(keys, b + 1, n - 1, out);
    if (used == cut_off) return cut_off;
    for (size_t i = first; i < out->size(); ++i) (*out)[i].shift_state |= grph_held;
    return used + 1;
}

// ESC O and a letter: a key of the keypad in application mode, or a cursor or function key.
size_t single_shift_key(terminal_keys* keys, const uint8_t* b, size_t n, std::vector<key_press>* out) {
    if (n < 3) return cut_off;
    if (b[2] >= 'j' && b[2] <= 'y')
        typed_character(keys, static_cast<uint8_t>(application_keypad[b[2] - 'j']), 0, out);
    else if (b[2] == 'X')
        typed_character(keys, '=', 0, out);
    else
        letter_final(keys, b[2], 0, out);
    return 3;
}

// Reads the escape sequence at bytes[0] == ESC; gives its length, or cut_off.
size_t escape_sequence(terminal_keys* keys, const uint8_t* b, size_t n, std::vector<key_press>* out) {
    if (n < 2) return cut_off;
    if (b[1] == 'O') return single_shift_key(keys, b, n, out);
    if (starts_string(b[1])) {
        keys->skipping = skip_string;
        return 2;
    }
    if (b[1] != '[') return alt_key(keys, b, n, out);
    if (n < 3) return cut_off;
    if (b[2] == '[') {  // the Linux console's F1-F5
        if (n < 4) return cut_off;
        if (b[3] >= 'A' && b[3] <= 'E') function_key(keys, b[3] - 'A' + 1, 0, out);
        return 4;
    }
    // A private marker (<, =, >, ?) opens a report, such as an SGR mouse report, not a key.
    bool is_report = b[2] >= 0x3C && b[2] <= 0x3F;
    int p[4] = {0, 0, 0, 0};
    int count = 0;
    bool in_number = false;
    size_t i = 2;
    for (; i < n && is_parameter_byte(b[i]); ++i) {
        if (b[i] >= '0' && b[i] <= '9') {
            if (!in_number && count < 4) ++count;
            in_number = true;
            if (count <= 4 && p[count - 1] < 100000) p[count - 1] = p[count - 1] * 10 + (b[i] - '0');
        } else if (b[i] == ';') {
            if (!in_number && count < 4) ++count;  // an empty parameter
            in_number = false;
        } else {
            // ':' and private markers: what follows belongs to the same parameter, not ours.
            while (i + 1 < n && b[i + 1] >= '0' && b[i + 1] <= '9') ++i;
        }
    }
    size_t intermediates = i;
    while (i < n && is_intermediate_byte(b[i])) ++i;
    if (i >= n) {
        if (n < longest_sequence) return cut_off;
        // Dropped whole, however long it goes on.
        keys->skipping = i > intermediates ? skip_sequence_intermediates : skip_sequence_parameters;
        return n;
    }
    uint8_t final = b[i];
    if (!is_final_byte(final)) return i;  // broken: drop it, the byte is read anew
    if (i + 1 > longest_sequence || is_report) return i + 1;
    // Mouse reports: CSI M and three bytes (X10), CSI with three numbers and M (urxvt).
    if (final == 'M' && i == 2) return n < i + 4 ? cut_off : i + 4;
    if ((final == 'M' || final == 'm') && count >= 3) return i + 1;
    if (final == '~') tilde_key(keys, p, count, out);
    else if (final == 'u') coded_key(keys, p[0], modifier_bits(count > 1 ? p[1] : 0), out);
    else letter_final(keys, final, modifier_bits(count > 1 ? p[1] : 0), out);
    return i + 1;
}

// Reads the UTF-8 character at bytes[0] >= 0x80; gives its length (1 for a byte that starts
// none), or cut_off.
size_t typed_utf8(terminal_keys* keys, const uint8_t* b, size_t n, std::vector<key_press>* out) {
    utf8_character c = decode_utf8(b, n);
    if (c.status == utf8_cut_off) return cut_off;
    if (c.status == utf8_broken) return 1;
    uint32_t cp = c.code_point;
    if (is_half_width_kana_code_point(cp)) composed_character(keys, half_width_kana_of(cp), out);
    else if (cp >= 0xFF01 && cp <= 0xFF5E) composed_character(keys, static_cast<uint8_t>(cp - 0xFEE0), out);
    else if (cp == 0x3000) composed_character(keys, ' ', out);
    else if (cp == 0xA5) composed_character(keys, 0x5C, out);  // the yen sign is the yen key
    return c.length;
}

// Reads the key at bytes[0] != ESC: a control character, a printable character or a UTF-8
// character; gives its length, or cut_off.
size_t plain_key(terminal_keys* keys, const uint8_t* b, size_t n, std::vector<key_press>* out) {
    const uint8_t c = b[0];
    if (c >= 0x80) return typed_utf8(keys, b, n, out);
    if (c == '\r' || c == '\n') {
        press(keys, key_return, 0, out);
    } else if (c == 0x7F || c == 0x08) {
        press(keys, key_bs, 0, out);
    } else if (c == '\t') {
        press(keys, key_tab, 0, out);
    } else if (c == 0x0B) {
        keys->kana_lock = !keys->kana_lock;  // CTRL-K
    } else if (c >= 0x01 && c <= 0x1A) {
        press(keys, letter_key(static_cast<char>('a' + c - 1)), ctrl_held, out);
    } else if (c >= 0x20) {
        typed_character(keys, c, 0, out);
    }
    return 1;
}

}  // namespace

size_t translate_terminal_bytes(terminal_keys* keys, const uint8_t* bytes, size_t length, bool complete,
                                std::vector<key_press>* out) {
    size_t i = 0;
    while (i < length) {
        if (keys->skipping != skip_nothing) {
            size_t used = keys->skipping == skip_string ? skip_string_bytes(keys, bytes + i, length - i)
                                                        : skip_sequence_bytes(keys, bytes + i, length - i);
            if (used == 0 && keys->skipping != skip_nothing) {
                if (!complete) return i;
                used = length - i;  // silence: the ESC at the end goes with the string
            }
            i += used;
            continue;
        }
        const uint8_t b = bytes[i];
        size_t used = b == esc ? escape_sequence(keys, bytes + i, length - i, out)
                               : plain_key(keys, bytes + i, length - i, out);
        if (used == cut_off) {
            if (!complete) return i;
            // Nothing more came: ESC [ or ESC O on its own is ALT with [ or O, a lone ESC the ESC
            // key, a character cut off nothing.
            if (b == esc && length - i >= 2 && bytes[i + 1] != esc)
                used = alt_key(keys, bytes + i, length - i, out);
            if (used == cut_off && b == esc) {
                press(keys, key_esc, 0, out);
                used = 1;
            } else if (used == cut_off) {
                used = length - i;
            }
        }
        i += used;
    }
    // Silence: whatever was being skipped is over, so that a lost end cannot eat the keys after it.
    if (complete) keys->skipping = skip_nothing;
    return i;
}
