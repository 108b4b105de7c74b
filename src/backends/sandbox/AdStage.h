// AdStage.h: where the simulated ad networks draw: a top-most canvas of ordinary UI objects
// holding the banner strips at the configured edge and one full-screen ad at a time (a
// labelled overlay with network, kind and placement, the creative's picture when it decoded,
// a close button and, for videos, a countdown). While a full-screen ad is on, its shade takes
// every touch and its driver swallows every key, so the game beneath gets neither.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/AdNetworks.h"
#include "platform/Image.h"

namespace engine {
class GameObject;
class Scene;
class Services;
class Text;
}  // namespace engine

namespace platform::sandbox {

class AdStage : public AdDisplay {
public:
    struct FullScreenAd {
        std::string network, kind, placement, title;
        std::shared_ptr<Image> picture;
        // Playing time before the ad counts as watched (0: watched at once).
        double playSeconds = 0;
        std::function<void()> onWatched;             // when the playing time is over
        std::function<void(bool watched)> onClosed;  // after the overlay is gone
        std::function<void()> onClicked = nullptr;   // a tap on the creative's picture
    };

    AdStage() = default;
    ~AdStage() override;

    // Shows (or replaces) the banner strip of one owner at an edge.
    void ShowBanner(const void* owner, const std::string& network, const std::string& placement, bool top,
                    std::shared_ptr<Image> picture);
    void HideBanner(const void* owner);
    // False when a full-screen ad is already on (the new one is not shown).
    bool ShowFullScreen(FullScreenAd ad);

    std::vector<Shown> banners() const override;
    std::optional<Shown> fullScreen() const override;
    bool CloseFullScreen() override;
    bool WatchFullScreenToEnd() override;

    // A full-screen ad is on and has not played to its end yet.
    bool playing() const { return full_ && !full_->watched; }
    // Runs `action` once after `seconds` of game time (a network's own retry pause); nothing
    // while there is no scene to keep time.
    void After(double seconds, std::function<void()> action);
    // Called by the overlay's driver every frame, before any other component's Update.
    void Tick(double deltaTime);
    // The driver's object went away with its scene; start from nothing in the next one.
    void SceneGone();

private:
    engine::GameObject* root();
    void closeFullScreen();
    void updateCountdown();

    struct Banner {
        Shown info;
        engine::GameObject* object = nullptr;
    };
    std::map<const void*, Banner> banners_;
    struct Active {
        FullScreenAd ad;
        double left = 0;
        bool watched = false;
        engine::GameObject* object = nullptr;
        engine::Text* countdown = nullptr;
    };
    std::optional<Active> full_;
    engine::GameObject* root_ = nullptr;
    engine::Scene* rootScene_ = nullptr;
};

}  // namespace platform::sandbox
