// UIActionQueue.h: a configured list of UI actions, queued and run when its control is
// tapped (Play).
//
// Layout settings: "actions": a list of {"type": "DIALOG_OPEN" (or its number), "dialog",
// "animator", "stController": object names, "arg": text}. STATUS_CHANGE needs a whole
// number in "arg" and WAIT_FOR_SECONDS a number of seconds; anything else fails the layout.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/Widgets.h"
#include "screens/UIAction.h"

class UIDialog;
class UIStatusController;

class UIActionQueue : public engine::Component, public engine::PointerClickHandler {
public:
    struct UIActionConfig {
        UIAction::ActionType type = UIAction::ActionType::DIALOG_OPEN;
        engine::Ref<UIDialog> dialog;
        engine::Ref<engine::Animator> animator;
        engine::Ref<UIStatusController> stController;
        std::string arg;
    };

    std::vector<UIActionConfig> actions;

    void Play();
    void OnPointerClick() override { Play(); }

    void Deserialize(engine::LayoutReader& reader) override;
};
