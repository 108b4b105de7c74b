// SdlAudio.h: sound through SDL2_mixer: effects on free channels over whatever plays, one
// music stream with volume and mute. It also records what it played (as RecordingAudio
// does) for the state snapshot. Without a sound device it stays silent and only records.
//   The device opens on a thread of its own, started by Open (after the first picture) or by
//   the first sound, so start-up never waits on it; until it is open, effects are only
//   recorded, and the music and volume asked for start once it is.
//   SDL2_mixer is opened (not linked) by that thread; when it cannot be, the failure is logged
//   once, as a missing device is, and the game stays silent.
//   While nothing is heard (no effect playing; the music stopped, paused, muted or at volume
//   0) the device is paused and its thread held, so an idle game does no audio work at all:
//   a sound asked for resumes it at once, and one that ends wakes the loop, whose next frame
//   pauses it again. All calls come from one thread (the loop's), which holds that lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"

namespace platform {

class Resources;

class SdlAudio : public RecordingAudio {
public:
    static constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

    // `mixerLibrary`: the file to open with the device (tests name one that is not there).
    explicit SdlAudio(const Resources& resources, std::string mixerLibrary = kMixerLibrary);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool deviceOpen() const { return open_; }
    // Whether the opening has finished and been taken over (open or not).
    bool deviceSettled() const { return settled_; }
    // Whether the mixer is playing a music stream now (tests).
    bool musicPlaying() const;
    // Whether the open device is paused because nothing is heard (tests).
    bool devicePaused() const;
    // Starts opening the device (once; returns at once).
    void Open();
    // Takes over the device once the opening has finished: logs a failure, or starts the
    // music asked for meanwhile. Cheap; the frame loop calls it after every picture.
    void Settle();

    void PlayEffect(const std::string& path, float volume = 1.0f) override;
    int PrepareEffect(const std::string& path) override;
    void PlayMusic(const std::string& path, bool loop = true) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override;
    void SetMusicVolume(float volume) override;
    void SetMusicMute(bool mute) override;

private:
    struct MixApi;
    struct Chunk;
    static const MixApi* loadMixer(const std::string& library, std::string& why);
    Chunk* chunk(const std::string& path);
    void applyMusicVolume();
    void pauseWhileQuiet();
    void startMusic();
    bool missing(const std::string& path, std::filesystem::path& file);

    const Resources& resources_;
    std::string mixerLibrary_;
    const MixApi* mix_ = nullptr;  // set by the opener; read after joining it
    std::thread opener_;
    std::atomic<bool> openerDone_{false};
    bool opened_ = false;  // the opener succeeded (read after joining it)
    std::string openError_;
    bool settled_ = false;
    bool open_ = false;
    std::vector<std::string> prepared_;  // effects to load once open
    std::string musicPath_;              // what should be playing ("" none)
    bool musicLoop_ = true, musicPaused_ = false;
    std::map<std::string, std::unique_ptr<Chunk>> chunks_;
    std::set<std::string> warned_;
    void* music_ = nullptr;  // Mix_Music
    uint32_t device_ = 0;    // the SDL audio device the mixer plays on (set by the opener)
    bool held_ = false;      // the device is paused and its thread held (this thread has it locked)
};

}  // namespace platform
