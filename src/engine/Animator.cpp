// Animator.cpp: playing clips on the base layer.
#include "engine/Animator.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

namespace engine {

// Plays named clips by writing alpha, scale and position straight to the object. Awake registers
// the animator with the scene, whose tween phase then drives Advance; Play selects a state and
// shows its first pose at once. Advance moves the time on, turns it into a 0 to 1 position and
// lets applyPose write the eased values. The states come from the layout through Deserialize, and
// OnEnable starts the default one.
void Animator::Awake() { scene().registerAnimator(this); }
void Animator::OnDestroy() { scene().unregisterAnimator(this); }

// The default state starts once at most: enabling the object again does not restart it, and a
// state already chosen through Play is kept.
void Animator::OnEnable() {
    if (!playedDefault_ && !defaultState.empty() && current_.empty()) {
        playedDefault_ = true;
        Play(defaultState);
    }
}

void Animator::Play(const std::string& stateName) {
    // The resting position is taken on the first Play only. Taking it again in the middle of an
    // offset clip would add that offset to the base, and the object would drift with each play.
    if (!haveBase_) {
        basePosition_ = gameObject()->localPosition;
        haveBase_ = true;
    }
    current_ = stateName;
    time_ = 0;
    auto it = states.find(stateName);
    if (it != states.end()) applyPose(0);
}

// An unknown state or one without duration reports 1, so code waiting for the end does not wait
// forever.
float Animator::normalizedTime() const {
    auto it = states.find(current_);
    if (it == states.end()) return 1.0f;
    if (it->second.duration <= 0) return 1.0f;
    return static_cast<float>(time_ / it->second.duration);
}

void Animator::Advance(double dt) {
    auto it = states.find(current_);
    if (it == states.end()) return;
    const AnimationClip& clip = it->second;
    // A finished clip stops writing its pose, which leaves the object free to be moved or faded by
    // other code.
    if (!clip.loop && normalizedTime() >= 1.0f) return;
    time_ += dt;
    float t = normalizedTime();
    // Whole turns are dropped, so 2.3 becomes 0.3, while time_ itself keeps growing.
    if (clip.loop) t -= static_cast<float>(static_cast<int>(t));
    // Clamping makes the last pose exact: a 0.25 s clip in steps of 0.1 s reaches 0.4, 0.8, then
    // 1.2, which is shown as 1.
    applyPose(clip.loop ? t : std::min(t, 1.0f));
}

// The lookup throws for an unknown state, so callers check first that current_ is in states.
void Animator::applyPose(float t) {
    const AnimationClip& clip = states.at(current_);
    float e = evaluateEase(clip.ease, t);
    if (clip.alpha) {
        if (auto* g = gameObject()->GetComponent<CanvasGroup>())
            g->alpha = lerp(clip.alpha->first, clip.alpha->second, e);
    }
    if (clip.scale) gameObject()->localScale = lerp(clip.scale->first, clip.scale->second, e);
    // The position is set from the base each time, not added to the last one: base x 100 with an
    // offset from 0 to 10 gives 105 at e = 0.5.
    if (clip.offset) gameObject()->localPosition = basePosition_ + lerp(clip.offset->first, clip.offset->second, e);
}

void Animator::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    defaultState = r.getString("default");
    if (!r.has("states")) return;
    const auto& st = r.json()["states"];
    if (!st.is_object()) r.fail("'states' must be an object of named clips");
    auto pair = [&](const nlohmann::json& c, const char* key) -> std::optional<std::pair<float, float>> {
        if (!c.contains(key)) return std::nullopt;
        const auto& v = c[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            r.fail(std::string("clip '") + key + "' must be [from, to]");
        return std::make_pair(v[0].get<float>(), v[1].get<float>());
    };
    auto vecPair = [&](const nlohmann::json& c, const char* key) -> std::optional<std::pair<Vec3, Vec3>> {
        if (!c.contains(key)) return std::nullopt;
        const auto& v = c[key];
        auto toVec = [&](const nlohmann::json& x) {
            // A single number sets x and y alike, with z at 1 so that a scale leaves depth as it
            // is: 2 becomes (2, 2, 1).
            if (x.is_number()) return Vec3{x.get<float>(), x.get<float>(), 1};
            if (x.is_array() && x.size() >= 2)
                return Vec3{x[0].get<float>(), x[1].get<float>(), x.size() > 2 ? x[2].get<float>() : 1.0f};
            r.fail(std::string("clip '") + key + "' entries must be numbers or [x, y]");
        };
        if (!v.is_array() || v.size() != 2) r.fail(std::string("clip '") + key + "' must be [from, to]");
        return std::make_pair(toVec(v[0]), toVec(v[1]));
    };
    for (auto& [name, c] : st.items()) {
        AnimationClip clip;
        clip.duration = c.value("duration", 0.25f);
        clip.loop = c.value("loop", false);
        if (c.contains("ease") && !parseEase(c["ease"].get<std::string>(), clip.ease))
            r.fail("unknown ease in clip " + name);
        clip.alpha = pair(c, "alpha");
        clip.scale = vecPair(c, "scale");
        if (auto off = vecPair(c, "offset")) {
            // The z of 1 that suits a scale would shift an offset clip in depth, so it is cleared.
            off->first.z = 0;
            off->second.z = 0;
            clip.offset = off;
        }
        states[name] = clip;
    }
}

}  // namespace engine
