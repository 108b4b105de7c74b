// SdlRenderer.cpp: draw lists to pixels.
//   1. caches: font faces (one file read per face, opened per size from memory), sprites
//      decoded to 8-bit RGBA, rounded corners by radius, text lines, raw pictures
//   2. Draw: redraw the damaged rectangles the engine hands in (background, then every
//      command touching them)
//   3. execute: fills, rounded shapes (four corner blits and plain fills), sprites, text, raw
#include "backends/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/ui/Widgets.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "backends/sdl/Blit.h"

namespace platform {

bool FontFiles::Find(const std::filesystem::path& assetsDir, FontFiles& out, std::string& error,
                     const std::filesystem::path& systemDir) {
    std::error_code ec;
    for (const auto& dir : {assetsDir / "fonts", systemDir}) {
        auto regular = dir / "DejaVuSans.ttf", bold = dir / "DejaVuSans-Bold.ttf";
        if (std::filesystem::is_regular_file(regular, ec)) {
            out.regular = regular;
            out.bold = std::filesystem::is_regular_file(bold, ec) ? bold : regular;
            return true;
        }
    }
    error =
        "font not found: " + (assetsDir / "fonts" / "DejaVuSans.ttf").string() + " (nor in " + systemDir.string() + ")";
    return false;
}

namespace {

namespace blit = platform::blit;
using engine::DrawCommand;
using engine::DrawKind;
using engine::PixelRect;
using engine::Vec2;

// A texture with the frame it was last used in, so the caches can drop what is not shown;
// sprites also keep their decoded pixels (`pixels`) for the sizes they are drawn at.
struct CachedTexture {
    SDL_Texture* tex = nullptr;
    SDL_Surface* pixels = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
};

// A line of text as the text cache keys it, and the same without owning its characters.
struct TextView {
    std::string_view text;
    int px;
    bool bold;
};
struct TextKey {
    std::string text;
    int px;
    bool bold;
    operator TextView() const { return {text, px, bold}; }
};
bool operator==(const TextView& a, const TextView& b) { return a.px == b.px && a.bold == b.bold && a.text == b.text; }
struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(const TextView& k) const {
        return std::hash<std::string_view>{}(k.text) ^ (static_cast<size_t>(k.px) << 1) ^ (k.bold ? 0x9e3779b9u : 0u);
    }
    size_t operator()(const TextKey& k) const { return (*this)(static_cast<TextView>(k)); }
};

void destroy(CachedTexture& t) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    if (t.pixels) SDL_FreeSurface(t.pixels);
    t.tex = nullptr;
    t.pixels = nullptr;
}

SDL_Rect sdlRect(const PixelRect& p) { return {p.x0, p.y0, p.w(), p.h()}; }

// 8-bit RGBA (top row first) as a surface in the window's channel order, alpha kept.
SDL_Surface* argbSurface(int w, int h, const uint8_t* rgba) {
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!from) return nullptr;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(from, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(from);
    return out;
}

// A surface the pixel loops can read: 32-bit, alpha in the top byte.
bool readable(const SDL_Surface* s) { return s && s->format->format == SDL_PIXELFORMAT_ARGB8888 && s->pixels; }

platform::blit::Picture picture(const SDL_Surface* s) {
    return {static_cast<const uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h};
}

uint8_t coverByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A font file mapped read-only: the faces read their tables and glyphs from it, so only the
// pages they touch come in (and stay the file's, not the heap's). A file that cannot be
// mapped is read whole instead.
class FaceFile {
public:
    FaceFile() = default;
    FaceFile(const FaceFile&) = delete;
    FaceFile& operator=(const FaceFile&) = delete;
    ~FaceFile() {
        if (mapped_) munmap(mapped_, size_);
    }
    bool empty() const { return size() == 0; }
    const uint8_t* data() const { return mapped_ ? static_cast<const uint8_t*>(mapped_) : copy_.data(); }
    size_t size() const { return mapped_ ? size_ : copy_.size(); }
    void open(const std::filesystem::path& file) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st{};
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < (1 << 30)) {
                void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
                if (p != MAP_FAILED) {
                    mapped_ = p;
                    size_ = static_cast<size_t>(st.st_size);
                }
            }
            ::close(fd);
        }
        if (!mapped_)
            if (auto read = readFileBytes(file)) copy_ = std::move(*read);
    }

private:
    void* mapped_ = nullptr;
    size_t size_ = 0;
    std::vector<uint8_t> copy_;
};

}  // namespace

struct SdlRenderer::State : engine::TextMetrics {
    SDL_Renderer* r = nullptr;
    const Resources& res;
    FontFiles fonts;
    FaceFile faceBytes[2];  // regular, bold: mapped once, every size opens from here
    std::map<std::pair<bool, int>, TTF_Font*> fontCache;
    std::map<std::pair<bool, int>, TTF_Font*> standIns;  // sizes that failed: a face of fontCache
    static constexpr int kCheckedPx = 24;
    std::unordered_map<std::string, CachedTexture> sprites;  // PNG sprites by name
    // The software renderer scales a tinted, blended picture through temporary surfaces made
    // and freed on every draw; it draws each sprite from a copy made once at the drawn size.
    bool presize = false;
    // Drawing straight into the window's pixels (blit.h) this frame: software renderer, a
    // 32-bit target in 0xXXRRGGBB. Turned things still go through the renderer.
    bool direct = false;
    platform::blit::Target target;
    std::map<std::tuple<std::string, int, int>, CachedTexture> sized;  // name, width, height
    std::set<std::string> missingSprites;                              // warned once each
    std::map<int, CachedTexture> corners;                              // discs by corner radius
    std::unordered_map<TextKey, CachedTexture, TextKeyHash, std::equal_to<>> texts;
    // Pictures by address and version; each entry also watches its picture, so a freed one's
    // texture goes at once (a dialog shown again and again makes a new picture each time) and
    // a new picture that happens to get a freed one's address is never drawn from its texture.
    struct RawTexture : CachedTexture {
        std::weak_ptr<const platform::Image> picture;
    };
    std::map<std::pair<const void*, int>, RawTexture> raws;
    size_t rawBytes = 0;  // what the raws hold
    // Pictures shown one after another (a catalogue's ads) would otherwise each keep their
    // texture until the sweep; past this the longest unused go first.
    static constexpr size_t kMaxRawBytes = size_t{32} << 20;
    CachedTexture placeholder, white;
    uint64_t frame = 0;

    State(SDL_Renderer* rr, const Resources& rs, FontFiles f) : r(rr), res(rs), fonts(std::move(f)) {
        SDL_RendererInfo info;
        presize = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }

    ~State() override {
        for (auto& [k, f] : fontCache) TTF_CloseFont(f);
        for (auto& [k, t] : sprites) destroy(t);
        for (auto& [k, t] : sized) destroy(t);
        for (auto& [k, t] : corners) destroy(t);
        for (auto& [k, t] : texts) destroy(t);
        for (auto& [k, t] : raws) destroy(t);
        destroy(placeholder);
        destroy(white);
    }

    SDL_Texture* fromRgba(int w, int h, const void* rgbaTopFirst, bool linear) {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, rgbaTopFirst, w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return t;
    }

    // What the renderer draws from: made from the kept pixels the first time a command needs
    // the renderer (a turned sprite, a frame that cannot write the window's pixels itself).
    SDL_Texture* textureOf(CachedTexture& t, bool linear) {
        if (!t.tex && t.pixels) {
            t.tex = SDL_CreateTextureFromSurface(r, t.pixels);
            if (t.tex) {
                SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t.tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            }
        }
        return t.tex;
    }

    // The face at `px`, or nullptr when its file cannot be read or opened at that size.
    TTF_Font* openFace(bool bold, int px) {
        const std::filesystem::path& file = bold ? fonts.bold : fonts.regular;
        FaceFile& bytes = faceBytes[bold ? 1 : 0];
        if (bytes.empty()) bytes.open(file);
        if (bytes.empty()) return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    }

    // Both faces open at the start-up size, or the failing file named: a damaged face must stop
    // the launch, not the first frame that draws bold text.
    void checkFonts() {
        for (bool bold : {false, true}) {
            TTF_Font* f = openFace(bold, kCheckedPx);
            if (!f) throw std::runtime_error("font cannot be opened: " + (bold ? fonts.bold : fonts.regular).string());
            fontCache[{bold, kCheckedPx}] = f;
        }
    }

    // A face that opened at start-up but not at some other size draws at the start-up size
    // rather than end the game in the middle of a frame.
    TTF_Font* font(bool bold, int px) {
        px = std::clamp(px, 2, 400);
        auto key = std::make_pair(bold, px);
        if (auto it = fontCache.find(key); it != fontCache.end()) return it->second;
        if (auto it = standIns.find(key); it != standIns.end()) return it->second;
        if (TTF_Font* f = openFace(bold, px)) return fontCache[key] = f;
        Log::warning("font cannot be opened at " + std::to_string(px) +
                     " px: " + (bold ? fonts.bold : fonts.regular).string());
        return standIns[key] = fontCache.at({bold, kCheckedPx});
    }

    // --- text sizes for the draw list -------------------------------------------------

    Vec2 LineSize(const std::string& line, int px, bool bold) override {
        if (CachedTexture* t = text(line, px, bold)) return {static_cast<float>(t->w), static_cast<float>(t->h)};
        return {0, 0};
    }
    int LineSkip(int px, bool bold) override { return TTF_FontLineSkip(font(bold, px)); }

    // --- textures ---------------------------------------------------------------------

    CachedTexture& whiteTexture() {
        if (!white.tex) {
            uint8_t px[4] = {255, 255, 255, 255};
            white.tex = fromRgba(1, 1, px, false);
            white.w = white.h = 1;
        }
        return white;
    }

    CachedTexture& placeholderTexture() {
        if (!placeholder.tex) {
            // Magenta and black squares: unmistakably a missing picture.
            std::vector<uint8_t> px(8 * 8 * 4);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    bool on = ((x / 2) + (y / 2)) % 2 == 0;
                    uint8_t* p = &px[(y * 8 + x) * 4];
                    p[0] = on ? 255 : 0;
                    p[1] = 0;
                    p[2] = on ? 255 : 0;
                    p[3] = 255;
                }
            placeholder.tex = fromRgba(8, 8, px.data(), false);
            placeholder.w = placeholder.h = 8;
        }
        return placeholder;
    }

    // A PNG sprite, or nullptr (after one warning) when there is none.
    CachedTexture* sprite(const std::string& name) {
        if (auto it = sprites.find(name); it != sprites.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        if (missingSprites.count(name)) return nullptr;
        std::string path = "sprites/" + name + ".png";
        auto img = res.LoadRgba8(path);
        CachedTexture t;
        // Drawing into pixels keeps them in the window's channel order (blending then needs
        // no reordering) and makes the texture only if a turned draw asks for it.
        if (img && presize)
            t.pixels = argbSurface(img->width, img->height, img->rgba.data());
        else if (img)
            t.tex = fromRgba(img->width, img->height, img->rgba.data(), true);
        if (!t.tex && !t.pixels) {
            missingSprites.insert(name);
            Log::warning("sprite not found: " + path + " (drawing a placeholder)");
            return nullptr;
        }
        t.w = img->width;
        t.h = img->height;
        t.lastUsed = frame;
        return &(sprites[name] = t);
    }

    // The sprite scaled once to w by h (linear, as the renderer would scale it while drawing),
    // or nullptr when it cannot be made; kept while drawn at that size.
    CachedTexture* sizedSprite(const std::string& name, const CachedTexture& source, int w, int h) {
        if (!source.pixels || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
        auto& t = sized[{name, w, h}];
        t.lastUsed = frame;
        if (t.pixels) return &t;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!out || SDL_SoftStretchLinear(source.pixels, nullptr, out, nullptr) != 0) {
            if (out) SDL_FreeSurface(out);
            sized.erase({name, w, h});
            return nullptr;
        }
        t.pixels = out;
        t.w = w;
        t.h = h;
        return &t;
    }

    // A white disc in a (2rp + 1)-pixel square texture, antialiased; its quarters are the
    // corners of any rounded rectangle with corners of rp pixels.
    CachedTexture& corner(int rp) {
        auto& t = corners[rp];
        t.lastUsed = frame;
        if (t.tex || t.pixels) return t;
        int n = 2 * rp + 1;
        float radius = rp + 0.5f;
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = static_cast<float>(x - rp), dy = static_cast<float>(y - rp);
                float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
                uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = coverByte(cover);
            }
        if (presize)
            t.pixels = argbSurface(n, n, px.data());
        else
            t.tex = fromRgba(n, n, px.data(), false);
        t.w = t.h = n;
        return t;
    }

    CachedTexture* text(const std::string& s, int px, bool bold) {
        // Asked for every line of text in every frame: found by hashing, without a copy.
        if (auto it = texts.find(TextView{s, px, bold}); it != texts.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        SDL_Surface* surf = TTF_RenderUTF8_Blended(font(bold, px), s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surf) return nullptr;
        CachedTexture t;
        t.w = surf->w;
        t.h = surf->h;
        if (presize && readable(surf)) {
            t.pixels = surf;
        } else {
            t.tex = SDL_CreateTextureFromSurface(r, surf);
            SDL_FreeSurface(surf);
            if (!t.tex) return nullptr;
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        }
        t.lastUsed = frame;
        return &(texts[TextKey{s, px, bold}] = t);
    }

    CachedTexture* rawTexture(const DrawCommand& c) {
        const platform::Image* img = c.raw->texture.get().get();
        if (!img || img != c.rawPixels || img->width <= 0 || img->height <= 0 ||
            img->pixels.size() < static_cast<size_t>(img->width) * img->height)
            return nullptr;
        const std::pair<const void*, int> key{img, c.version};
        auto& t = raws[key];
        t.lastUsed = frame;
        if (t.tex && t.picture.lock().get() == img && t.w == img->width && t.h == img->height) return &t;
        dropRaw(t);
        t.picture = c.raw->texture.get();
        auto rgba = img->toRgba8TopFirst();
        // Pictures of a few pixels (puzzle solutions) stay crisp when enlarged.
        t.tex = fromRgba(img->width, img->height, rgba.data(), img->width > 64);
        t.w = img->width;
        t.h = img->height;
        rawBytes += rawSize(t);
        trimRaws(key);
        return &raws[key];
    }

    static size_t rawSize(const CachedTexture& t) { return t.tex ? size_t(t.w) * size_t(t.h) * 4 : 0; }
    void dropRaw(CachedTexture& t) {
        rawBytes -= std::min(rawBytes, rawSize(t));
        destroy(t);
    }
    // The longest unused pictures go until the rest fit; `keep` (the one being drawn) and the
    // others drawn in this frame stay.
    void trimRaws(const std::pair<const void*, int>& keep) {
        while (rawBytes > kMaxRawBytes) {
            auto oldest = raws.end();
            for (auto it = raws.begin(); it != raws.end(); ++it)
                if (it->first != keep && it->second.lastUsed < frame &&
                    (oldest == raws.end() || it->second.lastUsed < oldest->second.lastUsed))
                    oldest = it;
            if (oldest == raws.end()) return;
            dropRaw(oldest->second);
            raws.erase(oldest);
        }
    }

    template <class M>
    void sweep(M& cache, uint64_t age) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame - it->second.lastUsed > age) {
                destroy(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- executing --------------------------------------------------------------------

    void tint(SDL_Texture* t, engine::Rgba8 c) {
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
    }

    void fillRect(const PixelRect& p, engine::Rgba8 c) {
        if (p.empty()) return;
        // An opaque fill blended gives the same pixels as a plain one, pixel by pixel slower.
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_Rect d = sdlRect(p);
        SDL_RenderFillRect(r, &d);
    }

    // Corners from the disc at their own size, the rest as plain fills: every piece is drawn
    // pixel for pixel, so the shape can be redrawn in parts.
    void drawShape(const DrawCommand& c) {
        int rp = std::min({c.radius, c.dst.w() / 2, c.dst.h() / 2});
        if (rp < 1) {
            fillRect(c.dst, c.color);
            return;
        }
        SDL_Texture* disc = textureOf(corner(rp), false);
        tint(disc, c.color);
        int x0 = c.dst.x0, y0 = c.dst.y0, x1 = c.dst.x1, y1 = c.dst.y1;
        auto piece = [&](int sx, int sy, int dx, int dy) {
            SDL_Rect src{sx, sy, rp, rp}, dst{dx, dy, rp, rp};
            SDL_RenderCopy(r, disc, &src, &dst);
        };
        int far = rp + 1;  // first texel past the middle row or column
        piece(0, 0, x0, y0);
        piece(far, 0, x1 - rp, y0);
        piece(0, far, x0, y1 - rp);
        piece(far, far, x1 - rp, y1 - rp);
        fillRect({x0 + rp, y0, x1 - rp, y0 + rp}, c.color);
        fillRect({x0, y0 + rp, x1, y1 - rp}, c.color);
        fillRect({x0 + rp, y1 - rp, x1 - rp, y1}, c.color);
    }

    // Where a picture of tw by th lands: the command's rectangle, or the centred part of it
    // that keeps the picture's shape.
    static SDL_Rect placed(const DrawCommand& c, int tw, int th) {
        SDL_Rect d = sdlRect(c.dst);
        if (c.preserveAspect && tw > 0 && th > 0 && d.w > 0 && d.h > 0) {
            float s = std::min(static_cast<float>(d.w) / tw, static_cast<float>(d.h) / th);
            int w = static_cast<int>(std::lround(tw * s)), h = static_cast<int>(std::lround(th * s));
            d = {d.x + (d.w - w) / 2, d.y + (d.h - h) / 2, w, h};
        }
        return d;
    }

    void drawTexture(SDL_Texture* t, int tw, int th, const DrawCommand& c, bool tinted,
                     CachedTexture* sprite = nullptr) {
        SDL_Rect d = placed(c, tw, th);
        if (sprite && c.angle == 0 && (d.w != tw || d.h != th))
            if (CachedTexture* at = sizedSprite(c.key, *sprite, d.w, d.h))
                if (SDL_Texture* sized = textureOf(*at, false)) t = sized;
        if (tinted) {
            tint(t, c.color);
        } else {
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, c.color.a);
        }
        if (c.angle != 0)
            SDL_RenderCopyEx(r, t, nullptr, &d, c.angle, nullptr, SDL_FLIP_NONE);
        else
            SDL_RenderCopy(r, t, nullptr, &d);
    }

    // The same pieces as drawShape, straight into the pixels.
    bool drawShapeDirect(const DrawCommand& c, const PixelRect& area) {
        int rp = std::min({c.radius, c.dst.w() / 2, c.dst.h() / 2});
        if (rp < 1) {
            blit::fill(target, c.dst, c.color, area);
            return true;
        }
        CachedTexture& t = corner(rp);
        if (!readable(t.pixels)) return false;
        blit::Picture disc = picture(t.pixels);
        int x0 = c.dst.x0, y0 = c.dst.y0, x1 = c.dst.x1, y1 = c.dst.y1, far = rp + 1;
        blit::blend(target, disc, 0, 0, rp, rp, x0, y0, c.color, area);
        blit::blend(target, disc, far, 0, rp, rp, x1 - rp, y0, c.color, area);
        blit::blend(target, disc, 0, far, rp, rp, x0, y1 - rp, c.color, area);
        blit::blend(target, disc, far, far, rp, rp, x1 - rp, y1 - rp, c.color, area);
        blit::fill(target, {x0 + rp, y0, x1 - rp, y0 + rp}, c.color, area);
        blit::fill(target, {x0, y0 + rp, x1, y1 - rp}, c.color, area);
        blit::fill(target, {x0 + rp, y1 - rp, x1 - rp, y1}, c.color, area);
        return true;
    }

    // An unturned fill, shape, sprite or text line straight into the pixels; false leaves the
    // command to the renderer (pictures made at run time, a missing sprite's placeholder).
    bool drawDirect(const DrawCommand& c, const PixelRect& area) {
        switch (c.kind) {
            case DrawKind::Fill: blit::fill(target, c.dst, c.color, area); return true;
            case DrawKind::Shape: return drawShapeDirect(c, area);
            case DrawKind::Sprite: {
                CachedTexture* t = sprite(c.key);
                if (!t || !readable(t->pixels)) return false;
                SDL_Rect d = placed(c, t->w, t->h);
                CachedTexture* at = d.w == t->w && d.h == t->h ? t : sizedSprite(c.key, *t, d.w, d.h);
                if (!at || !readable(at->pixels)) return false;
                blit::blend(target, picture(at->pixels), 0, 0, d.w, d.h, d.x, d.y, c.color, area);
                return true;
            }
            case DrawKind::Text: {
                CachedTexture* t = text(c.key, c.fontPx, c.bold);
                if (!t) return true;  // nothing to draw either way
                if (!readable(t->pixels)) return false;
                blit::blend(target, picture(t->pixels), 0, 0, t->w, t->h, c.dst.x0, c.dst.y0, c.color, area);
                return true;
            }
            case DrawKind::Raw: return false;
        }
        return false;
    }

    // Draws one command inside `clip` (the damaged rectangle being redrawn).
    void execute(const DrawCommand& c, const PixelRect& clip) {
        PixelRect area = clip;
        if (c.fill < 1.0f)
            area = area.intersect(
                {c.dst.x0, c.dst.y0, c.dst.x0 + static_cast<int>(std::lround(c.dst.w() * c.fill)), c.dst.y1});
        if (!c.clip.empty()) area = area.intersect(c.clip);
        if (area.empty()) return;
        if (direct && c.angle == 0 && drawDirect(c, area)) return;
        const bool narrowed = c.fill < 1.0f || !c.clip.empty();
        if (narrowed) {
            SDL_Rect cr = sdlRect(area);
            SDL_RenderSetClipRect(r, &cr);
        }
        switch (c.kind) {
            case DrawKind::Fill:
                if (c.angle != 0)
                    drawTexture(whiteTexture().tex, 1, 1, c, true);
                else
                    fillRect(c.dst, c.color);
                break;
            case DrawKind::Shape: drawShape(c); break;
            case DrawKind::Sprite:
                if (CachedTexture* t = sprite(c.key))
                    drawTexture(textureOf(*t, true), t->w, t->h, c, true, presize ? t : nullptr);
                else
                    drawTexture(placeholderTexture().tex, 8, 8, c, false);
                break;
            case DrawKind::Text:
                if (CachedTexture* t = text(c.key, c.fontPx, c.bold)) {
                    SDL_Texture* line = textureOf(*t, false);
                    tint(line, c.color);
                    SDL_Rect d = sdlRect(c.dst);
                    SDL_RenderCopy(r, line, nullptr, &d);
                }
                break;
            case DrawKind::Raw:
                if (CachedTexture* t = rawTexture(c)) drawTexture(t->tex, t->w, t->h, c, true);
                break;
        }
        if (narrowed) {
            SDL_Rect cr = sdlRect(clip);
            SDL_RenderSetClipRect(r, &cr);
        }
        SDL_RenderFlush(r);  // done before the next command writes the pixels itself
    }

    void drawRegion(const engine::DrawList& list, const PixelRect& clip) {
        SDL_Rect cr = sdlRect(clip);
        SDL_RenderSetClipRect(r, &cr);
        // An opaque plain fill over the whole region hides the background and all below it.
        size_t from = 0;
        bool covered = false;
        for (size_t i = list.commands.size(); i-- > 0;) {
            const DrawCommand& c = list.commands[i];
            if (c.kind == DrawKind::Fill && c.color.a == 255 && c.angle == 0 && c.fill >= 1.0f &&
                c.bounds.unite(clip) == c.bounds) {
                from = i;
                covered = true;
                break;
            }
        }
        if (!covered) {
            if (direct)
                blit::fill(target, clip, list.background, clip);  // always opaque
            else
                fillRect(clip, list.background);
        }
        for (size_t i = from; i < list.commands.size(); ++i)
            if (list.commands[i].bounds.intersects(clip)) execute(list.commands[i], clip);
        SDL_RenderSetClipRect(r, nullptr);
    }

    // Whether this frame can write the window's pixels itself (see `direct`).
    void aimAtWindow() {
        direct = false;
        SDL_Window* w = presize ? SDL_RenderGetWindow(r) : nullptr;
        SDL_Surface* px = w ? SDL_GetWindowSurface(w) : nullptr;
        if (!px || !px->pixels || px->format->BytesPerPixel != 4 || px->format->Rmask != 0xff0000 ||
            px->format->Gmask != 0xff00 || px->format->Bmask != 0xff)
            return;
        target = {static_cast<uint32_t*>(px->pixels), px->pitch / 4, px->w, px->h};
        direct = true;
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const Resources& resources, const FontFiles& fonts)
    : s_(std::make_unique<State>(renderer, resources, fonts)) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(std::string("text rendering unavailable: ") + TTF_GetError());
    s_->checkFonts();
}

SdlRenderer::~SdlRenderer() = default;

engine::TextMetrics* SdlRenderer::textMetrics() const { return s_.get(); }

size_t SdlRenderer::pictureBytes() const { return s_->rawBytes; }

void SdlRenderer::Draw(const engine::DrawList& list, const engine::Damage& damage) {
    State& s = *s_;
    ++s.frame;
    if (damage.none()) return;
    s.aimAtWindow();
    if (damage.full) {
        s.drawRegion(list, {0, 0, list.width, list.height});
    } else {
        for (const PixelRect& rect : damage.rects) s.drawRegion(list, rect);
    }
    for (auto it = s.raws.begin(); it != s.raws.end();) {
        if (it->second.picture.expired()) {
            s.dropRaw(it->second);
            it = s.raws.erase(it);
        } else {
            ++it;
        }
    }
    if (s.frame % 120 == 0) {
        s.sweep(s.texts, 600);
        s.sweep(s.corners, 600);
        s.sweep(s.raws, 600);
        s.rawBytes = 0;
        for (auto& [k, t] : s.raws) s.rawBytes += State::rawSize(t);
    }
    // Sizes an animation passed through go soon; a sprite still shown keeps its size.
    if (s.frame % 30 == 0) s.sweep(s.sized, 60);
}

}  // namespace platform
