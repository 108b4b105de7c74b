// HttpPump.h: runs the HTTP client's Poll once per frame (first in the frame) while it has
// requests pending, and keeps an idle window loop awake meanwhile. The client itself knows
// nothing of scenes; start-up adds one pump on an object that survives scene loads.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class Scene;

class HttpPump : public Component {
public:
    int executionOrder() const override { return -100000; }
    void Update() override;

    // Adds "(http) pump", kept across scene loads; it polls the scene's platform::Http.
    static HttpPump* AddTo(Scene& scene);

private:
    // A waiting routine marks the scene busy, so an idle window loop keeps polling.
    Routine StayAwake();
    bool awake_ = false;
};

}  // namespace engine
