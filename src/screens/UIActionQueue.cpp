// UIActionQueue.cpp: queuing a configured list of actions.
#include "screens/UIActionQueue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Animator.h"
#include "engine/Layout.h"
#include "screens/UIActionManager.h"
#include "screens/UIActionRefs.h"
#include "screens/UIDialog.h"
#include "screens/UIStatusController.h"

namespace {

// Turns a layout's action list into calls on the shared UIActionManager. Deserialize checks each
// record, stores it as a UIActionConfig and leaves its object names to be resolved once the layout
// is built. A tap then reaches Play, which appends the entries in list order and starts the queue
// after the last one. Numbers stay as text in arg until Play converts them, so bad ones have to be
// caught while loading.
bool readsAsSeconds(const std::string& text) {
    float v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed: "1.5" passes, "1.5s" stops at the s, and empty text gives
    // an error code.
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && v >= 0;
}

}  // namespace

void UIActionQueue::Play() {
    UIActionManager* manager = UIActionManager::Instance();
    if (!manager) return;
    using AT = UIAction::ActionType;
    // An entry whose type has no case here appends nothing, so a new action type needs its own
    // case.
    for (const UIActionConfig& c : actions) {
        switch (c.type) {
            case AT::DIALOG_OPEN:
            case AT::DIALOG_CLOSE: manager->AppendQueue(c.dialog, c.type, true); break;
            case AT::ANIMATOR_PLAY:
            case AT::ANIMATOR_STOP: manager->AppendQueue(c.animator, c.type, c.arg); break;
            case AT::STATUS_CHANGE: manager->AppendQueue(c.stController, c.type, UIAction::ParseInt(c.arg)); break;
            case AT::WAIT_FOR_SECONDS: manager->AppendQueue(c.type, UIAction::ParseFloat(c.arg)); break;
        }
    }
    manager->RunQueue();
}

void UIActionQueue::Deserialize(engine::LayoutReader& reader) {
    engine::Component::Deserialize(reader);
    if (!reader.has("actions")) return;
    const nlohmann::json& list = reader.json()["actions"];
    if (!list.is_array()) reader.fail("'actions' must be a list");
    // Sized once before binding: the bindings hold the entries' addresses.
    actions.assign(list.size(), UIActionConfig{});
    engine::GameObject& self = *gameObject();
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& rec = list[i];
        if (!rec.is_object()) reader.fail("every entry of 'actions' must be an object");
        UIActionConfig& c = actions[i];
        std::string type;
        if (rec.contains("type")) {
            // Numbers become text so that one parser takes both spellings; 3 is passed on as "3",
            // while 3.0 is not an integer and is refused.
            if (rec["type"].is_number_integer())
                type = std::to_string(rec["type"].get<int64_t>());
            else if (rec["type"].is_string())
                type = rec["type"].get<std::string>();
            else
                reader.fail("'type' must be an action name or number");
        }
        if (!UIAction::ParseActionType(type, c.type)) reader.fail("unknown action type '" + type + "'");
        if (rec.contains("arg")) {
            if (rec["arg"].is_string())
                c.arg = rec["arg"].get<std::string>();
            else if (rec["arg"].is_number_integer() &&
                     std::abs(rec["arg"].get<double>()) <= std::numeric_limits<int>::max())
                c.arg = UIAction::FormatInt(rec["arg"].get<int>());
            else if (rec["arg"].is_number() && std::abs(rec["arg"].get<double>()) <= std::numeric_limits<float>::max())
                c.arg = UIAction::FormatFloat(rec["arg"].get<float>());
            else
                reader.fail("'arg' must be text or a number that fits a float");
        }
        if (c.type == UIAction::ActionType::STATUS_CHANGE && UIAction::ParseInt(c.arg) < 0)
            reader.fail("STATUS_CHANGE needs a status number in 'arg', not '" + c.arg + "'");
        // An absent arg is still "" here and is refused too, so a wait cannot be loaded without
        // its duration.
        if (c.type == UIAction::ActionType::WAIT_FOR_SECONDS && !readsAsSeconds(c.arg))
            reader.fail("WAIT_FOR_SECONDS needs a number of seconds in 'arg', not '" + c.arg + "'");
        // All three names are bound whatever the type, so a wrong name fails the layout even where
        // the action ignores it. An absent name leaves its reference empty.
        uiactionrefs::bindComponent(reader, self, uiactionrefs::nameAt(reader, rec, "dialog"), c.dialog);
        uiactionrefs::bindComponent(reader, self, uiactionrefs::nameAt(reader, rec, "animator"), c.animator);
        uiactionrefs::bindComponent(reader, self, uiactionrefs::nameAt(reader, rec, "stController"), c.stController);
    }
}
