// AudioSource.cpp: effect playback through the platform's audio back end.
#include "audio/AudioSource.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Audio.h"

// Hands effects to the platform's audio service and judges from clip lengths on the scene clock,
// not from the service, whether the player is busy.
void AudioSource::PlayOneShot(const AudioClip& clip, float volume) {
    if (auto* audio = services().find<platform::Audio>()) audio->PlayEffect(clip.path, volume);
    // The later end wins: a clip ending at 11 s does not shorten a busy time that lasts until 12
    // s.
    playingUntil_ = std::max(playingUntil_, scene().time() + clip.length);
}

bool AudioSource::isPlaying() const { return scene().time() < playingUntil_; }
