// LowLatencyAudioManager.h: the low-latency audio plug-in's manager (Android): creates
// sources whose sound the platform prepares ahead, so that playing them starts at once.
#pragma once

#include <string>

#include "audio/LowLatencyAudioSource.h"
#include "engine/GameObject.h"
#include "sdk/core/Singleton.h"

class LowLatencyAudioManager : public Singleton<LowLatencyAudioManager> {
public:
    // A source for an asset path, on a new child of parent (nullptr: the manager's object);
    // one for a file missing from the package plays nothing.
    LowLatencyAudioSource* CreateSource(const std::string& filePath, engine::GameObject* parent = nullptr);
};
