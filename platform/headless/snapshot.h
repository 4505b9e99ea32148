// Snapshots of the screen for the headless back end: NAME.png (as a person sees it), NAME.txt
// (the text plane as UTF-8), NAME.attr (the text colours) and NAME.plane (the graphics plane);
// NAME-keyboard.png, the keyboard picture, when it is asked for.
#pragma once

#include <string>

#include "platform/keys/keyboard_picture.h"
#include "platform/machine/machine.h"

// Creates the folder and its parents when missing. False with the cause when that fails or
// the folder cannot be written.
bool make_snapshot_folder(const std::string& folder, std::string* error);

// Writes the four files of the machine's screen as it is now. Each goes to a temporary name first
// and is renamed into place, NAME.plane last, so a reader that sees NAME.plane sees all four whole.
bool write_snapshot(const machine_planes& m, const std::string& folder, const std::string& name, std::string* error);

// Writes NAME-keyboard.png, the keyboard picture of the view (keyboard_picture.h), through a
// temporary name like the others.
bool write_keyboard_snapshot(const keyboard_view& view, const std::string& folder, const std::string& name,
                             std::string* error);

// The contents of NAME.txt and NAME.attr.
std::string text_plane_as_utf8(const machine_planes& m);
std::string text_attributes_as_letters(const machine_planes& m);
