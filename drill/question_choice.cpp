// Choosing the characters of a question: mostly at random, and at regular turns the character
// of the section that has been asked least.
#include <cstdint>

#include "drill/drill_run.h"
#include "screen/screen.h"

namespace {

// The platform's generator as DOS compilers had it: 0 to 32767, seeded once from the clock.
uint32_t random_state = 0;
bool random_seeded = false;

int next_random() {
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int>((random_state >> 16) & 0x7FFF);
}

uint8_t least_asked(const drill_run* run, const std::string& section) {
    const lesson& l = *run->drill_lesson;
    int64_t best = run->count;
    uint8_t choice = static_cast<uint8_t>(section[0]);
    for (char c : section) {
        int i = pool_index(l, static_cast<uint8_t>(c));
        if (i < 0) continue;
        int64_t asked = static_cast<int64_t>(l.tallies[i].correct) + l.tallies[i].wrong;
        if (asked < best) {
            best = asked;
            choice = static_cast<uint8_t>(c);
        }
    }
    return choice;
}

// A character of the section drawn with the lesson's weights: a weak drill asks its weakest
// most. Every character keeps its least-asked turns besides.
uint8_t weighted_choice(const lesson& l, const std::string& section) {
    double total = 0;
    for (char c : section) total += l.weights[static_cast<size_t>(pool_index(l, static_cast<uint8_t>(c)))];
    constexpr int random_span = 0x8000;
    double point = total * (random_index(random_span) + 0.5) / random_span;
    for (char c : section) {
        point -= l.weights[static_cast<size_t>(pool_index(l, static_cast<uint8_t>(c)))];
        if (point < 0) return static_cast<uint8_t>(c);
    }
    return static_cast<uint8_t>(section.back());
}

}  // namespace

int random_index(int n) {
    if (!random_seeded) {
        random_state = static_cast<uint32_t>(clock_seconds());
        random_seeded = true;
    }
    int r = next_random();
    return n > 0 ? r % n : 0;
}

void choose_question(drill_run* run) {
    const lesson& l = *run->drill_lesson;
    run->question.assign(static_cast<size_t>(l.length), '\0');
    for (int k = 0; k < l.length; ++k) {
        const std::string& section = l.sections[k];
        int64_t size = static_cast<int64_t>(section.size());
        int64_t r = run->count % (4 * size);
        if (r >= 3 * size && r <= 3 * size + size / 3)
            run->question[k] = static_cast<char>(least_asked(run, section));
        else if (!l.weights.empty())
            run->question[k] = static_cast<char>(weighted_choice(l, section));
        else
            run->question[k] = section[random_index(static_cast<int>(size))];
    }
}
