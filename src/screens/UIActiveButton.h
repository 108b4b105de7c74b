// UIActiveButton.h: a button that, when pressed, calls its listeners and then queues: close
// each `from` dialog, open and close `loading`, open each `to` dialog, all animated.
//
// Layout settings: "from": [dialog names], "to": [dialog names], "loading": dialog name,
// "interactable".
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/Widgets.h"

class UIDialog;

class UIActiveButton : public engine::Component, public engine::PointerClickHandler {
public:
    // The click listeners, called in the order added.
    class ButtonClickedEvent {
    public:
        void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
        void RemoveAllListeners() { listeners_.clear(); }
        void Invoke() const;
        size_t size() const { return listeners_.size(); }

    private:
        std::vector<std::function<void()>> listeners_;
    };

    std::vector<engine::Ref<UIDialog>> from;
    std::vector<engine::Ref<UIDialog>> to;
    engine::Ref<UIDialog> loading;
    bool interactable = true;

    ButtonClickedEvent& onClick() { return ClickEvent; }
    void setOnClick(ButtonClickedEvent event) { ClickEvent = std::move(event); }

    void OnPointerClick() override;
    bool acceptsClicks() const override { return interactable; }
    void Press();

    void Deserialize(engine::LayoutReader& reader) override;

private:
    ButtonClickedEvent ClickEvent;
};
