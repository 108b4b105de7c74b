// AudioSourcePool.h: short sound effects by file name under "Sound/", obeying the effects
// switch of DataSetting at every request. On the android platform kind through the
// low-latency plug-in (one prepared source per file, the first play 0.1 s late); elsewhere
// from the asset folder on the first idle player of a pool that only grows.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/LowLatencyAudioManager.h"
#include "engine/Routine.h"
#include "sdk/core/Singleton.h"

class AudioSourcePool : public Singleton<AudioSourcePool> {
public:
    std::string defaultPath = "Sound/";
    std::vector<AudioSource*> mAudioSourceList;
    LowLatencyAudioManager* audioManager = nullptr;
    // Present only on the low-latency path.
    std::map<std::string, LowLatencyAudioSource*>* cachedAudios = nullptr;

    void Awake() override;
    // Returns at once; the effect sounds when its file is ready.
    void PlaySound(const std::string& fileName);
    engine::Routine DoWaitFor(double time, std::function<void()> cb);

    bool lowLatencyPath() const { return cachedAudios != nullptr; }

    // File names of the effects this pool started playing, in order.
    const std::vector<std::string>& played() const { return played_; }

private:
    engine::Routine LoadAndPlay(std::string filePath, std::string fileName);
    AudioSource* IdlePlayer();

    std::mutex listLock_;
    std::map<std::string, LowLatencyAudioSource*> cache_;
    std::vector<std::string> played_;
};
