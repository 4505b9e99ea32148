// The first screen of the romaji program: the courses with their number of words, one of them
// highlighted; ↑ and ↓ move the highlight, RETURN starts the course, ESC goes back to the menu.
// The dictionary the words come from is named at the foot of the screen.
#pragma once

#include "romaji/courses.h"
#include "romaji/romaji_run.h"

constexpr int back_to_menu = -1;

// The title, the courses with their words, the keys, the practice time if there is one, and the
// dictionary's credit.
void draw_course_screen(const course_words& words, const romaji_options& options);

// The course chosen, or back_to_menu. Courses without words cannot be chosen. The screen is
// cleared before it returns.
int choose_course(const course_words& words, const romaji_options& options);
