// LowLatencyAudioSource.h: one prepared effect of the low-latency plug-in; playing it starts
// at once. Made by LowLatencyAudioManager::CreateSource.
#pragma once

#include <string>

#include "engine/Component.h"

class LowLatencyAudioSource : public engine::Component {
public:
    // False when the platform could not prepare the file (it plays nothing).
    bool Play();
    const std::string& filePath() const { return filePath_; }

private:
    friend class LowLatencyAudioManager;
    std::string filePath_;
    int handle_ = -1;
};
