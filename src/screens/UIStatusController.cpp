// UIStatusController.cpp: status switching and the click transition.
#include "screens/UIStatusController.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "screens/UIActionManager.h"
#include "screens/UIActionRefs.h"
#include "screens/UIDialog.h"

// Switches a widget between configured statuses and turns a click into a queued chain of dialog
// actions. Deserialize fills statusConfigs, SetStatus applies one entry and keeps its index in
// currentStatus, and OnPointerClick reads the entry at that index to build the queue. If the
// target dialog has a UIStatusController on its own object, the chain ends by changing that
// controller's status.
void UIStatusController::SetStatus(int st) {
    // A negative index is as far outside the configurations as one past the end.
    if (st < 0 || st >= static_cast<int>(statusConfigs.size())) return;
    const UIStatusConfig& config = statusConfigs[st];
    // Objects that the new entry does not name keep whatever state the previous status left them
    // in.
    for (engine::GameObject* o : config.objShow)
        if (o) o->SetActive(true);
    // Hiding comes second, so an object named in both lists of an entry ends up hidden.
    for (engine::GameObject* o : config.objHide)
        if (o) o->SetActive(false);
    currentStatus = st;
}

void UIStatusController::SetIndexText(int index) {
    if (!uiIndex) return;
    auto* label = uiIndex->GetComponentInChildren<engine::Text>(true);
    if (label) label->text = std::to_string(index);
}

void UIStatusController::OnPointerClick() {
    // Before any SetStatus, currentStatus is 0 and a click uses the first entry; with an empty
    // list the range test fails and the click does nothing.
    if (currentStatus < 0 || currentStatus >= static_cast<int>(statusConfigs.size()) || !interactable) return;
    const UIStatusConfig config = statusConfigs[currentStatus];
    UIActionManager* manager = UIActionManager::Instance();
    if (!manager) return;
    using AT = UIAction::ActionType;
    // Steps are appended in the order they should happen, and an unset dialog just drops its own
    // steps: with only `to` set, the queue gets its opening and perhaps a status change.
    if (config.from) manager->AppendQueue(config.from, AT::DIALOG_CLOSE, true);
    if (config.loading) {
        manager->AppendQueue(config.loading, AT::DIALOG_OPEN, true);
        manager->AppendQueue(config.loading, AT::DIALOG_CLOSE, true);
    }
    if (config.to) {
        manager->AppendQueue(config.to, AT::DIALOG_OPEN, true);
        if (auto* next = config.to->gameObject()->GetComponent<UIStatusController>())
            manager->AppendQueue(next, AT::STATUS_CHANGE, config.status);
    }
    manager->RunQueue();
}

void UIStatusController::Deserialize(engine::LayoutReader& reader) {
    engine::Component::Deserialize(reader);
    interactable = reader.getBool("interactable", true);
    reader.object("uiIndex", uiIndex);
    if (!reader.has("statusConfigs")) return;
    const nlohmann::json& list = reader.json()["statusConfigs"];
    if (!list.is_array()) reader.fail("'statusConfigs' must be a list");
    // Sized once before binding: the bindings hold the entries' addresses.
    statusConfigs.assign(list.size(), UIStatusConfig{});
    engine::GameObject& self = *gameObject();
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& rec = list[i];
        if (!rec.is_object()) reader.fail("every entry of 'statusConfigs' must be an object");
        UIStatusConfig& c = statusConfigs[i];
        auto shows = uiactionrefs::namesAt(reader, rec, "objShow");
        auto hides = uiactionrefs::namesAt(reader, rec, "objHide");
        // Sized before binding for the same reason as the outer list: growing the vector later
        // could move slots whose addresses are already held.
        c.objShow.assign(shows.size(), nullptr);
        c.objHide.assign(hides.size(), nullptr);
        for (size_t k = 0; k < shows.size(); ++k) uiactionrefs::bindObject(reader, self, shows[k], c.objShow[k]);
        for (size_t k = 0; k < hides.size(); ++k) uiactionrefs::bindObject(reader, self, hides[k], c.objHide[k]);
        uiactionrefs::bindComponent(reader, self, uiactionrefs::nameAt(reader, rec, "from"), c.from);
        uiactionrefs::bindComponent(reader, self, uiactionrefs::nameAt(reader, rec, "loading"), c.loading);
        uiactionrefs::bindComponent(reader, self, uiactionrefs::nameAt(reader, rec, "to"), c.to);
        // An entry without "status" keeps 0, so the target's controller is sent to its first
        // status.
        if (rec.contains("status")) {
            if (!rec["status"].is_number_integer()) reader.fail("'status' must be a whole number");
            c.status = rec["status"].get<int>();
        }
    }
}
