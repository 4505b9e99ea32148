// Kana codes and their Shift-JIS: hiragana, katakana and the long-vowel mark stand in Shift-JIS
// in the same order as in Unicode, so the conversion is arithmetic on three runs.
#include "romaji/kana.h"

namespace {

constexpr char16_t small_a = 0x3041;           // ぁ, the first hiragana
constexpr char16_t hiragana_n = 0x3093;        // ん, the last hiragana in Shift-JIS
constexpr char16_t katakana_small_a = 0x30A1;  // ァ
constexpr char16_t katakana_mi = 0x30DF;       // ミ, the last before Shift-JIS skips 0x7F
constexpr char16_t katakana_small_ke = 0x30F6; // ヶ, the last katakana
// 0x60: each katakana from ァ to ヶ lies this far above its hiragana, so ア (0x30A2) less 0x60 is あ
// (0x3042).
constexpr char16_t katakana_offset = katakana_small_a - small_a;

constexpr uint8_t hiragana_lead = 0x82, hiragana_first_trail = 0x9F;
constexpr uint8_t katakana_lead = 0x83, katakana_first_trail = 0x40, katakana_after_gap = 0x80;
constexpr uint8_t long_vowel_lead = 0x81, long_vowel_trail = 0x5B;

char16_t kana_of_pair(uint8_t lead, uint8_t trail) {
    // The last trail taken is 0x9F + 0x52 = 0xF1, which is ん. The bytes 0x82 0xA0 give 0x3041 + 1,
    // あ.
    if (lead == hiragana_lead && trail >= hiragana_first_trail && trail <= hiragana_first_trail + (hiragana_n - small_a))
        return static_cast<char16_t>(small_a + (trail - hiragana_first_trail));
    if (lead == katakana_lead && trail >= katakana_first_trail && trail <= 0x7E)
        return static_cast<char16_t>(katakana_small_a + (trail - katakana_first_trail));
    // The second katakana run carries on after ミ: trail 0x80 gives ム (0x30E0) and 0x96 gives ヶ.
    // Trail 0x7F falls between the two runs and ends up as 0.
    if (lead == katakana_lead && trail >= katakana_after_gap &&
        trail <= katakana_after_gap + (katakana_small_ke - katakana_mi - 1))
        return static_cast<char16_t>(katakana_mi + 1 + (trail - katakana_after_gap));
    if (lead == long_vowel_lead && trail == long_vowel_trail) return long_vowel_mark;
    return 0;
}

bool is_lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

// Gives one entry per character, not per byte, so an index into the result counts characters of
// the reading. An empty text gives an empty result.
kana_text kana_of_shift_jis(const char* text) {
    kana_text kana;
    for (const char* c = text; *c; ++c) {
        uint8_t lead = static_cast<uint8_t>(*c);
        // A lead byte right before the terminator has no trail; testing c[1] keeps the loop from
        // stepping over the end of the text. It then counts as one unknown character.
        if (is_lead_byte(lead) && c[1]) {
            // The ++ consumes the trail byte as well, whether or not the pair is a kana; otherwise
            // the trail would be read as a character of its own.
            kana.push_back(kana_of_pair(lead, static_cast<uint8_t>(*++c)));
        } else {
            kana.push_back(0);
        }
    }
    return kana;
}

// Writes exactly two bytes and no terminator, so a caller that wants a C string must supply the
// zero itself.
bool shift_jis_of_kana(char16_t kana, char out[2]) {
    uint8_t lead, trail;
    if (kana >= small_a && kana <= hiragana_n) {
        lead = hiragana_lead;
        trail = static_cast<uint8_t>(hiragana_first_trail + (kana - small_a));
    } else if (kana >= katakana_small_a && kana <= katakana_mi) {
        lead = katakana_lead;
        trail = static_cast<uint8_t>(katakana_first_trail + (kana - katakana_small_a));
    } else if (kana > katakana_mi && kana <= katakana_small_ke) {
        lead = katakana_lead;
        trail = static_cast<uint8_t>(katakana_after_gap + (kana - katakana_mi - 1));
    } else if (kana == long_vowel_mark) {
        lead = long_vowel_lead;
        trail = long_vowel_trail;
    } else {
        return false;
    }
    out[0] = static_cast<char>(lead);
    out[1] = static_cast<char>(trail);
    return true;
}

bool is_katakana(char16_t kana) { return kana >= katakana_small_a && kana <= katakana_small_ke; }

// ー (0x30FC) lies above ヶ and so stays as it is. ヴ becomes 0x3094, one past ん, a code for which
// shift_jis_of_kana returns false.
char16_t hiragana_of(char16_t kana) {
    return is_katakana(kana) ? static_cast<char16_t>(kana - katakana_offset) : kana;
}
