// UIListManager.cpp: building the list.
#include "screens/UIListManager.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "screens/UIStatusController.h"

// Turns a list of status numbers into the items of a list. Deserialize reads the parent object,
// the template path and the numbers; Start then makes one copy of the template per number, in list
// order, so statusConfig must be filled before Start runs.
void UIListManager::Deserialize(engine::LayoutReader& r) {
    Component::Deserialize(r);
    r.object("uiListParent", uiListParent);
    itemPrefab = r.getString("itemPrefab", itemPrefab);
    if (r.has("statusConfig")) {
        const auto& list = r.json()["statusConfig"];
        if (!list.is_array()) r.fail("'statusConfig' must be a list of numbers");
        statusConfig.clear();
        for (const auto& v : list) {
            if (!v.is_number_integer()) r.fail("'statusConfig' must be a list of numbers");
            statusConfig.push_back(v.get<int>());
        }
    }
}

void UIListManager::Start() {
    for (size_t i = 0; i < statusConfig.size(); ++i) {
        engine::GameObject* item = scene().Instantiate(itemPrefab, uiListParent);
        auto* status = item ? item->GetComponent<UIStatusController>() : nullptr;
        // A copy that fails or lacks the controller still uses up its number: if the second of
        // three does, the others show 1 and 3.
        if (!status) continue;
        status->SetStatus(statusConfig[i]);
        status->SetIndexText(static_cast<int>(i) + 1);
    }
}
