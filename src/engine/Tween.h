// Tween.h: value tweens on scene objects: move, scale, colour, shake and plain values, with
// duration, delay, easing, loops (restart or ping-pong) and completion and per-leg handlers.
// Defaults: 1 s, out-exponential easing, no loops. Tweens advance in the scene's tween phase
// by the frame's delta time, starting with the first frame after the one that created them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Graphic;
class Scene;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};
float evaluateEase(Ease ease, float t);
// "Linear", "OutExpo", ...; false for an unknown name.
bool parseEase(const std::string& name, Ease& out);

enum class LoopType { Restart, Yoyo };

struct TweenCore;

// A handle to a running tween; settings chain: MoveTo(obj, p, 0.3f).SetDelay(0.1f).OnComplete(f).
// The tween runs whether the handle is kept or not (the manager holds it); a caller that never
// needs to stop it or ask after it says so by discarding it with (void), so a handle dropped by
// mistake (a tween that must be killed when its screen closes) stands out. A chain's last
// setter returns a reference, which may be dropped: the chain names what it sets.
class [[nodiscard]] Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // count -1 loops for ever; each leg is one run from start to end (ping-pong: and back).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    // Ends the tween where it is; complete=true first jumps to the end and runs the handler.
    void Kill(bool complete = false);
    bool active() const;
    bool valid() const { return static_cast<bool>(core_); }

private:
    std::shared_ptr<TweenCore> core_;
};

struct TweenCore {
    GameObject* target = nullptr;
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutExpo;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> begin;       // captures start values once the delay has passed
    std::function<void(float)> apply;  // eased progress 0..1 of the current leg
    std::function<void()> onComplete;
    std::function<void()> onStepComplete;
    double elapsed = 0;  // time since the delay ended
    double delayElapsed = 0;
    int completedLegs = 0;
    int64_t createdFrame = 0;
    bool started = false;
    bool killed = false;
    bool finished = false;
};

class TweenManager {
public:
    explicit TweenManager(Scene& scene) : scene_(scene) {}

    Tween add(GameObject* target, float duration, std::function<void()> begin, std::function<void(float)> apply);
    // Advances every tween by dt; handlers may start or kill tweens.
    void step(double dt, int64_t frame);
    void killAll(GameObject* target, bool complete = false);
    size_t count() const;
    bool any() const { return count() > 0; }

private:
    void advance(TweenCore& t, double dt);
    void fail(TweenCore& t, const char* what);
    Scene& scene_;
    std::vector<std::shared_ptr<TweenCore>> tweens_;
};

// The tween kinds. Positions are local unless the name says world.
namespace tween {
Tween MoveTo(GameObject* obj, Vec3 to, float duration = 1.0f);  // world position
Tween LocalMoveTo(GameObject* obj, Vec3 to, float duration = 1.0f);
Tween ScaleTo(GameObject* obj, Vec3 to, float duration = 1.0f);
Tween ColorTo(Graphic* graphic, Color to, float duration = 1.0f);
Tween FadeTo(Graphic* graphic, float alpha, float duration = 1.0f);
// Shakes the local position around where it was and puts it back at the end.
Tween ShakePosition(GameObject* obj, float duration = 1.0f, Vec3 strength = {1, 1, 0}, int vibrato = 10);
// Any float: a getter for the start value and a setter for every step.
Tween Value(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float to,
            float duration = 1.0f);
// Stops every tween of an object; complete=true runs them to their end first.
void KillAll(GameObject* obj, bool complete = false);
}  // namespace tween

}  // namespace engine
