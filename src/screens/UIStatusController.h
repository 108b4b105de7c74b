// UIStatusController.h: a multi-state widget. Each status shows and hides some objects; a
// click runs the transition configured for the current status through the UI-action queue
// (close `from`, flash `loading`, open `to` and set the `to` dialog's own controller).
//
// Layout settings: "interactable", "uiIndex" (object with a Text), "statusConfigs": a list
// of {"objShow": [names], "objHide": [names], "from", "loading", "to": dialog names,
// "status": int}.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/ui/Widgets.h"

class UIDialog;

class UIStatusController : public engine::Component, public engine::PointerClickHandler {
public:
    struct UIStatusConfig {
        std::vector<engine::Ref<engine::GameObject>> objShow;
        std::vector<engine::Ref<engine::GameObject>> objHide;
        engine::Ref<UIDialog> from;
        engine::Ref<UIDialog> loading;
        engine::Ref<UIDialog> to;
        int status = 0;
    };

    bool interactable = true;
    int currentStatus = 0;
    engine::Ref<engine::GameObject> uiIndex;
    std::vector<UIStatusConfig> statusConfigs;

    // A status outside the configurations changes nothing.
    void SetStatus(int st);
    void SetIndexText(int index);
    void OnPointerClick() override;

    void Deserialize(engine::LayoutReader& reader) override;
};
