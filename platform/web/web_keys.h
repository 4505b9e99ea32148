// The browser's key names (KeyboardEvent.code, which names the key's place on the keyboard) as
// the USB HID usages that the host key tables of platform/keys/host_keys.h take.
#pragma once

// Tells the page every host key the programs take (web_declare_key of web_page.h).
void declare_web_keys();
