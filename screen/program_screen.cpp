/*
 * Sets up and restores the screen; restoring clears first because text mode keeps both planes.
 */
#include "screen/program_screen.h"

#include "screen/screen.h"

void set_up_program_screen() {
    clear_screen(0);
    set_video_mode(graphics_and_text_mode);
    show_text_cursor(0);
}

void restore_dos_screen() {
    clear_screen(0);
    show_text_cursor(1);
    set_video_mode(text_only_mode);
}
