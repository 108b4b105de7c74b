// AudioSource.h: one effect player of the sound pool: plays a clip once over whatever it is
// playing and counts as playing until the clip's time has run out on the game clock.
#pragma once

#include "audio/AudioClip.h"
#include "engine/Component.h"

class AudioSource : public engine::Component {
public:
    void PlayOneShot(const AudioClip& clip, float volume = 1.0f);
    bool isPlaying() const;

private:
    double playingUntil_ = -1;
};
