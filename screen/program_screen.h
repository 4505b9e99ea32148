// The screen both programs work on, set up the same way by each, and the screen DOS gets back.
#pragma once

// Clears the screen and sets the graphics mode with text over it, the text cursor hidden.
void set_up_program_screen();

// Clears the screen, shows the text cursor and goes back to the text mode.
void restore_dos_screen();
