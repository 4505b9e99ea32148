// The key groups of both keyboards and the vocabulary of group codes built from them. Half-width
// kana are written literally; the compiler stores them as their single Shift-JIS bytes.
#include "drill/key_groups.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drill/weak_drill.h"
#include "screen/localized.h"
#include "screen/strings.h"

const char default_characters[] = "qwertyuiopasdfghjklzxcvbnm1234567890";

namespace {

constexpr const char* whole_keyboard_code = "kbrd";

// A key group; us is null where the 101-key keyboard has the same keys as the JIS one.
struct key_group {
    const char* jis;
    const char* us;
};

const char* keys_of(const key_group* group, drill_keyboard keyboard) {
    return keyboard == keyboard_101 && group->us ? group->us : group->jis;
}

enum finger_kind { plain_keys, shifted_keys, kana_keys };
enum hand { left_hand, right_hand };

// [kind][hand][finger - 1]; fingers 1 index, 2 middle, 3 ring, 4 little. The little fingers also
// own the keys at the edges of the keyboard.
const key_group finger_groups[3][2][4] = {
    {
        {{"4rfv5tgb", nullptr}, {"3edc", nullptr}, {"2wsx", nullptr}, {"\t1qaz", "`\t1qaz"}},
        {{"6yhn7ujm", nullptr}, {"8ik,", nullptr}, {"9ol.", nullptr},
         {"0p;/-@:^[]\\\b\r", "0p;/-'=[]\\\b\r"}},
    },
    {
        {{"$RFV%TGB", nullptr}, {"#EDC", nullptr}, {"\"WSX", "@WSX"}, {"\t!QAZ", "~\t!QAZ"}},
        {{"&YHN'UJM", "^YHN&UJM"}, {"(IK<", "*IK<"}, {")OL>", "(OL>"},
         {"0P+?=~*_`{}|\b\r", ")P:?_+{}\"|\b\r"}},
    },
    {
        {{"ｳｽﾊﾋｴｶｷｺ", nullptr}, {"ｱｲｼｿ", nullptr}, {"ﾌﾃﾄｻ", nullptr}, {"\tﾇﾀﾁﾂ", nullptr}},
        {{"ｵﾝｸﾐﾔﾅﾏﾓ", nullptr}, {"ﾕﾆﾉﾈ", nullptr}, {"ﾖﾗﾘﾙ", nullptr},
         {"ﾜｾﾚﾒﾎﾞｹﾛﾍﾟﾑｰ\b\r", nullptr}},
    },
};

// Rows count from the bottom letter row: 1 the Z row, 2 the home row, 3 the Q row, 4 the digits.
const key_group letters_row1 = {"zxcvbnm", nullptr};
const key_group letters_row2 = {"asdfghjkl", nullptr};
const key_group letters_row3 = {"qwertyuiop", nullptr};
const key_group capitals_row1 = {"ZXCVBNM", nullptr};
const key_group capitals_row2 = {"ASDFGHJKL", nullptr};
const key_group capitals_row3 = {"QWERTYUIOP", nullptr};
const key_group digits = {"0123456789", nullptr};
const key_group symbols_row1 = {",./", nullptr};
const key_group symbols_row2 = {";:]", ";'"};
const key_group symbols_row3 = {"\t@[", "\t[]"};
const key_group symbols_row4 = {"-^\\\b", "`-=\\\b"};
const key_group shifted_symbols_row1 = {"<>?_", "<>?"};
const key_group shifted_symbols_row2 = {"+*}", ":\""};
const key_group shifted_symbols_row3 = {"~{", "{}"};
const key_group shifted_digit_row = {"!\"#$%&'()=`|", "~!@#$%^&*()_+|"};
const key_group shifted_digit_row_extra = {"\b0", "\b"};

const key_group kana_all = {"ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍﾀﾃｲｽｶﾝﾅﾆﾗｾﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛｦ", nullptr};
const key_group kana_row1 = {"ﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ", nullptr};
const key_group kana_row2 = {"ﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑ", nullptr};
const key_group kana_row3 = {"ﾀﾃｲｽｶﾝﾅﾆﾗｾ", nullptr};
const key_group kana_row4 = {"ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍｦ", nullptr};
const key_group small_kana = {"ｧｨｩｪｫｬｭｮｯ｢｣､｡･", nullptr};

const key_group gojuon[] = {
    {"ｱｲｳｴｵ", nullptr}, {"ｶｷｸｹｺ", nullptr}, {"ｻｼｽｾｿ", nullptr}, {"ﾀﾁﾂﾃﾄ", nullptr},
    {"ﾅﾆﾇﾈﾉ", nullptr}, {"ﾊﾋﾌﾍﾎ", nullptr}, {"ﾏﾐﾑﾒﾓ", nullptr}, {"ﾔﾕﾖ", nullptr},
    {"ﾗﾘﾙﾚﾛ", nullptr}, {"ﾜｦﾝ", nullptr},
    {"ｱｶｻﾀﾅﾊﾏﾔﾗﾜ", nullptr}, {"ｲｷｼﾁﾆﾋﾐﾘ", nullptr}, {"ｳｸｽﾂﾇﾌﾑﾕﾙ", nullptr},
    {"ｴｹｾﾃﾈﾍﾒﾚ", nullptr}, {"ｵｺｿﾄﾉﾎﾓﾖﾛｦ", nullptr},
};

struct vocabulary_entry {
    const char* code;
    const key_group* groups[4];  // joined in this order; unused places are null
    const char* meaning;         // what the code drills, in English, for the usage text and the manual
};

const vocabulary_entry vocabulary[] = {
    {"a", {&letters_row3, &letters_row2, &letters_row1}, localized_mark("letters")},
    {"a1", {&letters_row1}, localized_mark("letters, row 1")},
    {"a2", {&letters_row2}, localized_mark("letters, row 2")},
    {"a3", {&letters_row3}, localized_mark("letters, row 3")},
    {"as", {&capitals_row3, &capitals_row2, &capitals_row1}, localized_mark("capital letters")},
    {"a1s", {&capitals_row1}, localized_mark("capitals, row 1")},
    {"a2s", {&capitals_row2}, localized_mark("capitals, row 2")},
    {"a3s", {&capitals_row3}, localized_mark("capitals, row 3")},
    {"c", {&digits}, localized_mark("digits")},
    {"us", {&shifted_digit_row, &shifted_digit_row_extra}, localized_mark("the digit row with SHIFT")},
    {"k", {&kana_all}, localized_mark("kana")},
    {"k1", {&kana_row1}, localized_mark("kana, row 1")},
    {"k2", {&kana_row2}, localized_mark("kana, row 2")},
    {"k3", {&kana_row3}, localized_mark("kana, row 3")},
    {"k4", {&kana_row4}, localized_mark("kana, row 4")},
    {"jssc", {&small_kana}, localized_mark("small kana and kana signs")},
    {"r1", {&letters_row1, &symbols_row1}, localized_mark("row 1 keys")},
    {"r2", {&letters_row2, &symbols_row2}, localized_mark("row 2 keys")},
    {"r3", {&letters_row3, &symbols_row3}, localized_mark("row 3 keys")},
    {"r4", {&digits, &symbols_row4}, localized_mark("row 4 keys")},
    {"r1si", {&letters_row1, &capitals_row1, &symbols_row1, &shifted_symbols_row1}, localized_mark("row 1 keys, plain and SHIFT")},
    {"r2si", {&letters_row2, &capitals_row2, &symbols_row2, &shifted_symbols_row2}, localized_mark("row 2 keys, plain and SHIFT")},
    {"r3si", {&letters_row3, &capitals_row3, &symbols_row3, &shifted_symbols_row3}, localized_mark("row 3 keys, plain and SHIFT")},
    {"r4si", {&digits, &symbols_row4, &shifted_digit_row}, localized_mark("row 4 keys, plain and SHIFT")},
    {"got1", {&gojuon[0]}, localized_mark("kana of the a line")},
    {"got2", {&gojuon[1]}, localized_mark("kana of the ka line")},
    {"got3", {&gojuon[2]}, localized_mark("kana of the sa line")},
    {"got4", {&gojuon[3]}, localized_mark("kana of the ta line")},
    {"got5", {&gojuon[4]}, localized_mark("kana of the na line")},
    {"got6", {&gojuon[5]}, localized_mark("kana of the ha line")},
    {"got7", {&gojuon[6]}, localized_mark("kana of the ma line")},
    {"got8", {&gojuon[7]}, localized_mark("kana of the ya line")},
    {"got9", {&gojuon[8]}, localized_mark("kana of the ra line")},
    {"got10", {&gojuon[9]}, localized_mark("kana of the wa line and n")},
    {"goy1", {&gojuon[10]}, localized_mark("kana ending in a")},
    {"goy2", {&gojuon[11]}, localized_mark("kana ending in i")},
    {"goy3", {&gojuon[12]}, localized_mark("kana ending in u")},
    {"goy4", {&gojuon[13]}, localized_mark("kana ending in e")},
    {"goy5", {&gojuon[14]}, localized_mark("kana ending in o")},
};

// The 42 finger and hand codes follow one rule: "dN", "dNl", "dNr", "lh" or "rh", then nothing
// (plain keys), "s" (shifted) or "j" (kana). Fills groups and gives true for such a code.
bool finger_code_groups(const char* code, const key_group* groups[4]) {
    bool both_hands = false;
    hand which = left_hand;
    int finger = 0;  // 0: the whole hand
    const char* p = code;
    if (p[0] == 'd' && p[1] >= '1' && p[1] <= '4') {
        finger = p[1] - '0';
        p += 2;
        if (*p == 'l') {
            ++p;
        } else if (*p == 'r') {
            which = right_hand;
            ++p;
        } else {
            both_hands = true;
        }
    } else if ((p[0] == 'l' || p[0] == 'r') && p[1] == 'h') {
        which = p[0] == 'l' ? left_hand : right_hand;
        p += 2;
    } else {
        return false;
    }
    finger_kind kind = plain_keys;
    if (*p == 's') {
        kind = shifted_keys;
        ++p;
    } else if (*p == 'j') {
        kind = kana_keys;
        ++p;
    }
    if (*p != '\0') return false;

    if (finger == 0) {
        for (int f = 0; f < 4; ++f) groups[f] = &finger_groups[kind][which][f];
    } else if (both_hands) {
        groups[0] = &finger_groups[kind][left_hand][finger - 1];
        groups[1] = &finger_groups[kind][right_hand][finger - 1];
    } else {
        groups[0] = &finger_groups[kind][which][finger - 1];
    }
    return true;
}

// BS, TAB, CR and the space first, then the printable ASCII and, on the JIS keyboard, the
// half-width kana, each in byte order. The 101-key keyboard has no return key or kana to drill.
const char* whole_keyboard(drill_keyboard keyboard) {
    static const std::string jis = [] {
        std::string s = "\b\t\r ";
        for (int b = 0x21; b <= 0x7E; ++b) s += static_cast<char>(b);
        for (int b = 0xA1; b <= 0xDF; ++b) s += static_cast<char>(b);
        return s;
    }();
    static const std::string us = [] {
        std::string s = "\b\t ";
        for (int b = 0x21; b <= 0x7E; ++b) s += static_cast<char>(b);
        return s;
    }();
    return keyboard == keyboard_101 ? us.c_str() : jis.c_str();
}

// The finger and hand codes in the order the usage text lists them: hands, then each finger of
// both hands, of the left and of the right; plain keys, then with SHIFT, then kana.
void add_finger_code_meanings(std::vector<group_code_meaning>* list) {
    static const char* const finger_names[4] = {localized_mark("index"), localized_mark("middle"),
                                                 localized_mark("ring"), localized_mark("little")};
    static const char* const kind_suffixes[3] = {"", "s", "j"};
    static const char* const kind_words[3] = {"", localized_mark(", SHIFT"), localized_mark(", kana")};
    for (int kind = 0; kind < 3; ++kind) {
        const std::string suffix = kind_suffixes[kind];
        const std::string words = kind_words[kind];
        // An empty text is no key of the catalogue (it names the catalogue's header).
        const char* shown_words = kind == 0 ? "" : localized(kind_words[kind]);
        list->push_back({"lh" + suffix, "left hand" + words, localized_format("left hand%s", shown_words)});
        list->push_back({"rh" + suffix, "right hand" + words, localized_format("right hand%s", shown_words)});
        for (int finger = 1; finger <= 4; ++finger) {
            const std::string digit = std::to_string(finger);
            const std::string name = finger_names[finger - 1];
            const char* shown_name = localized(finger_names[finger - 1]);
            list->push_back({"d" + digit + suffix, "both " + name + " fingers" + words,
                             localized_format("both %s fingers%s", shown_name, shown_words)});
            list->push_back({"d" + digit + "l" + suffix, "left " + name + " finger" + words,
                             localized_format("left %s finger%s", shown_name, shown_words)});
            list->push_back({"d" + digit + "r" + suffix, "right " + name + " finger" + words,
                             localized_format("right %s finger%s", shown_name, shown_words)});
        }
    }
}

char* join_groups(const key_group* const groups[4], drill_keyboard keyboard) {
    const char* parts[4] = {};
    for (int i = 0; i < 4 && groups[i]; ++i) parts[i] = keys_of(groups[i], keyboard);
    return join_strings(parts[0] ? parts[0] : "", parts[1], parts[2], parts[3], nullptr);
}

}  // namespace

char* group_characters(const char* code, drill_keyboard keyboard) {
    if (std::strcmp(code, "-101") == 0) return nullptr;
    for (const vocabulary_entry& entry : vocabulary)
        if (std::strcmp(code, entry.code) == 0) return join_groups(entry.groups, keyboard);
    const key_group* groups[4] = {};
    if (finger_code_groups(code, groups)) return join_groups(groups, keyboard);
    if (std::strcmp(code, whole_keyboard_code) == 0) return join_strings(whole_keyboard(keyboard), nullptr);
    return join_strings(default_characters, nullptr);
}

bool is_group_code(const char* code) {
    for (const vocabulary_entry& entry : vocabulary)
        if (std::strcmp(code, entry.code) == 0) return true;
    const key_group* groups[4] = {};
    weak_kind kind;
    return finger_code_groups(code, groups) || std::strcmp(code, whole_keyboard_code) == 0 ||
           weak_code_kind(code, &kind);
}

std::vector<group_code_meaning> group_code_meanings() {
    std::vector<group_code_meaning> list;
    for (const vocabulary_entry& entry : vocabulary) list.push_back({entry.code, entry.meaning, localized(entry.meaning)});
    add_finger_code_meanings(&list);
    list.push_back({whole_keyboard_code, "the whole keyboard", localized("the whole keyboard")});
    return list;
}
