// Animator.h: the animation player: named states, each a short clip of alpha (through the
// object's CanvasGroup), scale and position offset curves. The base layer plays one state at
// a time; its normalised time runs from 0 at the start to 1 at the end (and on past 1 for a
// looping state). Advanced in the scene's tween phase while enabled.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {

struct AnimationClip {
    float duration = 0.25f;
    bool loop = false;
    Ease ease = Ease::OutQuad;
    std::optional<std::pair<float, float>> alpha;
    std::optional<std::pair<Vec3, Vec3>> scale;
    std::optional<std::pair<Vec3, Vec3>> offset;  // added to the local position it found
};

class Animator : public Component {
public:
    std::map<std::string, AnimationClip> states;
    std::string defaultState;  // played when first enabled, if set

    void Play(const std::string& stateName);
    // Base layer's current state.
    const std::string& currentStateName() const { return current_; }
    bool IsName(const std::string& name) const { return current_ == name; }
    float normalizedTime() const;

    // Called by the scene's tween phase.
    void Advance(double dt);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Deserialize(LayoutReader& reader) override;

private:
    void applyPose(float t);
    std::string current_;
    double time_ = 0;
    bool playedDefault_ = false;
    bool justStarted_ = false;
    Vec3 basePosition_{};
    bool haveBase_ = false;
};

}  // namespace engine
