// MusicPlayer.h: the music player: one clip on the platform's music stream, with its own
// volume and mute state.
#pragma once

#include <string>

namespace platform {
class Audio;
}

class MusicPlayer {
public:
    void attach(platform::Audio* audio) { audio_ = audio; }

    std::string clip;  // asset path of the clip it holds
    bool loop = true;

    // Plays the held clip from its start at the current volume.
    void Play();
    float volume() const { return volume_; }
    void setVolume(float v);
    bool mute() const { return mute_; }
    void setMute(bool on);
    bool isPlaying() const;

private:
    platform::Audio* audio_ = nullptr;
    float volume_ = 1.0f;
    bool mute_ = false;
};
