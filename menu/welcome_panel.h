// The opening panel: the RUDA logo, the product title and a notice, for about eight seconds.
#pragma once

#include "screen/screen.h"

// The logo's letters, each one filled polygon drawn twice: the outer copy in magenta, then the
// inner copy in blue lying inside it, so every letter keeps a magenta rim.
struct logo_letter {
    const screen_point* outer;
    int outer_count;
    const screen_point* inner;
    int inner_count;
};

constexpr int logo_letter_count = 4;
extern const logo_letter logo_letters[logo_letter_count];

extern const char welcome_title[];
extern const char welcome_notice[];

// Shows the panel and clears the screen again.
void show_welcome_panel();
