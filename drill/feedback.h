// The praise and reproach boxes that answer a judged question on row 12, one or the other at a
// time. The romaji program answers its words with the same boxes and words.
#pragma once

#include <cstdint>
#include <string>

struct feedback_box {
    int top, left, bottom, right;
};

// What stands on row 12, and the words in use: a run of right answers keeps its praise word and
// a run of wrong ones its reproach word, each drawn anew only when its box is.
struct feedback_state {
    int16_t praise_shown;
    int16_t reproach_shown;       // also: the question is to be asked again
    int16_t boxes_erased;         // something took the feedback box away; the next draws it anew
    const char* praise_word;
    const char* reproach_word;
    feedback_box box;
};

// The praise box with its word, taking the place of a reproach box.
void show_praise(feedback_state* feedback);

// The reproach box with its word and then the answer typed, taking the place of a praise box.
// The box is as wide as the word and two columns for each answer character.
void show_reproach(feedback_state* feedback, const std::string& answer);

// Erases the praise box (praise) or the reproach box and the text in it.
void erase_feedback_box(const feedback_box& box, bool praise);
