// ServiceComponents.cpp: the service components' layout names.
#include "services/ServiceComponents.h"

#include "engine/ComponentRegistry.h"
#include "services/GAEvent.h"
#include "services/NotificationSender.h"

namespace VelmorGame {

void registerServiceComponents(engine::ComponentRegistry& reg) {
    reg.add<GAEvent>("VelmorGame.GAEvent");
    reg.add<NotificationSender>("VelmorGame.NotificationSender");
}

}  // namespace VelmorGame
