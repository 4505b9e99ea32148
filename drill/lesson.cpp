// Turning the lesson words of the command line into section pools and the character pool.
#include "drill/lesson.h"

#include <cstdlib>
#include <cstring>

#include "drill/key_groups.h"

char* merge_characters(const char* first, const char* second) {
    size_t first_length = std::strlen(first);
    size_t added = 0;
    for (const char* c = second; *c; ++c)
        if (!std::strchr(first, *c)) ++added;
    char* merged = static_cast<char*>(std::malloc(first_length + added + 1));
    if (!merged) return nullptr;
    std::memcpy(merged, first, first_length);
    char* end = merged + first_length;
    for (const char* c = second; *c; ++c)
        if (!std::strchr(first, *c)) *end++ = *c;
    *end = '\0';
    return merged;
}

int compare_characters(const void* a, const void* b) {
    uint8_t x = *static_cast<const uint8_t*>(a);
    uint8_t y = *static_cast<const uint8_t*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

bool is_option_word(const std::string& word) {
    return word == "-file" || word == "-time" || word == "-101";
}

namespace {

bool ends_lesson(const std::vector<std::string>& words, size_t i) {
    return i >= words.size() || is_option_word(words[i]);
}

// Adds the characters of more that into lacks; into stays as it was when memory runs out.
void merge_into(std::string* into, const char* more) {
    char* merged = merge_characters(into->c_str(), more);
    if (!merged) return;
    into->assign(merged);
    std::free(merged);
}

// The weights of the weak characters on the line, by byte; 0 for the others.
using weak_weights = std::vector<double>;
constexpr size_t byte_values = 256;

// Merges the characters of code into section, taking the group string's memory back at once.
void merge_code(std::string* section, const std::string& code, drill_keyboard keyboard, const weak_sets* weak,
                weak_weights* weights) {
    weak_kind kind;
    if (weak && weak_code_kind(code, &kind)) {
        const weak_set& set = weak->sets[kind];
        merge_into(section, set.characters.c_str());
        for (size_t i = 0; i < set.characters.size() && i < set.weights.size(); ++i)
            (*weights)[static_cast<uint8_t>(set.characters[i])] = set.weights[i];
        return;
    }
    char* characters = group_characters(code.c_str(), keyboard);
    if (!characters) return;
    merge_into(section, characters);
    std::free(characters);
}

}  // namespace

bool lesson_names_weak_code(const std::vector<std::string>& words, weak_kind kind) {
    weak_kind named;
    for (size_t i = 1; !ends_lesson(words, i); ++i)
        if (weak_code_kind(words[i], &named) && named == kind) return true;
    return false;
}

lesson build_lesson(const std::vector<std::string>& words, drill_keyboard keyboard, const weak_sets* weak) {
    lesson built{};
    weak_weights weights(byte_values, 0.0);
    built.sections.emplace_back();
    if (words.size() > 1) merge_code(&built.sections.back(), words[1], keyboard, weak, &weights);
    for (size_t i = 2; !ends_lesson(words, i); ++i) {
        if (words[i] != "+") {
            merge_code(&built.sections.back(), words[i], keyboard, weak, &weights);
            continue;
        }
        if (ends_lesson(words, i + 1)) break;
        ++i;
        built.sections.emplace_back();
        merge_code(&built.sections.back(), words[i], keyboard, weak, &weights);
    }
    for (std::string& section : built.sections)
        if (section.empty()) section = default_characters;
    built.length = static_cast<int>(built.sections.size());

    // The pool holds what the sections hold; merging them gives the same characters as merging
    // every code of the line.
    for (const std::string& section : built.sections) merge_into(&built.pool, section.c_str());
    std::qsort(built.pool.data(), built.pool.size(), 1, compare_characters);
    built.tallies.assign(built.pool.size(), tally{0, 0});

    // The other characters of a section with weak ones are asked as often as the weak are on
    // average: the weighting tells the weak apart, not the codes.
    double sum = 0;
    int weak_count = 0;
    for (double w : weights)
        if (w > 0) {
            sum += w;
            ++weak_count;
        }
    if (weak_count == 0) return built;
    for (char c : built.pool) {
        const double w = weights[static_cast<uint8_t>(c)];
        built.weights.push_back(w > 0 ? w : sum / weak_count);
    }
    return built;
}

namespace {

// The menu hands its romaji and free-line items on as lessons when their own start failed; they
// drill the default set, as they always have.
bool is_menu_fallback(const std::string& word) { return word == "romaji_typing" || word == "special_option"; }

}  // namespace

size_t first_unknown_code(const std::vector<std::string>& words) {
    // Word 1 belongs to the lesson unless it is an option; the lesson ends at the first option.
    for (size_t i = 1; !ends_lesson(words, i); ++i)
        if (words[i] != "+" && !is_group_code(words[i].c_str()) && !is_menu_fallback(words[i])) return i;
    return 0;
}

int pool_index(const lesson& drill_lesson, uint8_t character) {
    const void* found = std::bsearch(&character, drill_lesson.pool.data(), drill_lesson.pool.size(), 1,
                                     compare_characters);
    if (!found) return -1;
    return static_cast<int>(static_cast<const char*>(found) - drill_lesson.pool.data());
}
