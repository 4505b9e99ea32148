// How the history names an answer character: apart from the rest of the drill's history, so
// that the menu's group codes (through the weak drill's) need no more of the drill than this.
#pragma once

#include <cstdint>
#include <string>

// The display form of an answer character, as the history names a key typed instead: the arrow
// keys as the reproach shows them, "" for a control character that has no form.
std::string typed_form(uint8_t character);
