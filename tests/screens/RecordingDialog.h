// RecordingDialog.h: a dialog that writes each hook, with its object's activity, to a log.
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "screens/UIDialog.h"

class RecordingDialog : public UIDialog {
public:
    std::vector<std::string>* events = nullptr;

protected:
    void BeforeShow() override { note("BeforeShow"); }
    void AfterShow() override { note("AfterShow", true); }
    void BeforeClose() override { note("BeforeClose"); }
    void AfterClose() override { note("AfterClose", true); }

private:
    // The after-hooks run once the dialog is back in IDLE; anything else is marked.
    void note(const std::string& hook, bool afterHook = false) {
        if (!events) return;
        std::string what = gameObject()->name() + "." + hook + (gameObject()->activeSelf() ? "(on)" : "(off)");
        if (afterHook && state() != ReadyState::IDLE) what += std::string("[") + ReadyStateName(state()) + "]";
        events->push_back(what);
    }
};
