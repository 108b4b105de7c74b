// SdlAudio.h: sound through SDL2_mixer: effects on free channels over whatever plays, one
// music stream with volume and mute. It also records what it played (as RecordingAudio
// does) for the state snapshot. Without a sound device it stays silent and only records.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace platform {

class Resources;

class SdlAudio : public RecordingAudio {
public:
    explicit SdlAudio(const Resources& resources);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool deviceOpen() const { return open_; }

    void PlayEffect(const std::string& path, float volume = 1.0f) override;
    int PrepareEffect(const std::string& path) override;
    void PlayMusic(const std::string& path, bool loop = true) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override;
    void SetMusicVolume(float volume) override;
    void SetMusicMute(bool mute) override;

private:
    struct Chunk;
    Chunk* chunk(const std::string& path);
    void applyMusicVolume();
    bool missing(const std::string& path, std::filesystem::path& file);

    const Resources& resources_;
    bool open_ = false;
    std::map<std::string, std::unique_ptr<Chunk>> chunks_;
    std::set<std::string> warned_;
    void* music_ = nullptr;  // Mix_Music
};

}  // namespace platform
