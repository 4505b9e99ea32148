#include "platform/window/display/display_output.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "platform/window/display/display_smooth.h"

namespace {

// Whether the keyboard picture lies under the screen, and whether the learner forced a scale:
// the window then takes whole scales alone, whatever size it is given.
bool keyboard_shown = false;
bool whole_scales_only = false;

window_layout place_screen(int width, int height) {
    return lay_out_window(width, height, keyboard_shown, 0, !whole_scales_only);
}

// The rectangle of rows of the keyboard picture in the window.
SDL_Rect keyboard_rectangle(const window_layout& at, int first_row, int rows) {
    return {at.picture_left, at.picture_top + first_row * at.picture_scale, picture_columns_shown(at),
            rows * at.picture_scale};
}

// Rows of the picture at scale 1 into pixels at the scale, pitch_words apart.
void scale_rows(const uint32_t* picture, int rows, int scale, uint32_t* to, int pitch_words) {
    for (int row = 0; row < rows; ++row) {
        const uint32_t* from = picture + size_t(row) * keyboard_picture_width;
        uint32_t* line = to + size_t(row) * scale * pitch_words;
        for (int x = 0; x < keyboard_picture_width; ++x)
            for (int k = 0; k < scale; ++k) line[x * scale + k] = from[x];
        for (int copy = 1; copy < scale; ++copy)
            std::copy(line, line + keyboard_picture_width * scale, line + size_t(copy) * pitch_words);
    }
}

SDL_Rect band_rectangle(const window_layout& at, int first_band, int bands) {
    const int band_height = cell_height_px * at.screen_scale;
    return {at.screen_left, at.screen_top + first_band * band_height, screen_columns_shown(at), bands * band_height};
}

struct output_state {
    SDL_Window* window;
    window_layout at;
    bool window_changed;  // the black around the screen and the picture is to be drawn again

    // A smooth scale: the screen composed at its own size, from which the window's rows are
    // taken, and the axes of both pictures (they are as wide as each other).
    std::vector<uint32_t> screen_at_one;
    smooth_axis columns, screen_rows, picture_rows;

    // X11: the connection, the window, one band's pixels with the image that sends them, and
    // the picture of the whole screen that the X server keeps for us.
    Display* x;
    Window x_window;
    GC gc;
    Visual* visual;
    int depth;
    std::vector<uint32_t> band_pixels;
    XImage* band_image;
    Pixmap screen_picture;

    // Any other video driver: the window surface, or a surface of 0x00RRGGBB words of our own
    // beside it when the window's pixels have another format.
    SDL_Surface* composed;
    bool composed_is_ours;
};

output_state output;

// --- X11 -------------------------------------------------------------------------------------

// The window's pixels are 0x00RRGGBB words, as the bands are composed, on every usual X server;
// any other visual goes through SDL, which converts.
bool x_takes_words(Display* x, const XWindowAttributes& attributes) {
    const Visual* v = attributes.visual;
    if (attributes.depth != 24 || v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(x, &count);
    bool words = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == 24) words = formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    return words;
}

void free_band_image() {
    if (!output.band_image) return;
    output.band_image->data = nullptr;  // the pixels are the vector's
    XDestroyImage(output.band_image);
    output.band_image = nullptr;
}

// A smooth scale sends the window's rows this many at a time.
constexpr int smooth_chunk_rows = 64;

// The axes of a smooth layout, and the screen at its own size to take its rows from.
void prepare_smooth() {
    if (!output.at.smooth) return;
    output.columns = make_smooth_axis(screen_width_px, output.at.screen_columns);
    output.screen_rows = make_smooth_axis(screen_height_px, output.at.screen_rows);
    output.picture_rows = make_smooth_axis(keyboard_picture_height, std::max(output.at.picture_rows, 1));
    output.screen_at_one.assign(size_t(screen_width_px) * screen_height_px, 0);
}

// Composes the bands marked changed into the screen at its own size; gives the runs.
int compose_at_one(display_screen& screen, bool blink_visible, band_run runs[text_rows]) {
    const screen_area area{output.screen_at_one.data(), screen_width_px, 1};
    return compose_changed_bands(screen, blink_visible, area, runs);
}

// The window's rows of the screen that a run of bands touches.
void screen_rows_of(const band_run& run, int* first, int* count) {
    shown_span(output.screen_rows, run.first * cell_height_px, run.count * cell_height_px, first, count);
}

// The band's image and the screen's picture at the scale of the moment.
bool make_band_image() {
    free_band_image();
    if (output.screen_picture) XFreePixmap(output.x, output.screen_picture);
    const int width = screen_columns_shown(output.at);
    const int height = output.at.smooth ? smooth_chunk_rows : cell_height_px * output.at.screen_scale;
    output.screen_picture = XCreatePixmap(output.x, output.x_window, static_cast<unsigned>(width),
                                          static_cast<unsigned>(screen_rows_shown(output.at)),
                                          static_cast<unsigned>(output.depth));
    output.band_pixels.assign(size_t(width) * height, 0);
    output.band_image = XCreateImage(output.x, output.visual, static_cast<unsigned>(output.depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(output.band_pixels.data()), static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 32, width * 4);
    if (!output.band_image) return false;
    // The words are in this processor's order; Xlib reorders them for a server of the other.
    const uint32_t one = 1;
    output.band_image->byte_order = *reinterpret_cast<const uint8_t*>(&one) == 1 ? LSBFirst : MSBFirst;
    return true;
}

bool open_x_output() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(output.window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* x = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, info.info.x11.window, &attributes) || !x_takes_words(x, attributes)) return false;
    output.x = x;
    output.x_window = info.info.x11.window;
    output.visual = attributes.visual;
    output.depth = attributes.depth;
    // Copies from the screen's picture, which is never covered, need no exposure events.
    XGCValues values{};
    values.graphics_exposures = False;
    output.gc = XCreateGC(x, output.x_window, GCGraphicsExposures, &values);
    XSetForeground(x, output.gc, BlackPixel(x, DefaultScreen(x)));
    return output.gc && make_band_image();
}

void fill_black(const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0)
        XFillRectangle(output.x, output.x_window, output.gc, r.x, r.y, static_cast<unsigned>(r.w),
                       static_cast<unsigned>(r.h));
}

// Black everywhere but the screen and the keyboard picture: above, beside each, below.
void fill_around(const window_layout& at) {
    int width = 0, height = 0;
    SDL_GetWindowSize(output.window, &width, &height);
    const int picture_bottom = at.picture_top + picture_rows_shown(at);
    fill_black({0, 0, width, at.screen_top});
    fill_black({0, at.screen_top, at.screen_left, screen_rows_shown(at)});
    const int screen_right = at.screen_left + screen_columns_shown(at);
    fill_black({screen_right, at.screen_top, width - screen_right, screen_rows_shown(at)});
    fill_black({0, at.picture_top, at.picture_left, picture_rows_shown(at)});
    const int picture_right = at.picture_left + picture_columns_shown(at);
    fill_black({picture_right, at.picture_top, width - picture_right, picture_rows_shown(at)});
    fill_black({0, picture_bottom, width, height - picture_bottom});
}

// Rows of a picture at its own size (source_pitch words a row), smoothed into the band's image a
// chunk at a time, each sent to the drawable with its top-left at x, y + its first row; only the
// window columns from first_column, column_count of them (-1: all).
void x_put_smooth_rows(const uint32_t* source, int source_pitch, const smooth_axis& rows, int first, int count,
                       Drawable to, int x, int y, int first_column = 0, int column_count = -1) {
    const int width = screen_columns_shown(output.at);
    if (column_count < 0) column_count = width - first_column;
    for (int done = 0; done < count; done += smooth_chunk_rows) {
        const int chunk = std::min(smooth_chunk_rows, count - done);
        smooth_rows(source, source_pitch, output.columns, rows, first + done, chunk, output.band_pixels.data(), width,
                    first_column, column_count);
        XPutImage(output.x, to, output.gc, output.band_image, first_column, 0, x + first_column, y + first + done,
                  static_cast<unsigned>(column_count), static_cast<unsigned>(chunk));
    }
}

// As x_show_changes, at a smooth scale: the window's rows and columns that the changed bands'
// changed columns touch, a copy for each run.
void x_show_smooth_changes(display_screen& screen, bool blink_visible) {
    const window_layout at = output.at;
    if (output.window_changed) fill_around(at);
    band_run runs[text_rows];
    const int count = compose_at_one(screen, blink_visible, runs);
    SDL_Rect copies[text_rows];
    int copy_count = 0;
    for (int i = 0; i < count; ++i) {
        int first = 0, rows = 0, first_column = 0, columns = 0;
        screen_rows_of(runs[i], &first, &rows);
        shown_span(output.columns, runs[i].left, runs[i].right - runs[i].left, &first_column, &columns);
        if (rows == 0 || columns == 0) continue;
        x_put_smooth_rows(output.screen_at_one.data(), screen_width_px, output.screen_rows, first, rows,
                          output.screen_picture, 0, 0, first_column, columns);
        copies[copy_count++] = {first_column, first, columns, rows};
    }
    if (output.window_changed) copies[0] = {0, 0, at.screen_columns, at.screen_rows}, copy_count = 1;
    for (int i = 0; i < copy_count; ++i) {
        const SDL_Rect& r = copies[i];
        XCopyArea(output.x, output.screen_picture, output.x_window, output.gc, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h), at.screen_left + r.x, at.screen_top + r.y);
    }
    XFlush(output.x);
}

// The run's columns of the screen's picture into the window.
void x_copy_run(const window_layout& at, const band_run& run) {
    const SDL_Rect r = band_rectangle(at, run.first, run.count);
    const int left = run.left * at.screen_scale;
    XCopyArea(output.x, output.screen_picture, output.x_window, output.gc, left,
              run.first * cell_height_px * at.screen_scale, static_cast<unsigned>((run.right - run.left) * at.screen_scale),
              static_cast<unsigned>(r.h), r.x + left, r.y);
}

// The bands that changed go into the screen's picture in the X server, then the window gets them
// from there, a copy for each run of them, all sent together after the last band: it never shows
// part of a frame. Only the columns that changed are composed, sent and copied: a right answer
// changes the question's cell at the top and the praise ten bands below it, a few hundredths of
// the screen, which the X server would otherwise take and copy whole.
void x_show_changes(display_screen& screen, bool blink_visible) {
    const window_layout at = output.at;
    if (at.smooth) {
        x_show_smooth_changes(screen, blink_visible);
        return;
    }
    if (output.window_changed) fill_around(at);
    band_run runs[text_rows];
    const int count = take_changed_bands(screen, runs);
    const screen_area band_area{output.band_pixels.data(), screen_columns_shown(at), at.screen_scale};
    const int band_height = cell_height_px * at.screen_scale;
    for (int i = 0; i < count; ++i) {
        const int left = runs[i].left * at.screen_scale, width = (runs[i].right - runs[i].left) * at.screen_scale;
        for (int band = runs[i].first; band < runs[i].first + runs[i].count; ++band) {
            compose_band(screen, band, blink_visible, band_area, runs[i].left, runs[i].right);
            XPutImage(output.x, output.screen_picture, output.gc, output.band_image, left, 0, left, band * band_height,
                      static_cast<unsigned>(width), static_cast<unsigned>(band_height));
        }
    }
    if (output.window_changed)
        x_copy_run(at, {0, text_rows, 0, screen_width_px});
    else
        for (int i = 0; i < count; ++i) x_copy_run(at, runs[i]);
    XFlush(output.x);
}

// --- SDL's window surface ------------------------------------------------------------------

// The bands are composed straight into the window's surface when its pixels are 0x00RRGGBB
// words and it holds the whole layout. A window that a window manager keeps smaller than the
// layout (or a scale forced past the window) gets a surface of the layout's size beside it,
// from which only what the window shows is copied: nothing is ever written past its pixels.
bool take_window_surface() {
    if (output.composed_is_ours) SDL_FreeSurface(output.composed);
    output.composed = nullptr;
    output.composed_is_ours = false;
    SDL_Surface* surface = SDL_GetWindowSurface(output.window);
    if (!surface) return false;
    const int width_needed = output.at.screen_left + layout_width(output.at);
    const int height_needed = output.at.screen_top + layout_height(output.at);
    const bool holds_layout = surface->w >= width_needed && surface->h >= height_needed;
    output.composed = surface;
    output.composed_is_ours = surface->format->format != SDL_PIXELFORMAT_RGB888 || !holds_layout;
    if (output.composed_is_ours)
        output.composed = SDL_CreateRGBSurfaceWithFormat(0, std::max(surface->w, width_needed),
                                                         std::max(surface->h, height_needed), 32,
                                                         SDL_PIXELFORMAT_RGB888);
    if (!output.composed) return false;
    SDL_FillRect(output.composed, nullptr, 0);
    return true;
}

// The part of r that lies on the window's surface; false when none does.
bool clip_to_surface(const SDL_Surface* surface, SDL_Rect* r) {
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(r, &whole, &inside)) return false;
    *r = inside;
    return true;
}

// The window's rows from first, count of them, of a picture at a smooth scale, into the
// composed surface with the picture's top-left at x, y; gives their rectangle.
SDL_Rect surface_smooth_rows(const uint32_t* source, int source_pitch, const smooth_axis& rows, int first, int count,
                             int x, int y) {
    SDL_Surface* c = output.composed;
    const int pitch_words = c->pitch / 4;
    smooth_rows(source, source_pitch, output.columns, rows, first, count,
                static_cast<uint32_t*>(c->pixels) + size_t(y + first) * pitch_words + x, pitch_words);
    return {x, y + first, output.at.screen_columns, count};
}

// The changed rectangles of the frame composed in c put on the window: copied into the
// window's surface when c is one of its own, the whole window after a change of the window.
void present_surface_rects(SDL_Surface* c, SDL_Surface* window_surface, SDL_Rect* rects, int shown) {
    if (c != window_surface) {
        if (output.window_changed) SDL_BlitSurface(c, nullptr, window_surface, nullptr);
        for (int i = 0; i < shown && !output.window_changed; ++i) {
            SDL_Rect place = rects[i];
            SDL_BlitSurface(c, &rects[i], window_surface, &place);
        }
    }
    if (output.window_changed)
        SDL_UpdateWindowSurface(output.window);
    else if (shown > 0)
        SDL_UpdateWindowSurfaceRects(output.window, rects, shown);
}

void surface_show_changes(display_screen& screen, bool blink_visible) {
    SDL_Surface* window_surface = SDL_GetWindowSurface(output.window);
    if (!window_surface || !output.composed) return;
    SDL_Surface* c = output.composed;
    const int pitch_words = c->pitch / 4;
    if (output.at.smooth) {
        band_run runs[text_rows];
        const int count = compose_at_one(screen, blink_visible, runs);
        SDL_Rect rects[text_rows];
        int shown = 0;
        for (int i = 0; i < count; ++i) {
            int first = 0, rows = 0;
            screen_rows_of(runs[i], &first, &rows);
            rects[shown] = surface_smooth_rows(output.screen_at_one.data(), screen_width_px, output.screen_rows, first,
                                               rows, output.at.screen_left, output.at.screen_top);
            if (rows > 0 && clip_to_surface(window_surface, &rects[shown])) ++shown;
        }
        present_surface_rects(c, window_surface, rects, shown);
        return;
    }
    const screen_area area{static_cast<uint32_t*>(c->pixels) + size_t(output.at.screen_top) * pitch_words +
                               output.at.screen_left,
                           pitch_words, output.at.screen_scale};
    band_run runs[text_rows];
    const int count = compose_changed_bands(screen, blink_visible, area, runs);
    SDL_Rect rects[text_rows];
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        rects[shown] = band_rectangle(output.at, runs[i].first, runs[i].count);
        if (clip_to_surface(window_surface, &rects[shown])) ++shown;
    }
    present_surface_rects(c, window_surface, rects, shown);
}

void x_show_keyboard(display_keyboard& keyboard) {
    if (output.at.smooth) {
        for (int strip = 0; strip < keyboard_strips; ++strip) {
            if (!keyboard.strip_changed[strip]) continue;
            int first = 0, rows = 0;
            shown_span(output.picture_rows, strip_first_row(strip), strip_row_count(strip), &first, &rows);
            x_put_smooth_rows(keyboard.pixels.data(), keyboard_picture_width, output.picture_rows, first, rows,
                              output.x_window, output.at.picture_left, output.at.picture_top);
            keyboard.strip_changed[strip] = false;
        }
        XFlush(output.x);
        return;
    }
    // The band's image, as wide as the screen, holds a strip at the picture's scale, which is
    // never more than the screen's.
    const int pitch_words = screen_columns_shown(output.at);
    for (int strip = 0; strip < keyboard_strips; ++strip) {
        if (!keyboard.strip_changed[strip]) continue;
        const int rows = strip_row_count(strip);
        scale_rows(&keyboard.pixels[size_t(strip_first_row(strip)) * keyboard_picture_width], rows,
                   output.at.picture_scale, output.band_pixels.data(), pitch_words);
        const SDL_Rect r = keyboard_rectangle(output.at, strip_first_row(strip), rows);
        XPutImage(output.x, output.x_window, output.gc, output.band_image, 0, 0, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h));
        keyboard.strip_changed[strip] = false;
    }
    XFlush(output.x);
}

void surface_show_keyboard(display_keyboard& keyboard) {
    SDL_Surface* window_surface = SDL_GetWindowSurface(output.window);
    if (!window_surface || !output.composed) return;
    SDL_Surface* c = output.composed;
    const int pitch_words = c->pitch / 4;
    SDL_Rect rects[keyboard_strips];
    int count = 0;
    for (int strip = 0; strip < keyboard_strips; ++strip) {
        if (!keyboard.strip_changed[strip]) continue;
        SDL_Rect r;
        if (output.at.smooth) {
            int first = 0, rows = 0;
            shown_span(output.picture_rows, strip_first_row(strip), strip_row_count(strip), &first, &rows);
            r = surface_smooth_rows(keyboard.pixels.data(), keyboard_picture_width, output.picture_rows, first, rows,
                                    output.at.picture_left, output.at.picture_top);
        } else {
            r = keyboard_rectangle(output.at, strip_first_row(strip), strip_row_count(strip));
            scale_rows(&keyboard.pixels[size_t(strip_first_row(strip)) * keyboard_picture_width],
                       strip_row_count(strip), output.at.picture_scale,
                       static_cast<uint32_t*>(c->pixels) + size_t(r.y) * pitch_words + r.x, pitch_words);
        }
        keyboard.strip_changed[strip] = false;
        SDL_Rect on_window = r;
        if (!clip_to_surface(window_surface, &on_window)) continue;
        if (c != window_surface) {
            SDL_Rect place = on_window;
            SDL_BlitSurface(c, &on_window, window_surface, &place);
        }
        rects[count++] = on_window;
    }
    if (count > 0) SDL_UpdateWindowSurfaceRects(output.window, rects, count);
}

}  // namespace

bool open_output(SDL_Window* window, bool keyboard_picture_shown, int forced_screen_scale, std::string* why) {
    output.window = window;
    keyboard_shown = keyboard_picture_shown;
    whole_scales_only = forced_screen_scale > 0;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    output.at = place_screen(width, height);
    prepare_smooth();
    output.window_changed = true;
    if (open_x_output() || take_window_surface()) return true;
    *why = std::string("SDL gives the window no pixels: ") + SDL_GetError();
    return false;
}

int output_event_descriptor() { return output.x ? ConnectionNumber(output.x) : -1; }

void output_window_changed(display_screen& screen) {
    int width = 0, height = 0;
    SDL_GetWindowSize(output.window, &width, &height);
    const window_layout was = output.at;
    output.at = place_screen(width, height);
    output.window_changed = true;
    // The screen's picture in the X server outlives a window that was covered; only a new scale
    // needs a new one. SDL's window surface is taken anew each time, at once: the keyboard
    // picture, sent again before the next frame, goes onto the surface of the new layout, and
    // nothing is written through a surface that SDL freed when the window changed size.
    if (output.at.screen_columns == was.screen_columns && output.at.smooth == was.smooth && output.x) return;
    prepare_smooth();
    if (output.x) make_band_image();
    if (!output.x) take_window_surface();
    // Whole: columns a frame still coming marked would leave the rest of the new picture unmade.
    mark_every_band(screen);
}

void show_changes(display_screen& screen, bool blink_visible) {
    if (output.x)
        x_show_changes(screen, blink_visible);
    else
        surface_show_changes(screen, blink_visible);
    output.window_changed = false;
}

void show_keyboard(display_keyboard& keyboard) {
    if (output.x)
        x_show_keyboard(keyboard);
    else
        surface_show_keyboard(keyboard);
}
