// The spelling table. The first spelling of each entry is the one the guide shows until the
// learner types another: Hepburn for the plain sounds, what input methods take for the rest.
#include "romaji/spelling_table.h"

#include <string>

// Entries are one or two kana long, in hiragana apart from the long vowel mark, and are compared
// code by code, so katakana finds nothing. find_spelling returns the first match: a second entry
// for the same kana would never be reached, and further spellings belong in the existing entry.
// Two ways of typing are not listed because they depend on what follows: the single n for ん, and
// the doubled consonant for っ. The two functions at the end give the rules for those.
const kana_spelling spelling_table[] = {
    // The vowels and the small vowels.
    {u"あ", {"a"}}, {u"い", {"i", "yi"}}, {u"う", {"u", "wu", "whu"}}, {u"え", {"e"}}, {u"お", {"o"}},
    {u"ぁ", {"xa", "la"}}, {u"ぃ", {"xi", "li", "xyi", "lyi"}}, {u"ぅ", {"xu", "lu"}},
    {u"ぇ", {"xe", "le", "xye", "lye"}}, {u"ぉ", {"xo", "lo"}},

    // The plain rows.
    {u"か", {"ka", "ca"}}, {u"き", {"ki"}}, {u"く", {"ku", "cu", "qu"}}, {u"け", {"ke"}}, {u"こ", {"ko", "co"}},
    {u"さ", {"sa"}}, {u"し", {"shi", "si", "ci"}}, {u"す", {"su"}}, {u"せ", {"se", "ce"}}, {u"そ", {"so"}},
    {u"た", {"ta"}}, {u"ち", {"chi", "ti"}}, {u"つ", {"tsu", "tu"}}, {u"て", {"te"}}, {u"と", {"to"}},
    {u"な", {"na"}}, {u"に", {"ni"}}, {u"ぬ", {"nu"}}, {u"ね", {"ne"}}, {u"の", {"no"}},
    {u"は", {"ha"}}, {u"ひ", {"hi"}}, {u"ふ", {"fu", "hu"}}, {u"へ", {"he"}}, {u"ほ", {"ho"}},
    {u"ま", {"ma"}}, {u"み", {"mi"}}, {u"む", {"mu"}}, {u"め", {"me"}}, {u"も", {"mo"}},
    {u"や", {"ya"}}, {u"ゆ", {"yu"}}, {u"よ", {"yo"}},
    {u"ら", {"ra"}}, {u"り", {"ri"}}, {u"る", {"ru"}}, {u"れ", {"re"}}, {u"ろ", {"ro"}},
    {u"わ", {"wa"}}, {u"ゐ", {"wyi"}}, {u"ゑ", {"wye"}}, {u"を", {"wo"}}, {u"ん", {"nn", "n'", "xn"}},

    // The voiced and half-voiced rows.
    {u"が", {"ga"}}, {u"ぎ", {"gi"}}, {u"ぐ", {"gu"}}, {u"げ", {"ge"}}, {u"ご", {"go"}},
    {u"ざ", {"za"}}, {u"じ", {"ji", "zi"}}, {u"ず", {"zu"}}, {u"ぜ", {"ze"}}, {u"ぞ", {"zo"}},
    {u"だ", {"da"}}, {u"ぢ", {"di"}}, {u"づ", {"du"}}, {u"で", {"de"}}, {u"ど", {"do"}},
    {u"ば", {"ba"}}, {u"び", {"bi"}}, {u"ぶ", {"bu"}}, {u"べ", {"be"}}, {u"ぼ", {"bo"}},
    {u"ぱ", {"pa"}}, {u"ぴ", {"pi"}}, {u"ぷ", {"pu"}}, {u"ぺ", {"pe"}}, {u"ぽ", {"po"}},
    {u"ゔ", {"vu"}},

    // The small kana of their own.
    {u"ゃ", {"xya", "lya"}}, {u"ゅ", {"xyu", "lyu"}}, {u"ょ", {"xyo", "lyo"}}, {u"ゎ", {"xwa", "lwa"}},
    {u"っ", {"xtu", "ltu", "xtsu", "ltsu"}}, {u"ゕ", {"xka", "lka"}}, {u"ゖ", {"xke", "lke"}},
    {u"ー", {"-"}},

    // The contracted sounds.
    {u"きゃ", {"kya"}}, {u"きぃ", {"kyi"}}, {u"きゅ", {"kyu"}}, {u"きぇ", {"kye"}}, {u"きょ", {"kyo"}},
    {u"ぎゃ", {"gya"}}, {u"ぎぃ", {"gyi"}}, {u"ぎゅ", {"gyu"}}, {u"ぎぇ", {"gye"}}, {u"ぎょ", {"gyo"}},
    {u"しゃ", {"sha", "sya"}}, {u"しぃ", {"syi"}}, {u"しゅ", {"shu", "syu"}}, {u"しぇ", {"she", "sye"}},
    {u"しょ", {"sho", "syo"}},
    {u"じゃ", {"ja", "zya", "jya"}}, {u"じぃ", {"zyi", "jyi"}}, {u"じゅ", {"ju", "zyu", "jyu"}},
    {u"じぇ", {"je", "zye", "jye"}}, {u"じょ", {"jo", "zyo", "jyo"}},
    {u"ちゃ", {"cha", "tya", "cya"}}, {u"ちぃ", {"tyi", "cyi"}}, {u"ちゅ", {"chu", "tyu", "cyu"}},
    {u"ちぇ", {"che", "tye", "cye"}}, {u"ちょ", {"cho", "tyo", "cyo"}},
    {u"ぢゃ", {"dya"}}, {u"ぢぃ", {"dyi"}}, {u"ぢゅ", {"dyu"}}, {u"ぢぇ", {"dye"}}, {u"ぢょ", {"dyo"}},
    {u"にゃ", {"nya"}}, {u"にぃ", {"nyi"}}, {u"にゅ", {"nyu"}}, {u"にぇ", {"nye"}}, {u"にょ", {"nyo"}},
    {u"ひゃ", {"hya"}}, {u"ひぃ", {"hyi"}}, {u"ひゅ", {"hyu"}}, {u"ひぇ", {"hye"}}, {u"ひょ", {"hyo"}},
    {u"びゃ", {"bya"}}, {u"びぃ", {"byi"}}, {u"びゅ", {"byu"}}, {u"びぇ", {"bye"}}, {u"びょ", {"byo"}},
    {u"ぴゃ", {"pya"}}, {u"ぴぃ", {"pyi"}}, {u"ぴゅ", {"pyu"}}, {u"ぴぇ", {"pye"}}, {u"ぴょ", {"pyo"}},
    {u"みゃ", {"mya"}}, {u"みぃ", {"myi"}}, {u"みゅ", {"myu"}}, {u"みぇ", {"mye"}}, {u"みょ", {"myo"}},
    {u"りゃ", {"rya"}}, {u"りぃ", {"ryi"}}, {u"りゅ", {"ryu"}}, {u"りぇ", {"rye"}}, {u"りょ", {"ryo"}},

    // The foreign sounds.
    {u"ふぁ", {"fa", "fwa", "hwa"}}, {u"ふぃ", {"fi", "fwi", "fyi", "hwi"}}, {u"ふぇ", {"fe", "fwe", "fye", "hwe"}},
    {u"ふぉ", {"fo", "fwo", "hwo"}}, {u"ふぅ", {"fwu"}}, {u"ふゃ", {"fya"}}, {u"ふゅ", {"fyu", "hwyu"}}, {u"ふょ", {"fyo"}},
    // "ti" and "di" are ち and ぢ in every input method, never てぃ and でぃ.
    {u"てゃ", {"tha"}}, {u"てぃ", {"thi"}}, {u"てゅ", {"thu"}}, {u"てぇ", {"the"}}, {u"てょ", {"tho"}},
    {u"でゃ", {"dha"}}, {u"でぃ", {"dhi"}}, {u"でゅ", {"dhu"}}, {u"でぇ", {"dhe"}}, {u"でょ", {"dho"}},
    {u"とぁ", {"twa"}}, {u"とぃ", {"twi"}}, {u"とぅ", {"twu"}}, {u"とぇ", {"twe"}}, {u"とぉ", {"two"}},
    {u"どぁ", {"dwa"}}, {u"どぃ", {"dwi"}}, {u"どぅ", {"dwu"}}, {u"どぇ", {"dwe"}}, {u"どぉ", {"dwo"}},
    {u"ゔぁ", {"va"}}, {u"ゔぃ", {"vi", "vyi"}}, {u"ゔぇ", {"ve", "vye"}}, {u"ゔぉ", {"vo"}},
    {u"ゔゃ", {"vya"}}, {u"ゔゅ", {"vyu"}}, {u"ゔょ", {"vyo"}},
    {u"うぁ", {"wha"}}, {u"うぃ", {"wi", "whi"}}, {u"うぇ", {"we", "whe"}}, {u"うぉ", {"who"}},
    {u"いぇ", {"ye"}},
    {u"つぁ", {"tsa"}}, {u"つぃ", {"tsi"}}, {u"つぇ", {"tse"}}, {u"つぉ", {"tso"}},
    {u"くぁ", {"kwa", "qa", "qwa"}}, {u"くぃ", {"qi", "qwi"}}, {u"くぅ", {"qwu"}}, {u"くぇ", {"qe", "qwe"}},
    {u"くぉ", {"qo", "qwo"}}, {u"くゃ", {"qya"}}, {u"くゅ", {"qyu"}}, {u"くょ", {"qyo"}},
    {u"ぐぁ", {"gwa"}}, {u"ぐぃ", {"gwi"}}, {u"ぐぅ", {"gwu"}}, {u"ぐぇ", {"gwe"}}, {u"ぐぉ", {"gwo"}},
    {u"すぁ", {"swa"}}, {u"すぃ", {"swi"}}, {u"すぅ", {"swu"}}, {u"すぇ", {"swe"}}, {u"すぉ", {"swo"}},
    {u"ずぃ", {"zwi"}},
};

// Counted from the initialiser above, so it follows by itself when an entry is added or removed.
const int spelling_table_size = sizeof spelling_table / sizeof spelling_table[0];

namespace {

// Counts char16_t units up to the terminating zero. Every kana in the table is one unit, so きゃ
// gives 2. The text must be terminated, as the table's literals are.
size_t kana_length(const char16_t* kana) {
    size_t n = 0;
    while (kana[n]) ++n;
    return n;
}

// Lower case only, as the table's spellings are written. y is not a vowel here, so each caller has
// to decide about it for itself.
bool is_vowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

}  // namespace

// Finds an entry of exactly this length, never a longer or shorter one: for きゃ, length 2 gives the
// entry with kya and length 1 the one with ki, so the caller chooses how many kana to try
// together. Only length units of kana are read, and it need not be terminated. The result points
// into the table and is not to be freed.
const kana_spelling* find_spelling(const char16_t* kana, size_t length) {
    for (const kana_spelling& entry : spelling_table) {
        // Checked before comparing, as compare reads length units from both sides and could run
        // past the end of a shorter entry.
        if (kana_length(entry.kana) != length) continue;
        if (std::char_traits<char16_t>::compare(entry.kana, kana, length) == 0) return &entry;
    }
    // No entry has these kana as a whole; a length of 0 also ends here, since no entry is empty.
    return nullptr;
}

// Tells whether ん may be typed as one n before a spelling that starts with this letter. Before a
// vowel or y the n would read as the start of another kana, na for な or nya for にゃ, and before n
// the pair would read as nn, itself a spelling of ん. So かんき can be kanki, but かんい needs kanni or
// kan'i. Signs such as the hyphen of ー and capitals give false.
bool single_n_may_precede(char first_letter) {
    return first_letter >= 'a' && first_letter <= 'z' && !is_vowel(first_letter) && first_letter != 'n' &&
           first_letter != 'y';
}

// Tells whether っ may be typed by doubling the first letter of the next spelling, as the second k
// in gakki for がっき. A doubled vowel is two vowel kana, and nn is ん, so these are refused and っ
// needs a spelling of its own there, such as xtu. Unlike the rule for the single n, y is allowed:
// yya reads as っや.
bool doubles_for_small_tsu(char first_letter) {
    return first_letter >= 'a' && first_letter <= 'z' && !is_vowel(first_letter) && first_letter != 'n';
}
