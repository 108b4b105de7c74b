// X11Present.h: sends rectangles of a window's pixels to an X display without waiting for
// its answer, and tells whether the display has sent events. SDL's own window-surface update ends every call with a round trip to the
// display (XSync); a frame that changed one cell would spend more time in that wait than in
// drawing. The pixels are copied into the request (XPutImage), so the next frame may draw
// into them at once; the display works through the requests in order.
//   Only for a window on X whose surface is in the display's own 32-bit format, and only
//   through the libX11 that SDL has already loaded; elsewhere `For` gives nullptr and the
//   caller keeps SDL's update.
#pragma once

#include <memory>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace platform {

class X11Present {
public:
    static std::unique_ptr<X11Present> For(SDL_Window* window);
    ~X11Present();
    X11Present(const X11Present&) = delete;
    X11Present& operator=(const X11Present&) = delete;

    // Sends these rectangles of the window's surface; false when they could not be sent
    // (the surface no longer matches), and nothing was.
    bool Send(SDL_Surface* surface, const std::vector<SDL_Rect>& rects);
    // Whether the display has sent anything not yet read (one look at the connection, which
    // SDL's event pump would make along with much else).
    bool EventsWaiting();

private:
    struct Impl;
    explicit X11Present(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
