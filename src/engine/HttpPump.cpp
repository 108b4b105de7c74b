// HttpPump.cpp: polling the HTTP client from the frame loop.
#include "engine/HttpPump.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Http.h"

namespace engine {

// Polls the HTTP client only while it has requests pending, and keeps one StayAwake routine
// waiting, with awake_ barring a second, until the client is gone or its requests are done.
void HttpPump::Update() {
    auto* http = services().find<platform::Http>();
    if (!http || http->pending() == 0) return;
    http->Poll();
    // Poll may have finished the last request, so the count is read again.
    if (!awake_ && http->pending() > 0) (void)StartCoroutine(StayAwake());
}

Routine HttpPump::StayAwake() {
    awake_ = true;
    co_await WaitUntil{[this] {
        auto* http = services().find<platform::Http>();
        return !http || http->pending() == 0;
    }};
    awake_ = false;
}

HttpPump* HttpPump::AddTo(Scene& scene) {
    GameObject* object = scene.CreateObject("(http) pump");
    scene.DontDestroyOnLoad(object);
    return object->AddComponent<HttpPump>();
}

}  // namespace engine
