// SdlRenderer.h: draws a scene through an SDL renderer: the world through the board camera,
// then every canvas over it. Sprites, text and raw images come from texture caches, and a
// frame whose draw list equals the last one drawn is skipped, so an unchanged scene costs
// next to nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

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
    // The renderer must outlive this object. Throws std::runtime_error when a font cannot
    // be opened.
    SdlRenderer(SDL_Renderer* renderer, const Resources& resources, const FontFiles& fonts);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the scene for an output of `pixels` (without presenting it). Returns false, and
    // draws nothing, when the picture would equal the last one drawn and `force` is false.
    bool Draw(engine::Scene& scene, engine::Vec2 pixels, bool force);
    // Draw commands of the last Draw (benchmarks and tests).
    size_t commandCount() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
