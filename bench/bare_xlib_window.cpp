// The floor of the window benchmarks: a bare Xlib program that does only what a display must do
// for a key that changes one row of text. The screen (640 x 400 shown at twice its size, 1280 x
// 800) lives in a server pixmap; at every key press one text row (16 pixels high, 32 shown)
// changes in client memory, is put into the pixmap with one XPutImage, and reaches the window with
// one XCopyArea. No toolkit, no texture, no whole-frame upload.
//
//   bare_xlib_window    shows a frame per key until the window is closed or the server goes
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

constexpr int screen_width = 640, screen_height = 400, scale = 2, row_height = 16, cell_width = 8;
constexpr int window_width = screen_width * scale, window_height = screen_height * scale;
constexpr int shown_row_height = row_height * scale;
constexpr int rows = screen_height / row_height, columns = screen_width / cell_width;
constexpr unsigned long background = 0x000080, inverted = 0xFFFFFF;

struct bare_window {
    Display* x = nullptr;
    Window window = 0;
    Pixmap screen = 0;
    GC gc = nullptr;
    XImage* row = nullptr;  // one text row as shown, in client memory
};

bool open(bare_window& w) {
    w.x = XOpenDisplay(nullptr);
    if (!w.x) return false;
    const int s = DefaultScreen(w.x);
    if (DefaultDepth(w.x, s) != 24) return false;
    w.window = XCreateSimpleWindow(w.x, RootWindow(w.x, s), 0, 0, window_width, window_height, 0, 0, background);
    XStoreName(w.x, w.window, "bare Xlib");
    XSelectInput(w.x, w.window, KeyPressMask | ExposureMask | StructureNotifyMask);
    w.screen = XCreatePixmap(w.x, w.window, window_width, window_height, 24);
    w.gc = XCreateGC(w.x, w.screen, 0, nullptr);
    XSetForeground(w.x, w.gc, background);
    XFillRectangle(w.x, w.screen, w.gc, 0, 0, window_width, window_height);
    auto* pixels = static_cast<char*>(std::malloc(static_cast<size_t>(window_width) * shown_row_height * 4));
    if (!pixels) return false;
    w.row = XCreateImage(w.x, DefaultVisual(w.x, s), 24, ZPixmap, 0, pixels, window_width, shown_row_height, 32, 0);
    for (int y = 0; y < shown_row_height; ++y)
        for (int x = 0; x < window_width; ++x) XPutPixel(w.row, x, y, background);
    XMapWindow(w.x, w.window);
    XFlush(w.x);
    return true;
}

void show_all(bare_window& w) { XCopyArea(w.x, w.screen, w.window, w.gc, 0, 0, window_width, window_height, 0, 0); }

// The n-th key press inverts the n-th character cell, in the row it falls in; that row alone goes
// to the server and to the window.
void change_a_cell(bare_window& w, int n) {
    const int row = n / columns % rows, x0 = n % columns * cell_width * scale;
    for (int y = 0; y < shown_row_height; ++y)
        for (int x = x0; x < x0 + cell_width * scale; ++x) XPutPixel(w.row, x, y, XGetPixel(w.row, x, y) ^ inverted);
    const int top = row * shown_row_height;
    XPutImage(w.x, w.screen, w.gc, w.row, 0, 0, 0, top, window_width, shown_row_height);
    XCopyArea(w.x, w.screen, w.window, w.gc, 0, top, window_width, shown_row_height, 0, top);
    XFlush(w.x);
}

}  // namespace

int main() {
    bare_window w;
    if (!open(w)) return 1;
    for (int n = 0;;) {
        XEvent event;
        if (XNextEvent(w.x, &event) != 0) break;
        if (event.type == Expose && event.xexpose.count == 0) {
            show_all(w);
            XFlush(w.x);
        } else if (event.type == KeyPress) {
            change_a_cell(w, n++);
        } else if (event.type == DestroyNotify) {
            break;
        }
    }
    XCloseDisplay(w.x);
    return 0;
}
