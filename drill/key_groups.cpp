// The key groups of both keyboards and the vocabulary of group codes built from them. Half-width
// kana are written literally; the compiler stores them as their single Shift-JIS bytes.
#include "drill/key_groups.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/strings.h"

int16_t us_layout = 0;

void use_101_key_layout() { us_layout = 1; }

const char default_characters[] = "qwertyuiopasdfghjklzxcvbnm1234567890";

namespace {

// A key group; us is null where the 101-key keyboard has the same keys as the JIS one.
struct key_group {
    const char* jis;
    const char* us;
};

const char* keys_of(const key_group* group) {
    return us_layout && group->us ? group->us : group->jis;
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
};

const vocabulary_entry vocabulary[] = {
    {"a", {&letters_row3, &letters_row2, &letters_row1}},
    {"a1", {&letters_row1}},
    {"a2", {&letters_row2}},
    {"a3", {&letters_row3}},
    {"as", {&capitals_row3, &capitals_row2, &capitals_row1}},
    {"a1s", {&capitals_row1}},
    {"a2s", {&capitals_row2}},
    {"a3s", {&capitals_row3}},
    {"c", {&digits}},
    {"us", {&shifted_digit_row, &shifted_digit_row_extra}},
    {"k", {&kana_all}},
    {"k1", {&kana_row1}},
    {"k2", {&kana_row2}},
    {"k3", {&kana_row3}},
    {"k4", {&kana_row4}},
    {"jssc", {&small_kana}},
    {"r1", {&letters_row1, &symbols_row1}},
    {"r2", {&letters_row2, &symbols_row2}},
    {"r3", {&letters_row3, &symbols_row3}},
    {"r4", {&digits, &symbols_row4}},
    {"r1si", {&letters_row1, &capitals_row1, &symbols_row1, &shifted_symbols_row1}},
    {"r2si", {&letters_row2, &capitals_row2, &symbols_row2, &shifted_symbols_row2}},
    {"r3si", {&letters_row3, &capitals_row3, &symbols_row3, &shifted_symbols_row3}},
    {"r4si", {&digits, &symbols_row4, &shifted_digit_row}},
    {"got1", {&gojuon[0]}},
    {"got2", {&gojuon[1]}},
    {"got3", {&gojuon[2]}},
    {"got4", {&gojuon[3]}},
    {"got5", {&gojuon[4]}},
    {"got6", {&gojuon[5]}},
    {"got7", {&gojuon[6]}},
    {"got8", {&gojuon[7]}},
    {"got9", {&gojuon[8]}},
    {"got10", {&gojuon[9]}},
    {"goy1", {&gojuon[10]}},
    {"goy2", {&gojuon[11]}},
    {"goy3", {&gojuon[12]}},
    {"goy4", {&gojuon[13]}},
    {"goy5", {&gojuon[14]}},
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
const char* whole_keyboard() {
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
    return us_layout ? us.c_str() : jis.c_str();
}

char* join_groups(const key_group* const groups[4]) {
    const char* parts[4] = {};
    for (int i = 0; i < 4 && groups[i]; ++i) parts[i] = keys_of(groups[i]);
    return join_strings(parts[0] ? parts[0] : "", parts[1], parts[2], parts[3], nullptr);
}

}  // namespace

char* group_characters(const char* code) {
    if (std::strcmp(code, "-101") == 0) {
        use_101_key_layout();
        return nullptr;
    }
    for (const vocabulary_entry& entry : vocabulary)
        if (std::strcmp(code, entry.code) == 0) return join_groups(entry.groups);
    const key_group* groups[4] = {};
    if (finger_code_groups(code, groups)) return join_groups(groups);
    if (std::strcmp(code, "kbrd") == 0) return join_strings(whole_keyboard(), nullptr);
    return join_strings(default_characters, nullptr);
}
