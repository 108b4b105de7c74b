// AdStage.cpp: building the banner strips and the full-screen overlay as UI objects.
#include "backends/sandbox/AdStage.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

namespace platform::sandbox {

namespace {

constexpr int kSortingOrder = 30000;  // above every canvas of the game
constexpr float kBannerHeight = 150;  // canvas units of a 1080-wide canvas: a 320x50 banner at full width

// Runs the stage's per-frame work first of all components, so swallowed keys never reach
// the game.
class AdOverlayDriver : public engine::Component {
public:
    AdStage* stage = nullptr;
    int executionOrder() const override { return -1000000; }
    void Update() override {
        if (stage) stage->Tick(scene().deltaTime());
    }
    void OnDestroy() override {
        if (stage) stage->SceneGone();
    }
    // A routine that waits marks the scene busy, so a windowed loop that sleeps while nothing
    // moves keeps stepping frames (and the countdown) until the video has played.
    void StayAwakeWhilePlaying() { (void)StartCoroutine(stayAwake()); }
    void After(double seconds, std::function<void()> action) { (void)StartCoroutine(after(seconds, std::move(action))); }

private:
    engine::Routine after(double seconds, std::function<void()> action) {
        co_await engine::WaitSeconds{seconds};
        if (action) action();
    }
    // The condition captures only `this`: a co_await operand holding a capture that owns
    // memory is destroyed twice by this compiler's coroutine lowering.
    engine::Routine stayAwake() {
        co_await engine::WaitUntil{[this] { return !stage || !stage->playing(); }};
    }
};

engine::GameObject* makeUi(engine::GameObject* parent, const std::string& name, engine::Vec2 anchorMin,
                           engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 size,
                           engine::Vec3 position = {0, 0, 0}) {
    engine::GameObject* o = parent->scene().CreateObject(name, parent);
    o->rect.anchorMin = anchorMin;
    o->rect.anchorMax = anchorMax;
    o->rect.pivot = pivot;
    o->rect.sizeDelta = size;
    o->localPosition = position;
    return o;
}

engine::Text* addText(engine::GameObject* o, const std::string& text, int size, engine::Color color,
                      bool bold = false) {
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

std::string networkTitle(const std::string& network) {
    if (network == "admob") return "AdMob";
    if (network == "fb") return "Audience Network";
    if (network == "u3d") return "Video network";
    return network;
}

}  // namespace

AdStage::~AdStage() {
    // The scene (and with it every object) may already be gone: only forget the driver link.
    if (root_)
        if (auto* d = root_->GetComponent<AdOverlayDriver>()) d->stage = nullptr;
}

engine::GameObject* AdStage::root() {
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return nullptr;
    if (root_ && rootScene_ == scene) return root_;
    root_ = scene->CreateObject("AdNetworkOverlay");
    rootScene_ = scene;
    root_->rect.anchorMin = {0, 0};
    root_->rect.anchorMax = {1, 1};
    root_->rect.sizeDelta = {0, 0};
    auto* canvas = root_->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    // The strips sit at the window's own edges, and the game's canvases lay out clear of them.
    // A full-screen ad keeps all of its portrait layout on any shape of window.
    canvas->fullWindow = true;
    canvas->expand = true;
    root_->AddComponent<AdOverlayDriver>()->stage = this;
    scene->DontDestroyOnLoad(root_);
    return root_;
}

void AdStage::After(double seconds, std::function<void()> action) {
    engine::GameObject* parent = root();
    if (!parent) return;
    if (auto* driver = parent->GetComponent<AdOverlayDriver>()) driver->After(seconds, std::move(action));
}

void AdStage::SceneGone() {
    root_ = nullptr;
    rootScene_ = nullptr;
    for (auto& [owner, b] : banners_) b.object = nullptr;
    if (full_) full_->object = nullptr, full_->countdown = nullptr;
}

void AdStage::ShowBanner(const void* owner, const std::string& network, const std::string& placement, bool top,
                         std::shared_ptr<Image> picture) {
    HideBanner(owner);
    engine::GameObject* parent = root();
    if (!parent) return;
    Banner b;
    b.info.network = network;
    b.info.kind = "banner";
    b.info.placement = placement;
    b.info.edge = top ? "top" : "bottom";
    b.info.hasPicture = picture != nullptr;
    float y = top ? 1.0f : 0.0f;
    b.object = makeUi(parent, "AdBanner:" + network, {0, y}, {1, y}, {0.5f, y}, {0, kBannerHeight});
    b.object->AddComponent<engine::SafeAreaStrip>();
    auto* bg = b.object->AddComponent<engine::Image>();
    bg->color = {0.16f, 0.2f, 0.28f, 1};
    if (picture) {
        auto* pic = makeUi(b.object, "Picture", {0, 0}, {0, 1}, {0, 0.5f}, {kBannerHeight, 0})
                        ->AddComponent<engine::RawImage>();
        pic->SetTexture(picture);
        pic->raycastTarget = false;
    }
    auto* label = makeUi(b.object, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * kBannerHeight, 0});
    // Small enough that the longest network name and placement stay clear of the picture.
    addText(label, networkTitle(network) + " banner  " + placement, 30, engine::Color::white());
    banners_[owner] = b;
    // A full-screen ad stays over every strip, also one that comes while it plays.
    if (full_ && full_->object) full_->object->SetAsLastSibling();
}

void AdStage::HideBanner(const void* owner) {
    auto it = banners_.find(owner);
    if (it == banners_.end()) return;
    if (it->second.object) it->second.object->scene().Destroy(it->second.object);
    banners_.erase(it);
}

bool AdStage::ShowFullScreen(FullScreenAd ad) {
    if (full_) return false;
    engine::GameObject* parent = root();
    if (!parent) return false;
    Active a;
    a.left = ad.playSeconds;
    a.object = makeUi(parent, "AdFullScreen:" + ad.network, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    // The shade is the hit target of every touch on the screen.
    auto* shade = a.object->AddComponent<engine::Image>();
    shade->color = {0.05f, 0.06f, 0.09f, 0.96f};
    auto line = [&](const std::string& name, const std::string& text, float y, int size, bool bold = false) {
        auto* o = makeUi(a.object, name, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-80, 110}, {0, y, 0});
        return addText(o, text, size, engine::Color::white(), bold);
    };
    line("Network", networkTitle(ad.network), 760, 72, true);
    line("Kind", ad.kind == "rewarded" ? "Rewarded video" : "Interstitial", 660, 52);
    line("Placement", ad.placement, 580, 40);
    if (!ad.title.empty()) line("Title", ad.title, -520, 52);
    if (ad.picture) {
        auto* picture = makeUi(a.object, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 760}, {0, 20, 0});
        picture->AddComponent<engine::RawImage>()->SetTexture(ad.picture);
        picture->AddComponent<engine::Button>()->AddListener([this] {
            if (full_ && full_->ad.onClicked) full_->ad.onClicked();
        });
    }
    if (ad.playSeconds > 0) a.countdown = line("Countdown", "", -660, 48);
    auto* close = makeUi(a.object, "CloseButton", {1, 1}, {1, 1}, {1, 1}, {150, 150}, {-30, -30, 0});
    close->AddComponent<engine::Image>()->sprite = "circle";
    close->GetComponent<engine::Image>()->color = {0.85f, 0.86f, 0.9f, 1};
    close->AddComponent<engine::Button>()->AddListener([this] { CloseFullScreen(); });
    addText(makeUi(close, "X", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}), "X", 72, {0.1f, 0.1f, 0.12f, 1}, true);
    a.ad = std::move(ad);
    full_ = std::move(a);
    if (full_->left <= 0) {
        full_->watched = true;
        if (full_->ad.onWatched) full_->ad.onWatched();
    }
    updateCountdown();
    if (!full_->watched)
        if (auto* driver = parent->GetComponent<AdOverlayDriver>()) driver->StayAwakeWhilePlaying();
    return true;
}

void AdStage::updateCountdown() {
    if (!full_ || !full_->countdown) return;
    std::string text;
    if (full_->watched)
        text = full_->ad.kind == "rewarded" ? "Reward earned - close the ad" : "Done - close the ad";
    else
        text = (full_->ad.kind == "rewarded" ? "Reward in " : "Ends in ") +
               std::to_string(int(std::ceil(full_->left - 1e-6))) + " s";
    if (full_->countdown->text != text) {
        full_->countdown->text = text;
    }
}

void AdStage::Tick(double deltaTime) {
    if (!full_) return;
    if (auto* input = engine::Scene::current() ? engine::Scene::current()->services().find<engine::Input>() : nullptr)
        input->ClearKeys();
    if (!full_->watched) {
        full_->left -= deltaTime;
        if (full_->left <= 1e-6) {
            full_->left = 0;
            full_->watched = true;
            if (full_->ad.onWatched) full_->ad.onWatched();
        }
    }
    updateCountdown();
}

void AdStage::closeFullScreen() {
    if (!full_) return;
    Active a = std::move(*full_);
    full_.reset();
    if (a.object) a.object->scene().Destroy(a.object);
    if (a.ad.onClosed) a.ad.onClosed(a.watched);
}

bool AdStage::CloseFullScreen() {
    if (!full_) return false;
    closeFullScreen();
    return true;
}

bool AdStage::WatchFullScreenToEnd() {
    if (!full_) return false;
    if (!full_->watched) {
        full_->left = 0;
        full_->watched = true;
        if (full_->ad.onWatched) full_->ad.onWatched();
    }
    closeFullScreen();
    return true;
}

std::vector<AdDisplay::Shown> AdStage::banners() const {
    std::vector<Shown> out;
    for (auto& [owner, b] : banners_) out.push_back(b.info);
    return out;
}

std::optional<AdDisplay::Shown> AdStage::fullScreen() const {
    if (!full_) return std::nullopt;
    Shown s;
    s.network = full_->ad.network;
    s.kind = full_->ad.kind;
    s.placement = full_->ad.placement;
    s.secondsLeft = full_->left;
    s.hasPicture = full_->ad.picture != nullptr;
    return s;
}

}  // namespace platform::sandbox
