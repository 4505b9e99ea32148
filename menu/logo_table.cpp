#include "menu/welcome_panel.h"

// Placeholder shapes until the letters are drawn.
namespace {
const screen_point r_outer[] = {{60, 40}, {180, 40}, {150, 290}, {70, 290}};
const screen_point r_inner[] = {{80, 50}, {165, 50}, {140, 280}, {80, 280}};
}  // namespace

const logo_letter logo_letters[logo_letter_count] = {
    {r_outer, 4, r_inner, 4}, {r_outer, 4, r_inner, 4}, {r_outer, 4, r_inner, 4}, {r_outer, 4, r_inner, 4}};
