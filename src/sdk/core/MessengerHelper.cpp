// MessengerHelper.cpp: keeps the bus's anchor alive across scene loads.
#include "sdk/core/MessengerHelper.h"

#include "engine/Scene.h"
#include "sdk/core/Messenger.h"

namespace VelmorSDK {

void MessengerHelper::Awake() { scene().DontDestroyOnLoad(gameObject()); }

void MessengerHelper::OnDisable() { Messenger::Cleanup(); }

// Lets the next use of the bus make a new anchor in whatever scene is current then.
void MessengerHelper::OnDestroy() { Messenger::helperGone(this); }

}  // namespace VelmorSDK
