// MusicPlayer.cpp: the music stream of platform::Audio.
#include "audio/MusicPlayer.h"

#include <algorithm>

#include "platform/Audio.h"

// Holds clip, volume and mute itself and passes them to the attached music stream. Values set
// before attaching are not lost, because Play sends volume and mute again before it starts the
// clip.
void MusicPlayer::Play() {
    if (!audio_ || clip.empty()) return;
    audio_->SetMusicVolume(volume_);
    audio_->SetMusicMute(mute_);
    audio_->PlayMusic(clip, loop);
}

void MusicPlayer::setVolume(float v) {
    // Out-of-range values are pulled in, so 1.3 is stored as 1.
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (audio_) audio_->SetMusicVolume(volume_);
}

void MusicPlayer::setMute(bool on) {
    mute_ = on;
    if (audio_) audio_->SetMusicMute(on);
}

bool MusicPlayer::isPlaying() const { return audio_ && audio_->MusicPlaying(); }
