// X11Present.cpp: the window's pixels to the X display with XPutImage and XFlush.
//   1. For: the X window and display behind the SDL window, libX11's functions from the copy
//      SDL loaded, the visual's format checked against the surface's, one trial put
//   2. Send: an image header over the surface's pixels, one put per rectangle, one flush
//   3. EventsWaiting: what libX11 holds or the connection has ready, read without blocking
#include "backends/sdl/X11Present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "platform/Log.h"

namespace platform {

struct X11Present::Impl {
    using GetWindowAttributesFn = Status (*)(Display*, Window, XWindowAttributes*);
    using CreateGCFn = GC (*)(Display*, Drawable, unsigned long, XGCValues*);
    using FreeGCFn = int (*)(Display*, GC);
    using InitImageFn = Status (*)(XImage*);
    using PutImageFn = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    using FlushFn = int (*)(Display*);
    using SyncFn = int (*)(Display*, Bool);
    using EventsQueuedFn = int (*)(Display*, int);
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    using SetErrorHandlerFn = ErrorHandler (*)(ErrorHandler);

    void* lib = nullptr;
    GetWindowAttributesFn getWindowAttributes = nullptr;
    CreateGCFn createGC = nullptr;
    FreeGCFn freeGC = nullptr;
    InitImageFn initImage = nullptr;
    PutImageFn putImage = nullptr;
    FlushFn flush = nullptr;
    SyncFn sync = nullptr;
    EventsQueuedFn eventsQueued = nullptr;
    SetErrorHandlerFn setErrorHandler = nullptr;

    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int depth = 0;
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;

    ~Impl() {
        if (gc) freeGC(display, gc);
        if (lib) dlclose(lib);
    }

    template <class Fn>
    bool load(Fn& fn, const char* name) {
        fn = reinterpret_cast<Fn>(dlsym(lib, name));
        return fn != nullptr;
    }

    bool matches(const SDL_Surface* s) const {
        const SDL_PixelFormat* f = s ? s->format : nullptr;
        return f && f->BitsPerPixel == 32 && f->BytesPerPixel == 4 && f->Rmask == redMask && f->Gmask == greenMask &&
               f->Bmask == blueMask && s->pixels && s->w > 0 && s->h > 0;
    }

    void put(SDL_Surface* s, const std::vector<SDL_Rect>& rects) {
        XImage img{};
        img.width = s->w;
        img.height = s->h;
        img.format = ZPixmap;
        img.data = static_cast<char*>(s->pixels);
        img.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
        img.bitmap_unit = 32;
        img.bitmap_bit_order = img.byte_order;
        img.bitmap_pad = 32;
        img.depth = depth;
        img.bytes_per_line = s->pitch;
        img.bits_per_pixel = 32;
        img.red_mask = redMask;
        img.green_mask = greenMask;
        img.blue_mask = blueMask;
        if (!initImage(&img)) return;
        for (const SDL_Rect& r : rects) {
            SDL_Rect c;
            SDL_Rect all{0, 0, s->w, s->h};
            if (!SDL_IntersectRect(&r, &all, &c)) continue;
            putImage(display, window, gc, &img, c.x, c.y, c.x, c.y, static_cast<unsigned>(c.w),
                     static_cast<unsigned>(c.h));
        }
        flush(display);
    }
};

namespace {
bool gTrialFailed = false;
int noteTrialError(Display*, XErrorEvent*) {
    gTrialFailed = true;
    return 0;
}
}  // namespace

X11Present::X11Present(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Present::~X11Present() = default;

std::unique_ptr<X11Present> X11Present::For(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto impl = std::make_unique<Impl>();
    // Only the library already in the process: this path must never load anything new.
    impl->lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!impl->lib) return nullptr;
    Impl& x = *impl;
    if (!x.load(x.getWindowAttributes, "XGetWindowAttributes") || !x.load(x.createGC, "XCreateGC") ||
        !x.load(x.freeGC, "XFreeGC") || !x.load(x.initImage, "XInitImage") || !x.load(x.putImage, "XPutImage") ||
        !x.load(x.flush, "XFlush") || !x.load(x.sync, "XSync") ||
        !x.load(x.eventsQueued, "XEventsQueued") || !x.load(x.setErrorHandler, "XSetErrorHandler"))
        return nullptr;
    x.display = info.info.x11.display;
    x.window = info.info.x11.window;
    XWindowAttributes attrs;
    if (!x.display || !x.getWindowAttributes(x.display, x.window, &attrs) || !attrs.visual) return nullptr;
    x.depth = attrs.depth;
    x.redMask = attrs.visual->red_mask;
    x.greenMask = attrs.visual->green_mask;
    x.blueMask = attrs.visual->blue_mask;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!x.matches(surface)) return nullptr;
    x.gc = x.createGC(x.display, x.window, 0, nullptr);
    if (!x.gc) return nullptr;
    // One put of a pixel, answered before going on: X reports a mismatch as an error event,
    // and SDL's handler would end the process on one later.
    gTrialFailed = false;
    Impl::ErrorHandler previous = x.setErrorHandler(noteTrialError);
    x.put(surface, {SDL_Rect{0, 0, 1, 1}});
    x.sync(x.display, False);
    x.setErrorHandler(previous);
    if (gTrialFailed) {
        Log::warning("window: the display refused the window's pixels; using SDL's update");
        return nullptr;
    }
    return std::unique_ptr<X11Present>(new X11Present(std::move(impl)));
}

bool X11Present::Send(SDL_Surface* surface, const std::vector<SDL_Rect>& rects) {
    if (!impl_->matches(surface)) return false;
    impl_->put(surface, rects);
    return true;
}

bool X11Present::EventsWaiting() { return impl_->eventsQueued(impl_->display, QueuedAfterReading) > 0; }

}  // namespace platform
