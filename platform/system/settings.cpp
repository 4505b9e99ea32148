#include "platform/system/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/reader_language.h"
#include "platform/text/shown_text.h"

namespace {

platform_settings loaded{display_automatic, "", ".", false, 0, 0, false, host_layout_us, keyboard_picture_by_default,
                         false, false, terminal_graphics_auto, false, false};

const char* value_of(const char* name) { return std::getenv(name); }

// Set to something: a display, a folder or a driver set to nothing names none.
bool is_set(const char* name) {
    const char* value = value_of(name);
    return value && *value;
}

std::string refusal(const char* name, const char* value, const char* what) {
    // The value may hold anything, escape sequences too: it is shown harmless and cut short.
    return std::string(name) + "=" + shown_text(value, quoted_word_most) + ": " + platform_localized(what);
}

template <typename choice>
struct named {
    const char* name;
    choice value;
};

// A setting that names one of a few choices: unset or empty gives the first.
template <typename choice, size_t n>
bool read_choice(const char* variable, const named<choice> (&choices)[n], const char* what, choice* out,
                 std::string* error) {
    const char* value = value_of(variable);
    *out = choices[0].value;
    if (!value || !*value) return true;
    for (const named<choice>& c : choices)
        if (std::strcmp(value, c.name) == 0) {
            *out = c.value;
            return true;
        }
    *error = refusal(variable, value, what);
    return false;
}

bool read_display(platform_settings* s, std::string* error) {
    static const named<display_choice> displays[] = {{"", display_automatic},
                                                     {"headless", display_headless},
                                                     {"window", display_window},
                                                     {"terminal", display_terminal}};
    return read_choice("RUDATYPE_DISPLAY", displays, platform_localized_mark("unknown display; give headless, window or terminal"), &s->display,
                       error);
}

// A whole number of decimal digits from low to high, and nothing else: no sign, no blanks.
bool whole_number_in(const char* text, int64_t low, int64_t high, int64_t* value) {
    if (!*text) return false;
    int64_t n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (*p - '0');
        if (n > high) return false;  // stops before the sum could leave 64 bits
    }
    if (n < low) return false;
    *value = n;
    return true;
}

bool read_clock(platform_settings* s, std::string* error) {
    const char* value = value_of("RUDATYPE_CLOCK");
    // Empty is unset, as for every setting.
    s->clock_given = value && *value;
    s->clock_start = 0;
    if (!s->clock_given) return true;
    if (whole_number_in(value, 0, clock_limit, &s->clock_start)) return true;
    *error = refusal("RUDATYPE_CLOCK", value,
                     platform_localized_mark("not a whole number of seconds from 0 to 2^53; give the second since 1970 the clock starts at"));
    return false;
}

bool read_scale(platform_settings* s, std::string* error) {
    const char* value = value_of("RUDATYPE_SCALE");
    s->scale = 0;
    if (!value || !*value) return true;
    int64_t scale = 0;
    if (whole_number_in(value, 1, largest_scale, &scale)) {
        s->scale = static_cast<int>(scale);
        return true;
    }
    *error = refusal("RUDATYPE_SCALE", value, platform_localized_mark("not a whole number from 1 to 16; give the window's scale"));
    return false;
}

bool read_layout(platform_settings* s, std::string* error) {
    const char* value = value_of("RUDATYPE_KEYBOARD");
    s->layout_given = value && *value;
    s->layout = host_layout_us;
    if (!s->layout_given || parse_host_layout(value, &s->layout)) return true;
    *error = refusal("RUDATYPE_KEYBOARD", value, platform_localized_mark("unknown keyboard layout; give jis or us"));
    return false;
}

bool read_keyboard_picture(platform_settings* s, std::string* error) {
    static const named<keyboard_picture_choice> choices[] = {
        {"", keyboard_picture_by_default}, {"on", keyboard_picture_on}, {"off", keyboard_picture_off}};
    return read_choice("RUDATYPE_KEYBOARD_PICTURE", choices, platform_localized_mark("give on or off, to show the keyboard picture or not"),
                       &s->keyboard_picture, error);
}

bool read_terminal_graphics(platform_settings* s, std::string* error) {
    static const named<terminal_graphics_choice> choices[] = {{"auto", terminal_graphics_auto},
                                                              {"cells", terminal_graphics_cells},
                                                              {"sixel", terminal_graphics_sixel},
                                                              {"kitty", terminal_graphics_kitty}};
    return read_choice("RUDATYPE_TERMINAL_GRAPHICS", choices,
                       platform_localized_mark("unknown terminal graphics; give auto, cells, sixel or kitty"), &s->terminal_graphics, error);
}

bool starts_with(const char* text, const char* start) { return text && std::strncmp(text, start, std::strlen(start)) == 0; }

// The terminals known to draw the block characters themselves, sextants among them, whatever
// the font holds.
bool names_sextant_terminal() {
    const char* term = value_of("TERM");
    const char* program = value_of("TERM_PROGRAM");
    return starts_with(term, "xterm-kitty") || starts_with(term, "foot") || starts_with(term, "contour") ||
           starts_with(program, "WezTerm");
}

struct handed_name {
    handed_item item;
    const char* variable;
};

const handed_name handed_names[] = {
    {handed_backend, "RUDATYPE_HANDOVER_BACKEND"},   {handed_clock_offset, "RUDATYPE_HANDOVER_CLOCK_OFFSET"},
    {handed_window, "RUDATYPE_HANDOVER_WINDOW"},     {handed_terminal, "RUDATYPE_HANDOVER_TERMINAL"},
    {handed_script, "RUDATYPE_HANDOVER_KEYS"},       {handed_script_clock, "RUDATYPE_HANDOVER_CLOCK"},
    {handed_script_line, "RUDATYPE_HANDOVER_LINE"},  {handed_shell_messages, "RUDATYPE_HANDOVER_SHELL_MESSAGES"},
    {handed_script_kana_lock, "RUDATYPE_HANDOVER_KANA"}, {handed_statistics_failure, "RUDATYPE_HANDOVER_STATISTICS_FAILED"},
};

}  // namespace

bool read_platform_settings(platform_settings* s, std::string* error) {
    if (!read_display(s, error) || !read_clock(s, error) || !read_scale(s, error) || !read_layout(s, error) ||
        !read_terminal_graphics(s, error) || !read_keyboard_picture(s, error))
        return false;
    const char* colour_term = value_of("COLORTERM");
    s->true_colour = colour_term && (std::strcmp(colour_term, "truecolor") == 0 || std::strcmp(colour_term, "24bit") == 0);
    s->terminal_has_sextants = names_sextant_terminal();
    const char* keys = value_of("RUDATYPE_KEYS");
    s->keys_path = keys ? keys : "";
    s->snapshot_folder = is_set("RUDATYPE_SNAPSHOTS") ? value_of("RUDATYPE_SNAPSHOTS") : ".";
    s->video_driver_named = is_set("SDL_VIDEODRIVER");
    s->display_available = is_set("DISPLAY") || is_set("WAYLAND_DISPLAY") || s->video_driver_named;
    return true;
}

void load_platform_settings() {
    std::string error;
    if (read_platform_settings(&loaded, &error)) return;
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
}

const platform_settings& current_settings() { return loaded; }

const char* handed_variable(handed_item item) {
    for (const handed_name& h : handed_names)
        if (h.item == item) return h.variable;
    return "RUDATYPE_HANDOVER";
}

std::optional<std::string> take_handed(handed_item item) {
    const char* value = std::getenv(handed_variable(item));
    if (!value) return std::nullopt;
    std::string taken = value;
    unsetenv(handed_variable(item));
    return taken;
}

void hand_on(handed_item item, const std::string& value) { setenv(handed_variable(item), value.c_str(), 1); }

void withdraw_handed(handed_item item) { unsetenv(handed_variable(item)); }
