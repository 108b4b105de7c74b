// sdl_floor.cpp: the least an SDL2 program in a window can cost, as a yardstick for the
// window benchmarks on whatever machine they run: a 540 by 960 window (or --window WxH) with
// SDL's software renderer that sleeps in SDL_WaitEvent, redraws the whole window (a
// background and a 15 by 15 grid) on a button press or release and when exposed, and ignores
// pointer moves. It prints the window benchmark's two lines once its first picture is out.
// With --screenshot FILE it draws once into memory, writes a BMP and exits, with no display:
// the floor of a headless start.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kCells = 15;

void redraw(SDL_Renderer* r, int w, int h) {
    SDL_SetRenderDrawColor(r, 245, 242, 235, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, 60, 90, 160, 255);
    int side = (w < h ? w : h) * 9 / 10;
    int pitch = side / kCells;
    int x0 = (w - pitch * kCells) / 2, y0 = (h - pitch * kCells) / 2;
    for (int row = 0; row < kCells; ++row)
        for (int col = 0; col < kCells; ++col) {
            SDL_Rect cell{x0 + pitch * col, y0 + pitch * row, pitch - 4, pitch - 4};
            SDL_RenderFillRect(r, &cell);
        }
    SDL_RenderPresent(r);
}

int screenshot(const char* path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    redraw(r, w, h);
    int rc = SDL_SaveBMP(s, path) == 0 ? 0 : 1;
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 540, h = 960;
    const char* shot = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0 && std::sscanf(argv[i + 1], "%dx%d", &w, &h) != 2) return 2;
        if (std::strcmp(argv[i], "--screenshot") == 0) shot = argv[i + 1];
    }
    if (w <= 0 || h <= 0) return 2;
    if (shot) return screenshot(shot, w, h);
    // The window's own X framebuffer, not one SDL would back with a GL context (on a machine
    // without a GPU driver that is a software rasteriser of 50 MiB and a dozen threads).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("SDL floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    redraw(r, w, h);
    std::printf("window: first picture\nwindow: picture settled\n");
    std::fflush(stdout);
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) break;
        if (e.type == SDL_QUIT) break;
        bool button = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
        bool exposed = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED;
        if (button || exposed) redraw(r, w, h);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
