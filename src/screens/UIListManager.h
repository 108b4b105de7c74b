// UIListManager.h: fills a list with status-controlled items when it first runs: one copy of
// the item template per entry of statusConfig, set to that status and numbered from 1.
// Layout settings: "uiListParent" (object), "statusConfig" (list of ints), "itemPrefab"
// (template path).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

class UIListManager : public engine::Component {
public:
    engine::GameObject* uiListParent = nullptr;
    std::vector<int> statusConfig;
    std::string itemPrefab;

    void Deserialize(engine::LayoutReader& reader) override;
    void Start() override;
};
