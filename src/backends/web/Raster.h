// Raster.h: draws the engine's draw lists into 8-bit RGBA pixels (the order a canvas's image
// data takes), only inside the damaged rectangles: "draw this list, with this damage". Every
// command is drawn pixel for pixel at the size it is shown, so a rectangle redrawn alone gets
// exactly the pixels a whole redraw would. Pictures come through the game's own PNG decoder
// (Resources), text through the bundled fonts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DrawList.h"

namespace platform {
class Resources;
}

namespace platform::web {

class StbFonts;

class Raster {
public:
    Raster(const Resources& resources, StbFonts& fonts) : res_(resources), fonts_(fonts) {}

    // Redraws `damage` of `list` (all of it when full, or when the size changed: the pixels
    // are then made anew). Returns the rectangles drawn.
    std::vector<engine::PixelRect> Draw(const engine::DrawList& list, const engine::Damage& damage);
    int width() const { return w_; }
    int height() const { return h_; }
    // w * h * 4 bytes, R G B A, top row first.
    const std::vector<uint8_t>& pixels() const { return px_; }
    // Drops cached pictures not drawn for a while (call once a frame).
    void EndFrame();

private:
    struct Picture {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;  // straight alpha
        uint64_t used = 0;
        int version = 0;
    };
    void region(const engine::DrawList& list, const engine::PixelRect& clip);
    void execute(const engine::DrawCommand& c, const engine::PixelRect& clip);
    void fill(const engine::PixelRect& r, engine::Rgba8 c, const engine::PixelRect& clip);
    void shape(const engine::DrawCommand& c, const engine::PixelRect& area);
    void picture(const Picture& p, const engine::DrawCommand& c, bool tinted, const engine::PixelRect& area);
    void rotated(const engine::DrawCommand& c, const Picture* p, bool tinted, const engine::PixelRect& area);
    const Picture* sprite(const std::string& key);
    const Picture* raw(const engine::DrawCommand& c);
    const Picture& scaled(const std::string& key, const Picture& source, int w, int h);
    void blendPixel(uint8_t* d, int r, int g, int b, int a) const;

    const Resources& res_;
    StbFonts& fonts_;
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
    uint64_t frame_ = 0;
    std::map<std::string, Picture> sprites_;
    std::map<std::string, bool> missing_;
    std::map<std::tuple<std::string, int, int>, Picture> sized_;
    std::map<const void*, Picture> raws_;
    Picture placeholder_;
};

}  // namespace platform::web
