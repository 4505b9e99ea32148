/*
 * Turns one line of a key script into a script_command, or gives the reason why it is none.
 * parse_script_line strips a trailing CR and leading blanks, splits off the command word and
 * passes the rest to that word's parser, which sets the kind and its data. Nothing is kept between
 * lines, so a line parses alike when the script is checked ahead and when it is carried out. After
 * a failure the command may be half filled, so callers must go by the returned bool.
 */
#include "platform/headless/key_script.h"

#include <cstring>

#include "platform/text/reader_language.h"
#include "platform/text/shown_text.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

struct named_key {
    const char* name;
    uint8_t key_code;
};

// The names stand in capitals because same_name raises only the script's side. F2 to F9 rely on
// consecutive key codes from key_f1 on.
const named_key named_keys[] = {
    {"ESC", key_esc}, {"BS", key_bs}, {"TAB", key_tab}, {"RETURN", key_return},
    {"SPACE", key_space}, {"ROLLUP", key_roll_up}, {"ROLLDOWN", key_roll_down}, {"UP", key_up},
    {"LEFT", key_left}, {"RIGHT", key_right}, {"DOWN", key_down}, {"HELP", key_help},
    {"HOME", key_home}, {"INS", key_ins}, {"DEL", key_del},
    {"F1", key_f1}, {"F2", key_f1 + 1}, {"F3", key_f1 + 2}, {"F4", key_f1 + 3},
    {"F5", key_f1 + 4}, {"F6", key_f1 + 5}, {"F7", key_f1 + 6}, {"F8", key_f1 + 7},
    {"F9", key_f1 + 8}, {"F10", key_f10},
};

constexpr int64_t wait_limit_seconds = 100LL * 366 * 24 * 3600;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool same_name(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

std::string trim_end(std::string s) {
    while (!s.empty() && is_blank(s.back())) s.pop_back();
    return s;
}

// Takes the prefix off only when something follows it: "ctrl++" leaves the key "+", while a bare
// "ctrl+" stays whole and ends up reported as an unknown key.
bool take_prefix(std::string* s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s->size() <= n || s->compare(0, n, prefix) != 0) return false;
    s->erase(0, n);
    return true;
}

bool parse_key(std::string name, script_command* command, std::string* error) {
    uint8_t held = 0;
    for (;;) {
        // Each modifier is taken once, in either order; in "shift+shift+a" the second one stays in
        // the name, which then matches no key.
        if (!(held & shift_held) && take_prefix(&name, "shift+")) held |= shift_held;
        else if (!(held & ctrl_held) && take_prefix(&name, "ctrl+")) held |= ctrl_held;
        else break;
    }
    if (same_name(name, "KANA")) {
        command->kind = script_kana_lock;
        return true;
    }
    uint8_t key_code = 0, state = 0;
    bool found = false;
    if (name.size() == 1 && name[0] >= 0x21 && name[0] <= 0x7E) {
        found = pc98_key_for_character(static_cast<uint8_t>(name[0]), &key_code, &state);
    } else {
        for (const named_key& k : named_keys) {
            if (same_name(name, k.name)) {
                key_code = k.key_code;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        *error = name.empty() ? std::string(platform_localized("key needs a key name"))
                              : platform_localized_format("unknown key %s (a printable character, or ESC BS TAB RETURN SPACE "
                                                          "ROLLUP ROLLDOWN UP LEFT RIGHT DOWN HELP HOME INS DEL F1-F10 KANA)",
                                                          quoted_word(name).c_str());
        return false;
    }
    command->kind = script_key;
    command->keys.push_back(pc98_key_press(key_code, static_cast<uint8_t>(state | held)));
    return true;
}

bool parse_type(const std::string& text, script_command* command, std::string* error) {
    if (text.empty()) {
        *error = platform_localized("type needs a text");
        return false;
    }
    command->kind = script_type;
    command->text = text;
    size_t at = 0;
    while (at < text.size()) {
        size_t start = at;
        // A character cut off by the end of the line is no character either.
        utf8_character c = decode_utf8(reinterpret_cast<const uint8_t*>(text.data()) + at, text.size() - at);
        if (c.status != utf8_whole) {
            *error = platform_localized("the text is not UTF-8");
            return false;
        }
        at += c.length;
        // The half-width kana are typed as their Shift-JIS bytes, as the kana mode gives them.
        const uint32_t cp = c.code_point;
        // Kept wider than a byte, so that -1 for "no key" cannot be mistaken for a kana byte above
        // 0x7E.
        long byte = cp >= 0x20 && cp <= 0x7E ? cp : is_half_width_kana_code_point(cp) ? half_width_kana_of(cp) : -1;
        uint8_t key_code = 0, state = 0;
        if (byte < 0 || !pc98_key_for_character(static_cast<uint8_t>(byte), &key_code, &state)) {
            *error = platform_localized_format("no key types %s (type takes printable ASCII and half-width katakana)",
                                                quoted_word(text.substr(start, at - start)).c_str());
            return false;
        }
        command->keys.push_back(pc98_key_press(key_code, state));
        // Runs parallel to keys, so a half-typed text can be handed over from its next character.
        // An "a", a half-width kana of three UTF-8 bytes and a "b" give the offsets 0, 1 and 4.
        command->key_offsets.push_back(start);
    }
    return true;
}

bool parse_wait(const std::string& arg, script_command* command, std::string* error) {
    int64_t seconds = 0;
    bool ok = !arg.empty();
    for (char c : arg) {
        // Testing before multiplying keeps seconds far from overflow however many digits come. The
        // limit is 3162240000; one more 0 is still taken, making 31622400000, and the test after
        // the loop refuses that.
        if (c < '0' || c > '9' || seconds > wait_limit_seconds) {
            ok = false;
            break;
        }
        seconds = seconds * 10 + (c - '0');
    }
    if (!ok || seconds > wait_limit_seconds) {
        *error = platform_localized("wait needs a whole number of seconds (at most a century)");
        return false;
    }
    command->kind = script_wait;
    command->seconds = seconds;
    return true;
}

bool parse_snap(const std::string& name, script_command* command, std::string* error) {
    // The name becomes part of file names; with neither slash nor dot allowed, it cannot point
    // outside the snapshot folder.
    bool ok = !name.empty() && name.size() <= 100;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            ok = false;
    if (!ok) {
        *error = platform_localized("snap needs a name of letters, digits, - and _ (at most 100)");
        return false;
    }
    command->kind = script_snap;
    command->text = name;
    return true;
}

}  // namespace

bool parse_script_line(const std::string& raw, script_command* command, std::string* error) {
    // A script may hold blank lines by the million; each is nothing, and costs next to nothing.
    if (raw.empty()) {
        command->kind = script_nothing;
        command->keys.clear();
        command->key_offsets.clear();
        command->text.clear();
        command->seconds = 0;
        return true;
    }
    *command = {};
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Measured after the CR is gone: 4096 bytes and a CR pass. The reader cuts an endless line at
    // 4098 bytes, which is still too long even if the last one is a CR.
    if (line.size() > script_line_limit) {
        *error = platform_localized_format("line too long (a line holds at most %d bytes)", static_cast<int>(script_line_limit));
        return false;
    }
    if (line.find('\0') != std::string::npos) {
        *error = platform_localized("the line holds a NUL byte");
        return false;
    }
    size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    // The command was reset above, so its kind is already script_nothing. A # counts only as the
    // first non-blank character; "type #" types it.
    if (first == line.size() || line[first] == '#') return true;
    line.erase(0, first);

    // Only the first space separates, and type gets its text untrimmed: further spaces at either
    // end are typed. A handed-over "type " plus the remaining text depends on this when that text
    // begins with a space.
    size_t space = line.find(' ');
    std::string word = line.substr(0, space);
    std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "key") return parse_key(trim_end(arg), command, error);
    if (word == "type") return parse_type(arg, command, error);
    if (word == "wait") return parse_wait(trim_end(arg), command, error);
    if (word == "snap") return parse_snap(trim_end(arg), command, error);
    *error = platform_localized_format("unknown command %s (use key, type, wait or snap)", quoted_word(word).c_str());
    return false;
}
