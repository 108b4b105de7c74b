// Tween.cpp: easing curves and the tween manager.
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Graphic.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace engine {
namespace {
// Moves values along easing curves over time. The builders in namespace tween register a begin and
// an apply callback with the scene's TweenManager and hand back a Tween, a handle on the same
// shared core the manager steps. Each step adds the frame's time: once the delay is over, begin
// captures the start value, then apply receives eased progress until the last leg ends. Ending a
// tween only sets flags on its core; step removes flagged cores after its walk, so handlers may
// start or kill tweens at any point.
constexpr double kTimeEpsilon = 1e-6;

// Four parabolas with the same steepness, shifted so that they meet at height 1. At t = 1/2.75 the
// first gives 1, and the second gives 0.25 + 0.75, also 1. The low points between bounces are
// 0.75, 0.9375 and 0.984375.
float outBounce(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}
}  // namespace

float evaluateEase(Ease ease, float t) {
    // Only the input is held to 0..1. The Back curves leave that range on purpose: OutBack at 0.5
    // gives about 1.088, so apply callbacks must cope with progress outside it.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        // The formula gives 2^-10, about 0.001, at t = 0, so the end is pinned to start exactly at
        // the captured value. OutExpo does the same at t = 1.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::OutBounce: return outBounce(t);
    }
    // Reached only for a value that no case covers, which then moves linearly.
    return t;
}

// Names match exactly, case included; out keeps its value when the name is unknown.
bool parseEase(const std::string& name, Ease& out) {
    static const std::pair<const char*, Ease> kNames[] = {
        {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},      {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},    {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},      {"OutSine", Ease::OutSine},
        {"InOutSine", Ease::InOutSine},   {"InExpo", Ease::InExpo},      {"OutExpo", Ease::OutExpo},
        {"InOutExpo", Ease::InOutExpo},   {"InBack", Ease::InBack},      {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},   {"OutBounce", Ease::OutBounce}};
    for (auto& [n, e] : kNames)
        if (name == n) {
            out = e;
            return true;
        }
    return false;
}

// The setters write to the core the manager steps, so they also affect a tween already running. On
// an empty handle they do nothing, and they return the handle for chaining.
Tween& Tween::SetDelay(float s) {
    if (core_) core_->delay = s;
    return *this;
}
Tween& Tween::SetEase(Ease e) {
    if (core_) core_->ease = e;
    return *this;
}
// A negative count repeats without end, and 0 and 1 both run a single leg. Each Yoyo return counts
// as a leg, so there and back is 2.
Tween& Tween::SetLoops(int count, LoopType type) {
    if (core_) {
        core_->loops = count;
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (core_) core_->onStepComplete = std::move(fn);
    return *this;
}
bool Tween::active() const { return core_ && !core_->killed && !core_->finished; }

void Tween::Kill(bool complete) {
    if (!core_ || core_->killed || core_->finished) return;
    if (complete) {
        // A tween killed during its delay has not captured its start value yet, and apply may
        // interpolate from it.
        if (!core_->started && core_->begin) core_->begin();
        core_->started = true;
        // Yoyo with an even number of legs comes to rest at its start: 2 legs end at progress 0, 3
        // legs at 1. Endless loops complete at 1.
        bool backwards = core_->loopType == LoopType::Yoyo && core_->loops > 0 && core_->loops % 2 == 0;
        if (core_->apply) core_->apply(backwards ? 0.0f : 1.0f);
        // Set before the handler runs, so a Kill on this tween from inside onComplete returns at
        // once and does not complete it twice.
        core_->finished = true;
        if (core_->onComplete) core_->onComplete();
    }
    core_->killed = true;
}

Tween TweenManager::add(GameObject* target, float duration, std::function<void()> begin,
                        std::function<void(float)> apply) {
    auto core = std::make_shared<TweenCore>();
    core->target = target;
    core->duration = std::max(0.0f, duration);
    core->begin = std::move(begin);
    core->apply = std::move(apply);
    // step skips a tween during the frame that created it, so time from before it existed is not
    // counted, and the caller can still chain its settings.
    core->createdFrame = scene_.services().get<platform::Clock>().frameCount();
    tweens_.push_back(core);
    return Tween(core);
}

void TweenManager::advance(TweenCore& t, double dt) {
    if (!t.started) {
        t.delayElapsed += dt;
        // The tolerance keeps rounding in the summed frame times from costing an extra frame. With
        // a delay of 0.05 and frames of 0.02, the third frame gets past it and leaves 0.01 for the
        // motion.
        if (t.delayElapsed + kTimeEpsilon < t.delay) return;
        dt = t.delayElapsed - t.delay;  // what is left of this frame after the delay
        t.started = true;
        if (t.begin) t.begin();
    }
    t.elapsed += dt;
    // One long frame may finish several legs. With a duration of 0.1 and 0.25 elapsed, an endless
    // tween ends two legs here and then applies the third at progress 0.5.
    for (;;) {
        bool backwards = t.loopType == LoopType::Yoyo && (t.completedLegs % 2 == 1);
        if (t.duration > 0 && t.elapsed + kTimeEpsilon < t.duration) {
            float p = static_cast<float>(t.elapsed / t.duration);
            // Progress is reversed before easing, so the return leg retraces the same curve
            // backwards.
            if (backwards) p = 1 - p;
            if (t.apply) t.apply(evaluateEase(t.ease, p));
            return;
        }
        // One leg ends.
        if (t.apply) t.apply(backwards ? 0.0f : 1.0f);
        // The surplus carries into the next leg, so loops do not drift. The clamp is for a leg the
        // tolerance ended slightly early, where the difference is negative.
        t.elapsed = t.duration > 0 ? std::max(0.0, t.elapsed - t.duration) : 0.0;
        ++t.completedLegs;
        if (t.onStepComplete) t.onStepComplete();
        // The step handler may have killed this tween; without this check it would go on to
        // further legs or to onComplete.
        if (t.killed) return;
        if (t.loops >= 0 && t.completedLegs >= std::max(1, t.loops)) {
            t.finished = true;
            if (t.onComplete) t.onComplete();
            return;
        }
        if (t.duration <= 0) return;  // a zero-length looping tween makes one leg per frame
    }
}

// A handler that throws stops its tween; the others and the frame go on.
void TweenManager::fail(TweenCore& t, const char* what) {
    // Only flagged, because step is still walking the list; its final erase drops the tween, and
    // onComplete is not called.
    t.killed = true;
    platform::Log::error("tween on " + Scene::describe(t.target) + " failed and is stopped: " + what);
}

void TweenManager::step(double dt, int64_t frame) {
    size_t n = tweens_.size();  // tweens started by handlers wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // Copying the pointer keeps the core alive and reachable when a handler adds a tween and
        // the vector reallocates.
        auto t = tweens_[i];
        if (t->killed || t->finished || t->createdFrame == frame) continue;
        // A target awaiting destruction ends its tween silently: no last apply and no onComplete.
        // A tween without a target skips this test.
        if (t->target && t->target->pendingDestroy()) {
            t->killed = true;
            continue;
        }
        try {
            advance(*t, dt);
        } catch (const std::exception& e) {
            fail(*t, e.what());
        } catch (...) {
            fail(*t, "unknown exception");
        }
    }
    // Erasing waits until the walk is over, so indices stay valid while handlers run.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->finished; }),
                  tweens_.end());
}

// Matches are flagged and stay in the list until the next step, so this may be called from a
// handler in the middle of one. The size is read again each turn, so a tween that a completion
// handler adds for the same target is reached too.
void TweenManager::killAll(GameObject* target, bool complete) {
    // Asked for every object destroyed: the others are passed over without touching their
    // reference counts (a scene's teardown asks once for each of a thousand objects).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->target != target) continue;
        auto t = tweens_[i];  // a completion handler may start tweens and move the list
        Tween(t).Kill(complete);
    }
}

// Counts by flags, not by list size, since ended tweens stay listed until step erases them.
size_t TweenManager::count() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<TweenCore>& t) {
        return !t->killed && !t->finished;
    }));
}

namespace tween {

// The start is read in begin, not here, so a delayed move leaves from wherever the object is by
// then. It sits in shared storage because begin and apply are separate closures; the other
// builders follow the same pattern.
Tween MoveTo(GameObject* obj, Vec3 to, float duration) {
    auto from = std::make_shared<Vec3>();
    return obj->scene().tweens().add(
        obj, duration, [obj, from] { *from = obj->position(); },
        [obj, from, to](float p) { obj->setPosition(lerp(*from, to, p)); });
}

Tween LocalMoveTo(GameObject* obj, Vec3 to, float duration) {
    auto from = std::make_shared<Vec3>();
    return obj->scene().tweens().add(
        obj, duration, [obj, from] { *from = obj->localPosition; },
        [obj, from, to](float p) { obj->localPosition = lerp(*from, to, p); });
}

Tween ScaleTo(GameObject* obj, Vec3 to, float duration) {
    auto from = std::make_shared<Vec3>();
    return obj->scene().tweens().add(
        obj, duration, [obj, from] { *from = obj->localScale; },
        [obj, from, to](float p) { obj->localScale = lerp(*from, to, p); });
}

// The tween is bound to the graphic's object, so killing or destroying that object ends it.
Tween ColorTo(Graphic* g, Color to, float duration) {
    auto from = std::make_shared<Color>();
    return g->gameObject()->scene().tweens().add(
        g->gameObject(), duration, [g, from] { *from = g->color; },
        [g, from, to](float p) { g->color = lerp(*from, to, p); });
}

Tween FadeTo(Graphic* g, float alpha, float duration) {
    auto from = std::make_shared<float>();
    return g->gameObject()->scene().tweens().add(
        g->gameObject(), duration, [g, from] { *from = g->color.get().a; },
        [g, from, alpha](float p) {
            // The colour is read afresh at each step and only its alpha replaced, so red, green
            // and blue set elsewhere during the fade survive.
            Color c = g->color;
            c.a = lerp(*from, alpha, p);
            g->color = c;
        });
}

Tween ShakePosition(GameObject* obj, float duration, Vec3 strength, int vibrato) {
    auto origin = std::make_shared<Vec3>();
    Tween t = obj->scene().tweens().add(
        obj, duration, [obj, origin] { *origin = obj->localPosition; },
        [obj, origin, strength, vibrato](float p) {
            // Restores the captured position exactly; the y and z sines do not start or end at
            // zero by themselves.
            if (p >= 1.0f) {
                obj->localPosition = *origin;
                return;
            }
            // A fixed pattern of decaying swings, the same on every run.
            float phase = p * static_cast<float>(vibrato) * std::numbers::pi_v<float>;
            // Swings shrink linearly to nothing. With vibrato 10 at p = 0.25 the phase is 2.5 pi,
            // its sine is 1, and x is off by 0.75 of its strength.
            float decay = 1.0f - p;
            obj->localPosition = *origin + Vec3{strength.x * decay * std::sin(phase),
                                                strength.y * decay * std::sin(phase * 1.37f + 1.0f),
                                                strength.z * decay * std::sin(phase * 0.71f + 2.0f)};
        });
    // Phase and decay both treat p as plain time, so another ease would bend the rhythm of the
    // swings.
    t.SetEase(Ease::Linear);
    return t;
}

// get is called once, when the delay is over; set then receives each interpolated value. Both are
// copied into the tween, so whatever they refer to must last as long as it does.
Tween Value(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    auto from = std::make_shared<float>();
    return owner->scene().tweens().add(
        owner, duration, [get, from] { *from = get(); }, [set, from, to](float p) { set(lerp(*from, to, p)); });
}

// Matches this object alone; tweens on its children keep running.
void KillAll(GameObject* obj, bool complete) { obj->scene().tweens().killAll(obj, complete); }

}  // namespace tween
}  // namespace engine
