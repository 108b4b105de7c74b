// SdlRenderer.h: draws the engine's draw lists through an SDL renderer and keeps the
// texture caches (sprites, rounded shapes, text lines, raw pictures, each at the size drawn).
// Every textured command is drawn at its texture's own size, so a command clipped to a
// damaged rectangle puts exactly the pixels a whole redraw would.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Math.h"

struct SDL_Renderer;

namespace engine {
class Scene;
}
namespace platform {
class Resources;
}

namespace platform {

// The regular and bold font files the text labels use.
struct FontFiles {
    std::filesystem::path regular, bold;
    // The bundled fonts under <assets>/fonts, else the ones in `systemDir`; false with the
    // missing path named in `error` when neither has them.
    static bool Find(const std::filesystem::path& assetsDir, FontFiles& out, std::string& error,
                     const std::filesystem::path& systemDir = "/usr/share/fonts/truetype/dejavu");
};

class SdlRenderer {
public:
    // The renderer must outlive this object. Throws std::runtime_error naming the file when
    // the regular or the bold font cannot be opened.
    SdlRenderer(SDL_Renderer* renderer, const Resources& resources, const FontFiles& fonts);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws `list` where `damage` says (all of it when full), without presenting.
    void Draw(const engine::DrawList& list, const engine::Damage& damage);
    // How lines of text measure when drawn.
    engine::TextMetrics* textMetrics() const;
    // Bytes the textures of raw pictures hold now (tests).
    size_t pictureBytes() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
