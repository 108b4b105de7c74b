// MessengerHelper.h: the message bus's anchor in the scene. Its object survives scene loads,
// so only shutdown disables it, and disabling it empties the bus of non-permanent names.
#pragma once

#include "engine/Component.h"

namespace VelmorSDK {

class MessengerHelper : public engine::Component {
public:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace VelmorSDK
