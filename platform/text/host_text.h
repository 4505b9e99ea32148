// Text between the screen and the host. The screen's text is code page 932, as DOS names its
// files; this host names its files, and passes its command lines, in UTF-8. A file name typed on
// the screen is turned into the host's form when it leaves for the host, and a host's name or
// word into the screen's form to be shown there.
#pragma once

#include <string>
#include <string_view>

// The text in UTF-8: ASCII as it is, each code page 932 character as its UTF-8 form. A byte
// that begins no character of code page 932 is kept as it is, so a name still names the file it
// named before.
std::string host_text_of_screen_text(std::string_view text);

// The text as the screen shows it: ASCII as it is, each UTF-8 character as its code page 932
// bytes; a control byte, a character code page 932 lacks, or a byte of no whole UTF-8
// character, as '?'.
std::string screen_text_of_host_text(std::string_view text);
