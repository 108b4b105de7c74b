// Raster.cpp: the pixel loops. Blending is straight alpha with the tint multiplied in first,
// over an opaque picture (the list's background is always opaque), as the desktop's software
// renderer blends.
#include "backends/web/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/web/StbFont.h"
#include "engine/ui/Widgets.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform::web {

using engine::DrawCommand;
using engine::DrawKind;
using engine::PixelRect;
using engine::Rgba8;

namespace {

// Turns a draw list into pixels, one damaged rectangle at a time. Draw settles the size and the
// rectangles, region finds the lowest command that still shows, and execute trims each command to
// its visible area before handing it to a loop for its kind. Those loops end in blendPixel or a
// plain opaque write, so finished pixels stay opaque. Sprites, run-time pictures and their scaled
// copies sit in maps stamped with the frame count that Draw raises. EndFrame drops old entries by
// that stamp, so it belongs after Draw, once no reference into the maps is in use.
inline int mul255(int a, int b) { return (a * b + 127) / 255; }

// Scaled copies of a run-time picture are named after the picture and its version (sprite
// names never start with a control character).
std::string rawKey(const DrawCommand& c) {
    // The address tells pictures apart and the version tells apart the contents one picture has
    // held, so a changed picture gets a new scaled copy. The old copy is no longer asked for and
    // ages out in EndFrame.
    std::string key(1, '\x01');
    key += std::to_string(reinterpret_cast<uintptr_t>(c.rawPixels));
    key += ':';
    key += std::to_string(c.version);
    return key;
}

// Where a picture of tw by th lands: the command's rectangle, or the centred part of it that
// keeps the picture's shape.
PixelRect placed(const DrawCommand& c, int tw, int th) {
    PixelRect d = c.dst;
    if (c.preserveAspect && tw > 0 && th > 0 && d.w() > 0 && d.h() > 0) {
        // The smaller ratio makes the whole picture fit. A 100 by 50 picture in a 200 by 200
        // rectangle gives min(2, 4) = 2, so it lands as 200 by 100, 50 pixels down from the top.
        const float s = std::min(static_cast<float>(d.w()) / tw, static_cast<float>(d.h()) / th);
        const int w = static_cast<int>(std::lround(tw * s)), h = static_cast<int>(std::lround(th * s));
        const int x = d.x0 + (d.w() - w) / 2, y = d.y0 + (d.h() - h) / 2;
        d = {x, y, x + w, y + h};
    }
    return d;
}

}  // namespace

// Source over an opaque pixel, with 127 added so the division rounds to nearest. Red 255 at alpha
// 128 over 0 gives (255 * 128 + 127) / 255 = 128. The result's alpha is written as 255 without
// being worked out, which holds only because region lays an opaque base first.
void Raster::blendPixel(uint8_t* d, int r, int g, int b, int a) const {
    if (a <= 0) return;
    if (a >= 255) {
        d[0] = static_cast<uint8_t>(r), d[1] = static_cast<uint8_t>(g), d[2] = static_cast<uint8_t>(b), d[3] = 255;
        return;
    }
    const int k = 255 - a;
    d[0] = static_cast<uint8_t>((r * a + d[0] * k + 127) / 255);
    d[1] = static_cast<uint8_t>((g * a + d[1] * k + 127) / 255);
    d[2] = static_cast<uint8_t>((b * a + d[2] * k + 127) / 255);
    d[3] = 255;
}

// Works in three steps: fit the pixel store to the list, choose the rectangles, redraw each from
// its base up. Damage rectangles may overlap, since each region starts again from an opaque base
// and so never blends a translucent command onto its own earlier result. The caller puts exactly
// the returned rectangles on screen.
std::vector<PixelRect> Raster::Draw(const engine::DrawList& list, const engine::Damage& damage) {
    // Raised before anything is looked up, so pictures used in this call carry the new stamp.
    ++frame_;
    std::vector<PixelRect> drawn;
    const bool resized = list.width != w_ || list.height != h_;
    if (resized) {
        w_ = std::max(0, list.width);
        h_ = std::max(0, list.height);
        // The new store is all clear, so the whole picture has to be drawn below whatever the
        // damage says; otherwise parts outside the damage would stay clear.
        px_.assign(static_cast<size_t>(w_) * h_ * 4, 0);
    }
    const PixelRect whole{0, 0, w_, h_};
    if (damage.full || resized) {
        drawn.push_back(whole);
    } else {
        for (const PixelRect& r : damage.rects)
            if (PixelRect c = r.intersect(whole); !c.empty()) drawn.push_back(c);
    }
    for (const PixelRect& r : drawn) region(list, r);
    return drawn;
}

void Raster::region(const engine::DrawList& list, const PixelRect& clip) {
    // An opaque plain fill over the whole region hides the background and all below it.
    size_t from = 0;
    bool covered = false;
    // Searches from the top command down, so the first match is the highest cover and the most
    // work is skipped. Uniting with the clip leaves the rectangle unchanged only when it already
    // contains the clip. Turned, part-filled, clipped or translucent fills may let something
    // through and don't count.
    for (size_t i = list.commands.size(); i-- > 0;) {
        const DrawCommand& c = list.commands[i];
        if (c.kind == DrawKind::Fill && c.color.a == 255 && c.angle == 0 && c.fill >= 1.0f && c.clip.empty() &&
            c.dst.unite(clip) == c.dst) {
            from = i;
            covered = true;
            break;
        }
    }
    if (!covered) {
        // The base has to be opaque whatever alpha the list gives, because blendPixel takes the
        // pixel below as opaque.
        Rgba8 bg = list.background;
        bg.a = 255;
        fill(clip, bg, clip);
    }
    for (size_t i = from; i < list.commands.size(); ++i)
        if (list.commands[i].bounds.intersects(clip)) execute(list.commands[i], clip);
}

void Raster::fill(const PixelRect& r, Rgba8 c, const PixelRect& clip) {
    // Cutting to the picture as well as the clip keeps the row pointers below inside px_, even for
    // a rectangle partly off screen.
    const PixelRect a = r.intersect(clip).intersect({0, 0, w_, h_});
    if (a.empty() || c.a == 0) return;
    for (int y = a.y0; y < a.y1; ++y) {
        uint8_t* d = &px_[(static_cast<size_t>(y) * w_ + a.x0) * 4];
        if (c.a == 255) {
            for (int x = a.x0; x < a.x1; ++x, d += 4) d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 255;
        } else {
            for (int x = a.x0; x < a.x1; ++x, d += 4) blendPixel(d, c.r, c.g, c.b, c.a);
        }
    }
}

// Narrows the clip by the picture's edges, the fill fraction and the command's own clip. The
// drawing methods write only inside the resulting area, so they need no edge checks of their own.
void Raster::execute(const DrawCommand& c, const PixelRect& clip) {
    PixelRect area = clip.intersect({0, 0, w_, h_});
    // A part fill keeps the left share of the rectangle. With dst from 0 to 200 and fill 0.25, the
    // area ends at x = 50. The picture itself is still placed by the full dst, so it is cut off
    // and not squeezed.
    if (c.fill < 1.0f)
        area = area.intersect(
            {c.dst.x0, c.dst.y0, c.dst.x0 + static_cast<int>(std::lround(c.dst.w() * c.fill)), c.dst.y1});
    if (!c.clip.empty()) area = area.intersect(c.clip);
    if (area.empty()) return;
    switch (c.kind) {
        case DrawKind::Fill:
            if (c.angle != 0)
                rotated(c, nullptr, true, area);
            else
                fill(c.dst, c.color, area);
            break;
        case DrawKind::Shape: shape(c, area); break;
        case DrawKind::Sprite: {
            const Picture* p = sprite(c.key);
            // The placeholder ignores the command's tint, so its colours stay recognisable; only
            // the command's alpha still applies to it.
            const bool tinted = p != nullptr;
            if (!p) p = &placeholder_;
            if (c.angle != 0)
                rotated(c, p, tinted, area);
            else
                picture(*p, c, tinted, area);
            break;
        }
        case DrawKind::Raw:
            // A run-time picture that can't be had draws nothing, unlike a sprite, which falls
            // back to the placeholder.
            if (const Picture* p = raw(c)) {
                if (c.angle != 0)
                    rotated(c, p, true, area);
                else
                    picture(*p, c, true, area);
            }
            break;
        case DrawKind::Text: {
            // The reference stays good through this loop because lines are dropped only by Trim,
            // which EndFrame calls after drawing.
            const TextMask& m = fonts_.Line(c.key, c.fontPx, c.bold);
            // Text is never stretched: it starts at the top left of dst and takes the mask's own
            // size, so dst's width and height don't matter here.
            const PixelRect box = PixelRect{c.dst.x0, c.dst.y0, c.dst.x0 + m.w, c.dst.y0 + m.h}.intersect(area);
            for (int y = box.y0; y < box.y1; ++y) {
                const uint8_t* s = &m.cover[static_cast<size_t>(y - c.dst.y0) * m.w + (box.x0 - c.dst.x0)];
                uint8_t* d = &px_[(static_cast<size_t>(y) * w_ + box.x0) * 4];
                // The mask's coverage scales the colour's alpha. Coverage 128 with alpha 128
                // blends at mul255(128, 128) = 64.
                for (int x = box.x0; x < box.x1; ++x, ++s, d += 4)
                    if (*s) blendPixel(d, c.color.r, c.color.g, c.color.b, mul255(*s, c.color.a));
            }
            break;
        }
    }
}

// Corners antialiased as a disc of radius rp + 1/2 around the pixel rp in from each side; the
// rest plain fills.
void Raster::shape(const DrawCommand& c, const PixelRect& area) {
    // Limiting the radius to half of each side keeps the corner squares from overlapping. A 40 by
    // 20 box asking for radius 30 gets 10, and its middle band is then empty.
    const int rp = std::min({c.radius, c.dst.w() / 2, c.dst.h() / 2});
    if (rp < 1) {
        fill(c.dst, c.color, area);
        return;
    }
    const int x0 = c.dst.x0, y0 = c.dst.y0, x1 = c.dst.x1, y1 = c.dst.y1;
    // These three bands and the four corner squares meet without overlapping. A translucent colour
    // is therefore blended once per pixel, and no darker seams appear.
    fill({x0 + rp, y0, x1 - rp, y0 + rp}, c.color, area);
    fill({x0, y0 + rp, x1, y1 - rp}, c.color, area);
    fill({x0 + rp, y1 - rp, x1 - rp, y1}, c.color, area);
    const float radius = rp + 0.5f;
    auto corner = [&](int cx0, int cy0, int ox, int oy) {
        // (ox, oy): the disc's centre as a pixel offset from the corner square's own corner.
        const PixelRect sq = PixelRect{cx0, cy0, cx0 + rp, cy0 + rp}.intersect(area);
        for (int y = sq.y0; y < sq.y1; ++y) {
            uint8_t* d = &px_[(static_cast<size_t>(y) * w_ + sq.x0) * 4];
            for (int x = sq.x0; x < sq.x1; ++x, d += 4) {
                const float dx = static_cast<float>(x - cx0 - ox), dy = static_cast<float>(y - cy0 - oy);
                // Coverage falls from 1 to 0 over one pixel across the disc's edge. With rp = 10,
                // the pixel at (2, 3) of the top left corner is 8 and 7 away from the centre,
                // about 10.63 in all, so its cover is 10.5 - 10.63 + 0.5 = 0.37.
                const float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
                const int a = mul255(static_cast<int>(std::lround(cover * 255)), c.color.a);
                blendPixel(d, c.color.r, c.color.g, c.color.b, a);
            }
        }
    };
    // An offset of rp puts the centre just past the square on the right or below, and -1 just
    // before it on the left or above. Each centre is thus rp pixels in from the outermost pixel,
    // which makes the corners mirror images.
    corner(x0, y0, rp, rp);
    corner(x1 - rp, y0, -1, rp);
    corner(x0, y1 - rp, rp, -1);
    corner(x1 - rp, y1 - rp, -1, -1);
}

void Raster::picture(const Picture& src, const DrawCommand& c, bool tinted, const PixelRect& area) {
    const PixelRect d = placed(c, src.w, src.h);
    if (d.empty() || src.w <= 0 || src.h <= 0) return;
    // A picture already at its drawn size is read directly and needs no copy. Above 4096 on either
    // side no scaled copy is made, so a picture that would need one keeps its own size and is
    // turned away by the check below.
    const Picture& p = (d.w() == src.w && d.h() == src.h) || d.w() > 4096 || d.h() > 4096
                           ? src
                           : scaled(c.kind == DrawKind::Raw ? rawKey(c) : c.key, src, d.w(), d.h());
    if (p.w != d.w() || p.h != d.h()) return;
    const PixelRect box = d.intersect(area);
    // An untinted picture is multiplied by white, which leaves its colours as they are, but still
    // fades with the command's alpha.
    const Rgba8 t = tinted ? c.color : Rgba8{255, 255, 255, c.color.a};
    for (int y = box.y0; y < box.y1; ++y) {
        const uint8_t* s = &p.rgba[(static_cast<size_t>(y - d.y0) * p.w + (box.x0 - d.x0)) * 4];
        uint8_t* o = &px_[(static_cast<size_t>(y) * w_ + box.x0) * 4];
        for (int x = box.x0; x < box.x1; ++x, s += 4, o += 4) {
            const int a = mul255(s[3], t.a);
            if (a) blendPixel(o, mul255(s[0], t.r), mul255(s[1], t.g), mul255(s[2], t.b), a);
        }
    }
}

// Turned commands: each pixel of the bounds is turned back into the unturned rectangle and
// sampled there (nearest texel).
void Raster::rotated(const DrawCommand& c, const Picture* p, bool tinted, const PixelRect& area) {
    // A null picture means a plain turned fill, which takes the rectangle as it is; a picture is
    // first placed with its shape kept.
    const PixelRect d = p ? placed(c, p->w, p->h) : c.dst;
    if (d.empty()) return;
    // The loop covers only the command's bounds, so these must already enclose the turned
    // rectangle.
    const PixelRect box = c.bounds.intersect(area);
    const float cx = (d.x0 + d.x1) * 0.5f, cy = (d.y0 + d.y1) * 0.5f;
    const float rad = c.angle * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    const Rgba8 t = tinted ? c.color : Rgba8{255, 255, 255, c.color.a};
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* o = &px_[(static_cast<size_t>(y) * w_ + box.x0) * 4];
        for (int x = box.x0; x < box.x1; ++x, o += 4) {
            // Measured from the pixel's centre to the rectangle's centre. At 90 degrees, a pixel
            // one to the right (px = 1, py = 0) gives ux = cx and uy = cy - 1, so it shows what
            // lay just above the centre before turning.
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // Clockwise on screen (y down) turned back.
            const float ux = px * cs + py * sn + cx, uy = -px * sn + py * cs + cy;
            if (ux < d.x0 || uy < d.y0 || ux >= d.x1 || uy >= d.y1) continue;
            if (!p) {
                blendPixel(o, t.r, t.g, t.b, t.a);
                continue;
            }
            // The clamp catches a rounded product that reaches the picture's width, which would
            // read past the row.
            const int sx = std::clamp(static_cast<int>((ux - d.x0) * p->w / d.w()), 0, p->w - 1);
            const int sy = std::clamp(static_cast<int>((uy - d.y0) * p->h / d.h()), 0, p->h - 1);
            const uint8_t* s = &p->rgba[(static_cast<size_t>(sy) * p->w + sx) * 4];
            const int a = mul255(s[3], t.a);
            if (a) blendPixel(o, mul255(s[0], t.r), mul255(s[1], t.g), mul255(s[2], t.b), a);
        }
    }
}

// Returns the decoded sprite, loading it at first use, or null when there is none. The placeholder
// is made before any return, since execute draws it whenever the answer is null.
const Raster::Picture* Raster::sprite(const std::string& key) {
    if (placeholder_.rgba.empty()) {
        // Magenta and black squares: unmistakably a missing picture.
        placeholder_.w = placeholder_.h = 8;
        placeholder_.rgba.resize(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool on = ((x / 2) + (y / 2)) % 2 == 0;
                uint8_t* q = &placeholder_.rgba[static_cast<size_t>(y * 8 + x) * 4];
                q[0] = on ? 255 : 0, q[1] = 0, q[2] = on ? 255 : 0, q[3] = 255;
            }
    }
    if (auto it = sprites_.find(key); it != sprites_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    // A failed name is remembered, so the file is tried and the warning logged once and not at
    // every redraw.
    if (missing_.count(key)) return nullptr;
    const std::string path = "sprites/" + key + ".png";
    auto img = res_.LoadRgba8(path);
    if (!img || img->width <= 0 || img->height <= 0) {
        missing_[key] = true;
        Log::warning("sprite not found: " + path + " (drawing a placeholder)");
        return nullptr;
    }
    // EndFrame doesn't sweep this map, so a decoded sprite stays for the Raster's lifetime and the
    // returned pointer stays good as the map grows.
    Picture& p = sprites_[key];
    p.w = img->width;
    p.h = img->height;
    p.rgba = std::move(img->rgba);
    p.used = frame_;
    return &p;
}

const Raster::Picture* Raster::raw(const DrawCommand& c) {
    if (!c.raw) return nullptr;
    const platform::Image* img = c.raw->texture.get().get();
    // The list names the picture the widget held when listed; one swapped since is not drawn.
    if (!img || img != c.rawPixels || img->width <= 0 || img->height <= 0 ||
        img->pixels.size() != static_cast<size_t>(img->width) * img->height)
        return nullptr;
    // The converted copy is reused only while version and size both match. Otherwise the entry for
    // this picture is overwritten in place.
    auto it = raws_.find(img);
    if (it != raws_.end() && it->second.version == c.version && it->second.w == img->width &&
        it->second.h == img->height) {
        it->second.used = frame_;
        return &it->second;
    }
    Picture& p = raws_[img];
    p.w = img->width;
    p.h = img->height;
    p.rgba = img->toRgba8TopFirst();
    p.version = c.version;
    p.used = frame_;
    return &p;
}

// Bilinear, texel centres on pixel centres, as the desktop scales a picture once to its
// drawn size.
const Raster::Picture& Raster::scaled(const std::string& key, const Picture& src, int w, int h) {
    Picture& p = sized_[{key, w, h}];
    p.used = frame_;
    // A new entry has size 0 by 0, so a matching size means the pixels were made earlier. The key
    // must therefore change when the source's contents do, as rawKey's version makes it.
    if (p.w == w && p.h == h) return p;
    p.w = w;
    p.h = h;
    p.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    const float fx = static_cast<float>(src.w) / w, fy = static_cast<float>(src.h) / h;
    for (int y = 0; y < h; ++y) {
        // The half-pixel shifts line up centres. Going from 4 texels to 8 pixels, pixel 1 reads
        // 1.5 * 0.5 - 0.5 = 0.25, three parts texel 0 and one part texel 1. Pixel 0 would read
        // -0.25 and is held at 0.
        const float sy = std::clamp((y + 0.5f) * fy - 0.5f, 0.0f, static_cast<float>(src.h - 1));
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, src.h - 1);
        const float wy = sy - y0;
        for (int x = 0; x < w; ++x) {
            const float sx = std::clamp((x + 0.5f) * fx - 0.5f, 0.0f, static_cast<float>(src.w - 1));
            const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, src.w - 1);
            const float wx = sx - x0;
            const uint8_t* a = &src.rgba[(static_cast<size_t>(y0) * src.w + x0) * 4];
            const uint8_t* b = &src.rgba[(static_cast<size_t>(y0) * src.w + x1) * 4];
            const uint8_t* cc = &src.rgba[(static_cast<size_t>(y1) * src.w + x0) * 4];
            const uint8_t* d = &src.rgba[(static_cast<size_t>(y1) * src.w + x1) * 4];
            uint8_t* o = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Colours weighted by alpha, so a clear texel's colour never bleeds in.
            float wa = (1 - wx) * (1 - wy) * a[3], wb = wx * (1 - wy) * b[3], wc = (1 - wx) * wy * cc[3],
                  wd = wx * wy * d[3];
            const float alpha = wa + wb + wc + wd;
            o[3] = static_cast<uint8_t>(std::lround(std::min(255.0f, alpha)));
            // Halfway between opaque red and a clear texel, alpha comes to 127.5 and red to 255 *
            // 127.5 / 127.5 = 255, so the edge fades without darkening. At alpha 0 the division is
            // skipped and the colour stays 0.
            if (alpha > 0)
                for (int k = 0; k < 3; ++k)
                    o[k] = static_cast<uint8_t>(
                        std::lround(std::min(255.0f, (a[k] * wa + b[k] * wb + cc[k] * wc + d[k] * wd) / alpha)));
        }
    }
    return p;
}

// Sweeps when the count of draws is a multiple of 120. The count moves in Draw and not here, so
// ages are measured in draws, and calls without a draw between them age nothing.
void Raster::EndFrame() {
    if (frame_ % 120 != 0) return;
    auto sweep = [this](auto& cache, uint64_t age) {
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.used + age < frame_ ? cache.erase(it) : std::next(it);
    };
    // At draw 240 this drops copies last used before draw 180. A picture outside the damage isn't
    // stamped, so one still on screen can be dropped too; it is made again when next redrawn.
    sweep(sized_, 60);
    sweep(raws_, 600);
    fonts_.Trim(2000);
}

}  // namespace platform::web
