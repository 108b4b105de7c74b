// BoardNotice.cpp: the notice line and its timer.
#include "screens/BoardNotice.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "engine/ui/Widgets.h"

// Puts one line of text on screen for kSeconds and reports it to the snapshot while it is visible.
// Show() sets the text, activates the object and restarts the hideLater() coroutine, which
// deactivates it again. Awake() registers a callback that reads shown(), where an empty string
// means no notice.
void BoardNotice::Deserialize(engine::LayoutReader& r) {
    engine::Component::Deserialize(r);
    r.component("text", text);
}

void BoardNotice::Awake() {
    if (auto* snap = services().find<engine::SnapshotRegistry>()) {
        snapshotAdded_ = true;
        snap->add("notice", [this]() -> nlohmann::json {
            std::string line = shown();
            return line.empty() ? nlohmann::json() : nlohmann::json(line);
        });
    }
}

void BoardNotice::OnDestroy() {
    // The registered callback captures this, so it must be removed before the object goes away.
    if (snapshotAdded_)
        if (auto* snap = services().find<engine::SnapshotRegistry>()) snap->remove("notice");
}

void BoardNotice::Show(const std::string& line) {
    if (text) text->text = line;
    gameObject()->SetActive(true);
    // A second notice gets its own full time on screen.
    StopAllCoroutines();
    (void)StartCoroutine(hideLater());
}

std::string BoardNotice::shown() const {
    return gameObject()->activeInHierarchy() && text ? text->text.get() : std::string();
}

engine::Routine BoardNotice::hideLater() {
    co_await engine::WaitSeconds{kSeconds};
    gameObject()->SetActive(false);
}
