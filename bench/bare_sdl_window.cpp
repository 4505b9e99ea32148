// The anchor of the window benchmarks: the plainest SDL2 program that shows a 640 x 400 screen
// the way a PC-98 emulator would, with the hints the display program takes. A 640 x 400
// streaming texture shown at twice its size in a 1280 x 800 window; at every key press a cell of
// the screen changes and the whole texture is uploaded, the window cleared, the texture copied
// (stretched) and presented.
//
//   bare_sdl_window                 shows a frame per key until the window is closed
//   bare_sdl_window --replace FD    at the first key press, replaces itself with
//   bare_sdl_window --replaced FD   which opens a new window, shows its first frame and writes
//                                   a byte to FD: a program handing over to another by closing
//                                   its window and opening a new one
//
// SDL wakes its own event wait with an event sent to the window on a second X connection. When
// the key that hands over comes, that event may reach the X server after the window is gone, and
// Xlib's default handler would end the program with a BadWindow before it replaces itself. The
// program passes over such errors instead: a window that went away is no failure here; any
// other error ends it as before.
#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int screen_width = 640, screen_height = 400, scale = 2, cell = 16;

XErrorHandler xlib_default_handler = nullptr;
// Installed before SDL starts, so that SDL's own handler, which passes errors on to the one it
// found, passes them here.
int tolerate_gone_windows(Display* x, XErrorEvent* error) {
    if (error->error_code == BadWindow) return 0;
    return xlib_default_handler ? xlib_default_handler(x, error) : 0;
}

struct bare_window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(screen_width * screen_height, 0x000080);
};

bool open(bare_window& w) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    xlib_default_handler = XSetErrorHandler(tolerate_gone_windows);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    w.window = SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_width * scale,
                                screen_height * scale, 0);
    if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (w.renderer)
        w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, screen_width,
                                      screen_height);
    return w.texture != nullptr;
}

void present(bare_window& w) {
    SDL_UpdateTexture(w.texture, nullptr, w.pixels.data(), screen_width * sizeof(uint32_t));
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
    SDL_RenderPresent(w.renderer);
}

// The n-th key press inverts the n-th cell of the screen.
void change_a_cell(bare_window& w, int n) {
    const int columns = screen_width / cell;
    const int x0 = (n % columns) * cell, y0 = (n / columns % (screen_height / cell)) * cell;
    for (int y = y0; y < y0 + cell; ++y)
        for (int x = x0; x < x0 + cell; ++x) w.pixels[y * screen_width + x] ^= 0xFFFFFF;
}

}  // namespace

int main(int argc, char** argv) {
    const bool replace = argc == 3 && std::strcmp(argv[1], "--replace") == 0;
    const bool replaced = argc == 3 && std::strcmp(argv[1], "--replaced") == 0;
    bare_window w;
    if (!open(w)) return 1;
    present(w);
    if (replaced) {
        const char done = 1;
        if (write(std::atoi(argv[2]), &done, 1) != 1) return 1;
    }
    for (int n = 0;;) {
        SDL_Event event;
        if (!SDL_WaitEvent(&event) || event.type == SDL_QUIT) break;
        if (event.type != SDL_KEYDOWN) continue;
        if (replace) {
            SDL_Quit();
            execl(argv[0], argv[0], "--replaced", argv[2], static_cast<char*>(nullptr));
            return 1;
        }
        change_a_cell(w, n++);
        present(w);
    }
    SDL_Quit();
    return 0;
}
