// AudioComponents.cpp: the sound components' layout names.
#include "audio/AudioComponents.h"

#include "audio/AudioSource.h"
#include "audio/AudioSourcePool.h"
#include "audio/DataSetting.h"
#include "audio/GameMusic.h"
#include "engine/ComponentRegistry.h"

// Ties four component classes to their layout names; the low-latency classes are not among them,
// so layouts cannot name them through this function.
void registerAudioComponents(engine::ComponentRegistry& reg) {
    reg.add<AudioSource>("AudioSource");
    reg.add<AudioSourcePool>("AudioSourcePool");
    reg.add<DataSetting>("DataSetting");
    reg.add<GameMusic>("GameMusic");
}
