// Audio.h: the sound back end: one-shot effects over whatever plays, one music stream.
#pragma once

#include <string>
#include <vector>

namespace platform {

class Audio {
public:
    virtual ~Audio() = default;
    // Plays an effect file once (path relative to the assets folder, e.g. "Sound/ui_click.mp3").
    // A missing or unreadable file plays nothing.
    virtual void PlayEffect(const std::string& path, float volume = 1.0f) = 0;
    // Loads an effect ahead of time for low-latency play; returns a handle, or -1.
    virtual int PrepareEffect(const std::string& path) = 0;
    virtual void PlayPrepared(int handle, float volume = 1.0f) = 0;

    // Starts (or restarts) the music stream from a file; looping by default.
    virtual void PlayMusic(const std::string& path, bool loop = true) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic(bool paused) = 0;
    virtual void SetMusicVolume(float volume) = 0;  // 0..1
    virtual float MusicVolume() const = 0;
    virtual void SetMusicMute(bool mute) = 0;
    virtual bool MusicPlaying() const = 0;
};

// Records what would have played: the headless back end and the tests' ear.
class RecordingAudio : public Audio {
public:
    void PlayEffect(const std::string& path, float volume = 1.0f) override;
    int PrepareEffect(const std::string& path) override;
    void PlayPrepared(int handle, float volume = 1.0f) override;
    void PlayMusic(const std::string& path, bool loop = true) override;
    void StopMusic() override { musicPlaying_ = false; }
    void PauseMusic(bool paused) override { musicPaused_ = paused; }
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }
    float MusicVolume() const override { return musicVolume_; }
    void SetMusicMute(bool mute) override { musicMuted_ = mute; }
    bool MusicPlaying() const override { return musicPlaying_ && !musicPaused_; }

    // File names (last path segment) of the effects played, in order.
    std::vector<std::string> effects;
    std::string music;
    bool musicMuted() const { return musicMuted_; }

private:
    std::vector<std::string> prepared_;
    bool musicPlaying_ = false, musicPaused_ = false, musicMuted_ = false;
    float musicVolume_ = 1.0f;
};

}  // namespace platform
