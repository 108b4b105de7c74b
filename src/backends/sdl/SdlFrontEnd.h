// SdlFrontEnd.h: the window (or, headless, SDL's dummy video driver with the software
// renderer: real pixels, no display) as the frame loop's FrontEnd: events in, pixels out,
// idle waits and the 60-frames-a-second cap.
//   Renderer: "software" draws into the window's own pixels and sends only the damaged
//   rectangles to the display; "hardware" asks for an accelerated renderer with vsync and
//   redraws whole frames when anything changed; "auto" (default) is hardware only where a
//   GPU render node exists, since a GL rasteriser on the processor costs far more than
//   software drawing. The window is created once, with the flags of the chosen renderer.
//   Mouse and fingers become pointer events (the first finger is pointer 0); space, A and
//   Escape (also the Android back key) become key events; losing focus or minimising sends
//   Pause, getting it back Resume; closing the window Quit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/FrontEnd.h"

namespace platform {

class Resources;

struct SdlFrontEndOptions {
    bool headless = false;
    int width = 540, height = 960;  // window size in points (pixels when headless)
    std::string title = "Nonogram";
    std::filesystem::path assetsDir;  // fonts are looked for under <assetsDir>/fonts
    const Resources* resources = nullptr;
    std::string renderer = "auto";  // auto | software | hardware (ignored headless)
};

// Whether a renderer setting asks for the accelerated renderer on this machine; false for
// values that are not auto, software or hardware.
bool wantsHardwareRenderer(const std::string& setting, bool& known);

class SdlFrontEnd : public engine::FrontEnd {
public:
    // Opens the window; throws std::runtime_error with one line saying what is missing.
    explicit SdlFrontEnd(const SdlFrontEndOptions& options);
    ~SdlFrontEnd() override;
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    void PollEvents(std::vector<engine::InputEvent>& out) override;
    engine::Vec2 WindowPixels() const override;
    engine::TextMetrics* textMetrics() const override;
    // Draws the damage and presents it, only when there is some (or the window needs it):
    // the software renderer keeps its pixels and sends the display the damaged rectangles,
    // an accelerated one redraws the whole list whenever anything changed.
    bool Draw(const engine::DrawList& list, const engine::Damage& damage) override;
    bool Capture(const engine::DrawList& list, int& width, int& height, std::vector<uint8_t>& rgba) override;
    // Reads back what the last frames left in the picture, drawing nothing (the software
    // renderer only: an accelerated one keeps nothing after a present).
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    // Writes what the picture shows now as a PNG, the software renderer's kept pixels read a row
    // at a time (no whole copy of the window); an accelerated renderer keeps nothing to write.
    bool WritePng(const std::string& file) override;
    void WaitForEvents(double maxSeconds, bool settled) override;
    void PaceFrame() override;

    // Resizes the window as a user dragging its edge would.
    void Resize(int width, int height);
    void Minimise();
    // Ends the run as closing the window does: a quit event, read by the next frame.
    void RequestQuit();
    // Whether the last Draw drew (false: the picture was unchanged and kept), and what.
    bool lastFrameDrawn() const;
    const engine::Damage& lastDamage() const;
    // The renderer in use ("software" or SDL's name of the accelerated one).
    std::string rendererName() const;

    // Runs after every Draw, once the picture is out (work that must not delay it).
    std::function<void()> afterFrame;

private:
    void present(const engine::DrawList& list, const engine::Damage& damage);
    bool readTarget(int& width, int& height, std::vector<uint8_t>& rgba);
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
