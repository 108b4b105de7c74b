// UIDialog.h: the base component of the SDK's dialogs: a four-state machine without
// animation, so Show and Close run to completion in one call. Order of a show: before-show
// callback, BeforeShow, object on, AfterShow, after-show callback; a close mirrors it with
// the object switched off. A state set by ChangeReadyState without update is carried out by
// the next frame's Update; on a hidden dialog, whose Update does not run, a small stepper
// object carries it out in that frame instead. A derived dialog that overrides Update calls
// UIDialog::Update.
#pragma once

#include <exception>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "sdk/core/Callback.h"
#include "sdk/core/TypeName.h"

namespace VelmorSDK {

class UIDialog : public engine::Component {
public:
    enum class ReadyState : int { IDLE = 0, READY = 1, WILL_CLOSE = 2, HIDDEN = 3 };

    // The pending request; IDLE except inside UpdateState or until the next frame.
    ReadyState state = ReadyState::IDLE;
    Callback<> beforeShowCallback;
    Callback<> afterShowCallback;
    Callback<> beforeCloseCallback;
    Callback<> afterCloseCallback;

    // Instantiates the template "Prefabs/" + name (empty name: T's class name without
    // namespace) under parent at the origin, scale 1 and size delta (0, 0), so it stretches
    // as its anchors say; returns its T (nullptr when the template has none). A missing
    // template throws engine::LayoutError.
    template <class T>
    static T* Create(engine::GameObject* parent, std::string name = "") {
        if (name.empty()) name = simpleTypeNameOf(typeid(T));
        engine::Scene* scene = parent ? &parent->scene() : engine::Scene::current();
        engine::GameObject* instance = scene->Instantiate("Prefabs/" + name, parent);
        placeUnder(*instance);
        return instance->GetComponent<T>();
    }

    // Create for a caller that goes on without the dialog: a template that is missing, cannot
    // be read or has no T is logged as an error naming it and leaves nothing behind; nullptr.
    template <class T>
    static T* TryCreate(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* instance = nullptr;
        try {
            engine::Scene* scene = parent ? &parent->scene() : engine::Scene::current();
            instance = scene->Instantiate("Prefabs/" + name, parent);
        } catch (const std::exception& e) {
            logCreateFailure(name, e.what());
            return nullptr;
        }
        placeUnder(*instance);
        if (T* dialog = instance->GetComponent<T>()) return dialog;
        logCreateFailure(name, "the template has no " + simpleTypeNameOf(typeid(T)));
        instance->SetActive(false);
        instance->scene().Destroy(instance);
        return nullptr;
    }

    void Show();
    void Close();
    void ChangeReadyState(ReadyState newState, bool update);
    void UpdateState();
    // The dialog's own on/off flag, regardless of its parents.
    bool GetDialogActiveSelf() const;

    void Update() override;

protected:
    virtual void BeforeShow() {}
    virtual void AfterShow() {}
    virtual void BeforeClose() {}
    virtual void AfterClose() {}

private:
    static void placeUnder(engine::GameObject& instance);
    static void logCreateFailure(const std::string& name, const std::string& why);
};

}  // namespace VelmorSDK
