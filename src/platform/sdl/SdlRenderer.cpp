// SdlRenderer.cpp: scene to draw list to pixels.
//   1. collect: world graphics (by sorting order, then hierarchy), then canvases
//   2. compare with the last list drawn; skip when equal
//   3. execute: plain fills, nine-sliced rounded shapes, PNG sprites, text, raw images
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {

// Draws scenes through SDL from a flat list of Cmd values, with caches and lists held in one
// State. Draw has collect build the list, compares it with the last one drawn and passes each
// command to execute, which fetches or builds textures on demand. Engine units with y upwards
// become whole pixels with y downwards during collecting, so executing deals in pixels alone. The
// frame counter stamps textures as they are used, and sweep drops text, shape and raw textures
// long out of use. FontFiles::Find supplies the font paths the renderer is built with, taking the
// first folder that has the regular font.
bool FontFiles::Find(const std::filesystem::path& assetsDir, FontFiles& out, std::string& error,
                     const std::filesystem::path& systemDir) {
    std::error_code ec;
    for (const auto& dir : {assetsDir / "fonts", systemDir}) {
        auto regular = dir / "DejaVuSans.ttf", bold = dir / "DejaVuSans-Bold.ttf";
        // The error_code overload makes a folder that is absent or unreadable count as not found
        // instead of throwing.
        if (std::filesystem::is_regular_file(regular, ec)) {
            out.regular = regular;
            // Only the regular font is required; without a bold file, bold labels use the regular
            // one.
            out.bold = std::filesystem::is_regular_file(bold, ec) ? bold : regular;
            return true;
        }
    }
    error = "font not found: " + (assetsDir / "fonts" / "DejaVuSans.ttf").string() + " (nor in " + systemDir.string() + ")";
    return false;
}

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // top-left origin, half-open
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
    bool operator==(const PixelRect&) const = default;
};

enum class Kind : uint8_t { Fill, Shape, Sprite, Text, Raw };

// One drawing step with the values that decide its pixels. Draw skips a frame whose list equals
// the last, so a new field that affects the picture must also go into operator==, or changes to it
// would not reach the screen.
struct Cmd {
    Kind kind = Kind::Fill;
    PixelRect dst;
    SDL_Color color{255, 255, 255, 255};
    float radius = 0;     // Shape: corner radius in pixels
    float angle = 0;      // degrees clockwise on screen
    float fill = 1;       // visible fraction, left to right
    bool preserveAspect = false;
    std::string key;      // sprite name or text
    int fontPx = 0;
    bool bold = false;
    TextAnchor align = TextAnchor::MiddleCenter;
    // The RawImage component, borrowed from the scene. Equality looks at the address only, so
    // version has to tell when the pixels behind it changed.
    const void* raw = nullptr;
    int version = 0;
    // Written out because SDL_Color is a C struct without operator==, which rules out a defaulted
    // comparison.
    bool operator==(const Cmd& o) const {
        return kind == o.kind && dst == o.dst && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
               color.a == o.color.a && radius == o.radius && angle == o.angle && fill == o.fill &&
               preserveAspect == o.preserveAspect && key == o.key && fontPx == o.fontPx && bold == o.bold &&
               align == o.align && raw == o.raw && version == o.version;
    }
};

// Clamps before scaling, so colours outside 0 to 1 do not wrap: 0.5 gives 128 and 1.2 gives 255.
uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// The extra alpha multiplies the colour's own: 0.5 with 0.5 gives 0.25, stored as 64.
SDL_Color toSdl(Color c, float alpha) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)}; }

// Pixel edges are rounded, not sizes, so neighbouring rectangles tile without gaps.
PixelRect snap(float x, float y, float w, float h) {
    // With x 0.4 and w 10.2 the right edge 10.6 rounds to 11, which is also where a neighbour
    // starting at 10.6 begins. Rounding the width to 10 would leave a one-pixel gap.
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(std::lround(x + w)),
            static_cast<int>(std::lround(y + h))};
}

// A texture with the frame it was last used in, so the caches can drop what is not shown.
struct CachedTexture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
    int version = 0;
};

// Clearing the pointer lets the entry be filled again, as rawTexture does when a picture changes.
void destroy(CachedTexture& t) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    t.tex = nullptr;
}

}  // namespace

// What is kept between frames. The textures belong to r, so State has to be destroyed before that
// renderer is.
struct SdlRenderer::State {
    SDL_Renderer* r = nullptr;
    const Resources& res;
    FontFiles fonts;
    std::map<std::pair<bool, int>, TTF_Font*> fontCache;
    std::unordered_map<std::string, CachedTexture> sprites;   // PNG sprites by name
    std::set<std::string> missingSprites;                     // warned once each
    std::map<int, CachedTexture> shapes;                      // rounded discs by radius
    std::map<std::tuple<std::string, int, bool>, CachedTexture> texts;
    std::map<const void*, CachedTexture> raws;
    CachedTexture placeholder, white;
    // last is the list last drawn, cmds the one being built. Draw swaps them, so both vectors keep
    // their storage from frame to frame.
    std::vector<Cmd> last, cmds;
    uint64_t frame = 0;
    int outW = 0, outH = 0;

    State(SDL_Renderer* rr, const Resources& rs, FontFiles f) : r(rr), res(rs), fonts(std::move(f)) {}

    ~State() {
        // Neither TTF_Font pointers nor CachedTexture free anything by themselves, so each cache
        // is emptied by hand.
        for (auto& [k, f] : fontCache) TTF_CloseFont(f);
        for (auto& [k, t] : sprites) destroy(t);
        for (auto& [k, t] : shapes) destroy(t);
        for (auto& [k, t] : texts) destroy(t);
        for (auto& [k, t] : raws) destroy(t);
        destroy(placeholder);
        destroy(white);
    }

    // Expects tightly packed rows of w * 4 bytes, in the byte order red, green, blue, alpha. The
    // caller owns the texture; null means that it could not be created.
    SDL_Texture* fromRgba(int w, int h, const void* rgbaTopFirst, bool linear) {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, rgbaTopFirst, w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return t;
    }

    TTF_Font* font(bool bold, int px) {
        // Clamped before the lookup, so sizes 400 and 900 share one entry. A font is opened for
        // one size, hence a cache entry per weight and size, kept until State is destroyed.
        px = std::clamp(px, 2, 400);
        auto key = std::make_pair(bold, px);
        if (auto it = fontCache.find(key); it != fontCache.end()) return it->second;
        TTF_Font* f = TTF_OpenFont((bold ? fonts.bold : fonts.regular).c_str(), px);
        if (!f) throw std::runtime_error("font cannot be opened: " + (bold ? fonts.bold : fonts.regular).string());
        fontCache[key] = f;
        return f;
    }

    // A single white texel that a tint can turn into any colour, for rotated fills:
    // SDL_RenderFillRect cannot rotate.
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
                    // Halving the coordinates makes squares of two texels: (0,0) sums to 0 and is
                    // magenta, (2,0) sums to 1 and is black, (2,2) sums to 2 and is magenta again.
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
        // A name that failed once is not looked up again while this State lives, which spares a
        // disk access per frame.
        if (missingSprites.count(name)) return nullptr;
        std::string path = "sprites/" + name + ".png";
        auto img = res.LoadImage(path);
        if (!img || img->width <= 0 || img->height <= 0) {
            missingSprites.insert(name);
            Log::warning("sprite not found: " + path + " (drawing a placeholder)");
            return nullptr;
        }
        auto rgba = img->toRgba8TopFirst();
        CachedTexture t;
        t.tex = fromRgba(img->width, img->height, rgba.data(), true);
        t.w = img->width;
        t.h = img->height;
        t.lastUsed = frame;
        // Handing out a pointer is fine here: unordered_map elements stay in place when the table
        // grows, and sprites are not swept.
        return &(sprites[name] = t);
    }

    // A white disc in a (2rp + 1)-pixel square texture, antialiased, whose middle row and
    // column are opaque: nine-sliced into any rounded rectangle with corners of rp pixels.
    CachedTexture& shape(int rp) {
        // The lookup creates an empty entry on first use; a null tex is what tells that the disc
        // has yet to be made.
        auto& t = shapes[rp];
        t.lastUsed = frame;
        if (t.tex) return t;
        int n = 2 * rp + 1;
        float radius = rp + 0.5f;
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = static_cast<float>(x - rp), dy = static_cast<float>(y - rp);
                // Coverage falls from 1 to 0 over one pixel at the rim. For rp 4 the radius is
                // 4.5: offset (4,0) gives 1, (4,2) gives about 0.53, and the corner (4,4) clamps
                // to 0.
                float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
                uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = byte(cover);
            }
        // Nearest scaling, so stretching the one-texel middle strips does not mix in neighbouring
        // texels.
        t.tex = fromRgba(n, n, px.data(), false);
        t.w = t.h = n;
        return t;
    }

    CachedTexture* text(const std::string& s, int px, bool bold) {
        // Colour is not part of the key: text is rendered white and tinted when drawn, so a label
        // that changes colour or fades reuses its texture.
        auto key = std::make_tuple(s, px, bold);
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        SDL_Surface* surf = TTF_RenderUTF8_Blended(font(bold, px), s.c_str(), SDL_Color{255, 255, 255, 255});
        // A failure is not cached, so the line is tried again the next time it is drawn.
        if (!surf) return nullptr;
        CachedTexture t;
        t.tex = SDL_CreateTextureFromSurface(r, surf);
        t.w = surf->w;
        t.h = surf->h;
        SDL_FreeSurface(surf);
        if (!t.tex) return nullptr;
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        t.lastUsed = frame;
        return &(texts[key] = t);
    }

    CachedTexture* rawTexture(const engine::RawImage& ri) {
        const platform::Image* img = ri.texture.get();
        // Also turns away a picture whose pixel array is shorter than its width times height,
        // before the conversion reads it.
        if (!img || img->width <= 0 || img->height <= 0 ||
            img->pixels.size() < static_cast<size_t>(img->width) * img->height)
            return nullptr;
        // Keyed by the picture, not the component, so two RawImages showing the same picture at
        // the same version share one texture.
        auto& t = raws[img];
        t.lastUsed = frame;
        if (t.tex && t.version == ri.version && t.w == img->width && t.h == img->height) return &t;
        destroy(t);
        auto rgba = img->toRgba8TopFirst();
        // Pictures of a few pixels (puzzle solutions) stay crisp when enlarged.
        t.tex = fromRgba(img->width, img->height, rgba.data(), img->width > 64);
        t.w = img->width;
        t.h = img->height;
        t.version = ri.version;
        return &t;
    }

    template <class M>
    void sweep(M& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            // lastUsed is at most frame, so the unsigned difference cannot wrap. A texture last
            // used in frame 100 survives a sweep at 600 (500 frames) and goes in one at 720 (620
            // frames).
            if (frame - it->second.lastUsed > 600) {
                destroy(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- collecting -------------------------------------------------------------------

    struct WorldItem {
        int order;
        size_t seq;
        const engine::Component* comp;
    };

    // Walks parents before children. An inactive object or a canvas ends the walk there, hiding
    // its whole subtree from the world pass.
    void collectWorld(const engine::GameObject& obj, std::vector<WorldItem>& out) {
        if (!obj.activeSelf()) return;
        if (obj.GetComponent<engine::Canvas>()) return;  // a canvas draws over the world
        for (auto& c : obj.components()) {
            if (!c->enabled()) continue;
            if (auto* g = dynamic_cast<const engine::Graphic*>(c.get()))
                if (dynamic_cast<const engine::SpriteRenderer*>(g) || dynamic_cast<const engine::TextMesh*>(g))
                    out.push_back({g->sortingOrder, out.size(), g});
        }
        for (auto& ch : obj.children()) collectWorld(*ch, out);
    }

    // Picks the kind of command from the name: empty or "white" is a plain fill, "circle" and
    // names starting with "rounded" are shapes drawn without a file, and the rest are PNG sprites.
    void addSprite(const std::string& name, PixelRect dst, SDL_Color col, float angle, float fill, bool aspect) {
        Cmd c;
        c.dst = dst;
        c.color = col;
        c.angle = angle;
        c.fill = std::clamp(fill, 0.0f, 1.0f);
        c.preserveAspect = aspect;
        if (name.empty() || name == "white") {
            c.kind = Kind::Fill;
        } else if (name == "circle" || name.rfind("rounded", 0) == 0) {
            float frac = 0.5f;
            if (name != "circle") {
                frac = 0.2f;
                // "rounded:" is eight characters long, so the number starts at index 8.
                // "rounded:0.25" gives 0.25; "rounded" alone, or text that std::stof rejects,
                // gives 0.2.
                if (name.size() > 8 && name[7] == ':') {
                    try {
                        frac = std::stof(name.substr(8));
                    } catch (...) {
                        frac = 0.2f;
                    }
                }
                frac = std::clamp(frac, 0.0f, 0.5f);
            }
            c.kind = Kind::Shape;
            // The fraction is of the shorter side: 0.25 on an 80 by 40 rectangle gives corners of
            // 10 pixels. Below one pixel there is nothing to round, and a plain fill does.
            c.radius = std::floor(frac * static_cast<float>(std::min(dst.w(), dst.h())));
            if (c.radius < 1) c.kind = Kind::Fill;
        } else {
            c.kind = Kind::Sprite;
            c.key = name;
        }
        cmds.push_back(std::move(c));
    }

    void addText(const std::string& s, PixelRect dst, SDL_Color col, int px, bool bold, TextAnchor align) {
        // Text that would show nothing gets no command, so a change to an invisible label does not
        // cause a redraw.
        if (s.empty() || px < 1 || col.a == 0) return;
        Cmd c;
        c.kind = Kind::Text;
        c.dst = dst;
        c.color = col;
        c.key = s;
        // Same upper limit as in font(), so sizes beyond it compare equal instead of forcing a
        // redraw of the same picture.
        c.fontPx = std::min(px, 400);
        c.bold = bold;
        c.align = align;
        cmds.push_back(std::move(c));
    }

    // Rebuilds the whole list on each Draw without touching SDL. List order is paint order, later
    // commands covering earlier ones.
    void collect(engine::Scene& scene, Vec2 px) {
        cmds.clear();
        auto* cam = scene.FindObjectOfType<engine::Camera>();
        // Without a usable camera the world is left out and the canvases are still drawn; the size
        // test also keeps the division below from dividing by zero.
        if (cam && cam->orthographicSize > 0) {
            std::vector<WorldItem> items;
            for (auto& root : scene.roots()) collectWorld(*root, items);
            std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
                return std::tie(a.order, a.seq) < std::tie(b.order, b.seq);
            });
            // orthographicSize is half the visible height: size 5 on an output 800 pixels high
            // shows 10 units, at 80 pixels each.
            float ppu = px.y / (2 * cam->orthographicSize);
            engine::Vec3 cp = cam->gameObject()->position();
            auto toPx = [&](engine::Vec3 w) {
                // The camera's position lands in the middle of the output and y is flipped. At 80
                // pixels per unit on 600 by 800, a point 1 right of and 2 above the camera lands
                // at (380, 240).
                return Vec2{px.x / 2 + (w.x - cp.x) * ppu, px.y / 2 - (w.y - cp.y) * ppu};
            };
            for (const WorldItem& it : items) {
                const engine::GameObject& o = *it.comp->gameObject();
                engine::Vec3 scale = o.lossyScale();
                Vec2 centre = toPx(o.position());
                // Negated because SDL turns clockwise for positive angles.
                float angle = -o.localRotationZ;
                if (auto* sr = dynamic_cast<const engine::SpriteRenderer*>(it.comp)) {
                    // A negative scale would give a negative size, so only its magnitude counts.
                    float w = std::abs(sr->size.x * scale.x) * ppu, h = std::abs(sr->size.y * scale.y) * ppu;
                    SDL_Color col = toSdl(sr->color, 1);
                    if (col.a == 0 || w <= 0 || h <= 0) continue;
                    addSprite(sr->sprite, snap(centre.x - w / 2, centre.y - h / 2, w, h), col, angle, 1, false);
                } else if (auto* tm = dynamic_cast<const engine::TextMesh*>(it.comp)) {
                    int fpx = static_cast<int>(std::lround(tm->characterSize * std::abs(scale.y) * ppu));
                    // The rectangle has no size, so the alignment places the text around the point
                    // itself: centred text 40 pixels wide at x 100 starts at 80.
                    addText(tm->text, snap(centre.x, centre.y, 0, 0), toSdl(tm->color, 1), fpx, tm->bold, tm->alignment);
                }
            }
        }
        for (engine::Canvas* canvas : engine::UiLayout::Canvases(scene)) {
            const engine::GameObject& root = *canvas->gameObject();
            if (!canvas->enabled()) continue;
            Vec2 size = canvas->canvasSize(px);
            // One factor, taken from the width, serves both axes: a canvas 400 units wide on 800
            // pixels gives 2.
            float s = size.x > 0 ? px.x / size.x : 1;
            for (const engine::UiNode& n : engine::UiLayout::Collect(root, px)) {
                if (n.alpha <= 0) continue;
                // Canvas rectangles count y from the bottom, so the top edge comes from y + h.
                // With an 800-pixel output, s 2, y 10 and h 20, the rectangle spans 740 to 780.
                PixelRect dst = snap(n.rect.x * s, px.y - (n.rect.y + n.rect.h) * s, n.rect.w * s, n.rect.h * s);
                float angle = -n.object->localRotationZ;
                for (auto& comp : n.object->components()) {
                    if (!comp->enabled()) continue;
                    if (auto* img = dynamic_cast<const engine::Image*>(comp.get())) {
                        SDL_Color col = toSdl(img->color, n.alpha);
                        if (col.a == 0) continue;
                        // fillAmount counts only for the Filled type; other images are drawn whole
                        // whatever it holds.
                        float fill = img->type == engine::Image::Type::Filled ? img->fillAmount : 1.0f;
                        addSprite(img->sprite, dst, col, angle, fill, img->preserveAspect);
                    } else if (auto* raw = dynamic_cast<const engine::RawImage*>(comp.get())) {
                        SDL_Color col = toSdl(raw->color, n.alpha);
                        if (col.a == 0 || !raw->texture) continue;
                        Cmd c;
                        c.kind = Kind::Raw;
                        c.dst = dst;
                        c.color = col;
                        c.angle = angle;
                        // Followed only while this same Draw executes the list. Once the list has
                        // become last it is merely compared, so the component may be gone by then.
                        c.raw = raw;
                        c.version = raw->version;
                        cmds.push_back(c);
                    } else if (auto* t = dynamic_cast<const engine::Text*>(comp.get())) {
                        // Font size 20 with a canvas factor of 2 and a vertical scale of 1.5 gives
                        // 60 pixels.
                        int fpx = static_cast<int>(std::lround(t->fontSize * s * std::abs(n.object->localScale.y)));
                        addText(t->text, dst, toSdl(t->color, n.alpha), fpx, t->bold, t->alignment);
                    }
                }
            }
        }
    }

    // --- executing --------------------------------------------------------------------

    static SDL_Rect sdlRect(const PixelRect& p) { return {p.x0, p.y0, p.w(), p.h()}; }

    // The modulation stays on the texture, and cached textures serve several commands, so it has
    // to be set before each copy.
    void tint(SDL_Texture* t, SDL_Color c) {
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
    }

    void drawShape(const Cmd& c) {
        int rp = std::min({static_cast<int>(c.radius), c.dst.w() / 2, c.dst.h() / 2});
        if (rp < 1) {
            SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_Rect d = sdlRect(c.dst);
            SDL_RenderFillRect(r, &d);
            return;
        }
        CachedTexture& t = shape(rp);
        tint(t.tex, c.color);
        int x0 = c.dst.x0, y0 = c.dst.y0, x1 = c.dst.x1, y1 = c.dst.y1;
        int iw = c.dst.w() - 2 * rp, ih = c.dst.h() - 2 * rp;
        auto piece = [&](int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
            // The middle strips vanish when the corners meet: a 40 by 40 circle has rp 20 and iw
            // 0, leaving just the four corners.
            if (dw <= 0 || dh <= 0) return;
            SDL_Rect src{sx, sy, sw, sh}, dst{dx, dy, dw, dh};
            SDL_RenderCopy(r, t.tex, &src, &dst);
        };
        int far = rp + 1;  // first texel past the middle row or column
        // Corners are copied one texel to one pixel, edges stretch along one axis and the centre
        // along both. With rp 4 the corners use texels 0 to 3 and 5 to 8, and texel 4 is what
        // stretches.
        piece(0, 0, rp, rp, x0, y0, rp, rp);
        piece(far, 0, rp, rp, x1 - rp, y0, rp, rp);
        piece(0, far, rp, rp, x0, y1 - rp, rp, rp);
        piece(far, far, rp, rp, x1 - rp, y1 - rp, rp, rp);
        piece(rp, 0, 1, rp, x0 + rp, y0, iw, rp);
        piece(rp, far, 1, rp, x0 + rp, y1 - rp, iw, rp);
        piece(0, rp, rp, 1, x0, y0 + rp, rp, ih);
        piece(far, rp, rp, 1, x1 - rp, y0 + rp, rp, ih);
        piece(rp, rp, 1, 1, x0 + rp, y0 + rp, iw, ih);
    }

    void drawTexture(SDL_Texture* t, int tw, int th, const Cmd& c, bool tinted) {
        SDL_Rect d = sdlRect(c.dst);
        if (c.preserveAspect && tw > 0 && th > 0 && d.w > 0 && d.h > 0) {
            // The smaller ratio makes the picture fit both ways: 100 by 50 in an 80 by 80 box
            // scales by 0.8 to 80 by 40 and moves down by 20.
            float s = std::min(static_cast<float>(d.w) / tw, static_cast<float>(d.h) / th);
            int w = static_cast<int>(std::lround(tw * s)), h = static_cast<int>(std::lround(th * s));
            d = {d.x + (d.w - w) / 2, d.y + (d.h - h) / 2, w, h};
        }
        if (tinted) tint(t, c.color);
        else {
            // Used for the placeholder, which keeps its own colours but still follows the
            // command's alpha.
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, c.color.a);
        }
        // The null centre makes SDL turn the picture around the middle of d.
        if (c.angle != 0) SDL_RenderCopyEx(r, t, nullptr, &d, c.angle, nullptr, SDL_FLIP_NONE);
        else SDL_RenderCopy(r, t, nullptr, &d);
    }

    void drawText(const Cmd& c) {
        // One texture per line; lines stack by the font's line height.
        std::vector<std::string> lines;
        size_t start = 0;
        while (true) {
            size_t nl = c.key.find('\n', start);
            // Empty pieces are kept: "a\n\nb" gives three lines, the middle one blank, so the
            // spacing survives.
            lines.push_back(c.key.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        TTF_Font* f = font(c.bold, c.fontPx);
        int skip = TTF_FontLineSkip(f);
        int total = skip * static_cast<int>(lines.size());
        // Relies on TextAnchor running in rows of three, left to right and top to bottom: value 4
        // gives column 1 and row 1, centred both ways. Reordering the enumerators would move the
        // text.
        int col = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
        int y = row == 0 ? c.dst.y0 : row == 1 ? c.dst.y0 + (c.dst.h() - total) / 2 : c.dst.y1 - total;
        for (const std::string& line : lines) {
            // A blank line, or one that cannot be rendered, draws nothing, yet y still advances
            // below so later lines keep their place.
            if (CachedTexture* t = line.empty() ? nullptr : text(line, c.fontPx, c.bold)) {
                int x = col == 0 ? c.dst.x0 : col == 1 ? c.dst.x0 + (c.dst.w() - t->w) / 2 : c.dst.x1 - t->w;
                tint(t->tex, c.color);
                SDL_Rect d{x, y + (skip - t->h) / 2, t->w, t->h};
                SDL_RenderCopy(r, t->tex, nullptr, &d);
            }
            y += skip;
        }
    }

    void execute(const Cmd& c) {
        // A partial fill cuts the picture off instead of squeezing it: 0.25 of a 200-pixel width
        // shows the left 50 pixels at normal scale. An empty cut returns before the clip is set,
        // so there is nothing to undo.
        bool clip = c.fill < 1.0f;
        if (clip) {
            SDL_Rect cr{c.dst.x0, c.dst.y0, static_cast<int>(std::lround(c.dst.w() * c.fill)), c.dst.h()};
            if (cr.w <= 0) return;
            SDL_RenderSetClipRect(r, &cr);
        }
        switch (c.kind) {
            case Kind::Fill:
                if (c.angle != 0) {
                    drawTexture(whiteTexture().tex, 1, 1, c, true);
                } else {
                    SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                    SDL_Rect d = sdlRect(c.dst);
                    SDL_RenderFillRect(r, &d);
                }
                break;
            case Kind::Shape: drawShape(c); break;
            case Kind::Sprite:
                // A failed lookup still draws in the same rectangle, so a missing picture shows up
                // where it belongs.
                if (CachedTexture* t = sprite(c.key)) drawTexture(t->tex, t->w, t->h, c, true);
                else drawTexture(placeholderTexture().tex, 8, 8, c, false);
                break;
            case Kind::Text: drawText(c); break;
            case Kind::Raw: {
                auto* ri = static_cast<const engine::RawImage*>(c.raw);
                if (CachedTexture* t = rawTexture(*ri)) drawTexture(t->tex, t->w, t->h, c, true);
                break;
            }
        }
        // The clip rectangle is renderer state; left in place it would cut the commands that
        // follow.
        if (clip) SDL_RenderSetClipRect(r, nullptr);
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const Resources& resources, const FontFiles& fonts)
    : s_(std::make_unique<State>(renderer, resources, fonts)) {
    // SDL_ttf may already be running, in which case it is not started a second time. It must be up
    // before the font is opened below.
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("text rendering unavailable: ") + TTF_GetError());
    s_->font(false, 24);  // fails now, with the path named, rather than mid-game
}

// Defined here, where State is complete; unique_ptr could not delete the type that the header only
// declares.
SdlRenderer::~SdlRenderer() = default;

size_t SdlRenderer::commandCount() const { return s_->last.size(); }

bool SdlRenderer::Draw(engine::Scene& scene, Vec2 px, bool force) {
    State& s = *s_;
    // Counts skipped frames too, so texture age is measured in Draw calls, not in pictures drawn.
    ++s.frame;
    s.collect(scene, px);
    int w = static_cast<int>(px.x), h = static_cast<int>(px.y);
    // Raw images may change their pixels in place: the version is part of the list.
    if (!force && w == s.outW && h == s.outH && s.cmds == s.last) return false;
    // The size is remembered apart from the list, since an output can change size while the
    // commands stay equal.
    s.outW = w;
    s.outH = h;
    Color bg{0.96f, 0.95f, 0.92f, 1};
    if (auto* cam = scene.FindObjectOfType<engine::Camera>()) bg = cam->backgroundColor;
    SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.r, byte(bg.r), byte(bg.g), byte(bg.b), 255);
    SDL_RenderClear(s.r);
    // Lets SDL_RenderFillRect honour a fill's alpha; the textures carry a blend mode of their own.
    SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_BLEND);
    for (const Cmd& c : s.cmds) s.execute(c);
    std::swap(s.last, s.cmds);
    // Sweeping comes after the commands have run, so whatever this picture shows carries the
    // current frame number and stays, even after a long run of skipped frames.
    if (s.frame % 120 == 0) {
        s.sweep(s.texts);
        s.sweep(s.shapes);
        s.sweep(s.raws);
    }
    return true;
}

}  // namespace platform
