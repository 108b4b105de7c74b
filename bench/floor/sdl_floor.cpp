// sdl_floor.cpp: the least an SDL2 program in a window can cost, as a yardstick for the
// window benchmark on whatever machine it runs: a 540 by 960 window with SDL's software
// renderer that sleeps in SDL_WaitEvent, redraws the whole window (a background and a 10 by
// 10 grid) on a button press or release and when exposed, and ignores pointer moves and its
// arguments. It prints the window benchmark's two lines once its first picture is out.
#include <SDL.h>

#include <cstdio>

namespace {

void redraw(SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 245, 242, 235, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, 60, 90, 160, 255);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            SDL_Rect cell{50 + 44 * col, 200 + 44 * row, 40, 40};
            SDL_RenderFillRect(r, &cell);
        }
    SDL_RenderPresent(r);
}

}  // namespace

int main(int, char**) {
    // The window's own X framebuffer, not one SDL would back with a GL context (on a machine
    // without a GPU driver that is a software rasteriser of 50 MiB and a dozen threads).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("SDL floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    redraw(r);
    std::printf("window: first picture\nwindow: picture settled\n");
    std::fflush(stdout);
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) break;
        if (e.type == SDL_QUIT) break;
        bool button = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
        bool exposed = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED;
        if (button || exposed) redraw(r);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
