// GameMusic.cpp: start-up, the switch and the fade task.
#include "audio/GameMusic.h"

#include <algorithm>
#include <cmath>

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "audio/DataSetting.h"
#include "platform/Audio.h"

void GameMusic::Deserialize(engine::LayoutReader& reader) {
    acNormal = reader.getString("acNormal", acNormal);
    acGame = reader.getString("acGame", acGame);
    music.clip = reader.getString("clip", acNormal);
    startVolume_ = reader.getFloat("volume", 1.0f);
}

void GameMusic::Awake() {
    instance = this;
    music.attach(services().find<platform::Audio>());
    if (music.clip.empty()) music.clip = acNormal;
    music.setVolume(startVolume_);
}

void GameMusic::Start() {
    PlayMusic(false);
    music.Play();
}

void GameMusic::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameMusic::PlayMusic(bool isGame) {
    DataSetting* setting = DataSetting::Instance();
    bool on = setting && setting->GetMusic();
    // A fade out under way counts as muted already: otherwise switching back on during it
    // would change nothing and the fade would go on to mute the music.
    bool muted = music.mute() || (fade_ && fadeMutes_ && scene().routines().running(fade_));
    if (on == !muted) return;
    if (!on) {
        StopMusic();
        return;
    }
    music.setMute(false);
    music.clip = isGame ? acGame : acNormal;
    music.Play();
    startFade(1, false);
}

void GameMusic::StopMusic() { startFade(0, true); }

void GameMusic::startFade(float target, bool isMute) {
    // Two fades setting the volume in turn would let the earlier one's mute win after a quick
    // off-on switch; the newest request is the one the player meant.
    if (fade_) StopCoroutine(fade_);
    fadeMutes_ = isMute;
    fade_ = StartCoroutine(ChangeVolume(target, isMute));
}

engine::Routine GameMusic::ChangeVolume(float target, bool isMute) {
    float vol = music.volume();
    while (vol != target) {
        vol = vol > target ? std::max(target, vol - 0.1f) : std::min(target, vol + 0.1f);
        // Tenths do not add up exactly in binary; snap so a full fade is ten steps.
        if (std::fabs(vol - target) < 1e-4f) vol = target;
        music.setVolume(vol);
        co_await engine::WaitSeconds{0.1};
    }
    co_await engine::NextFrame{};
    music.setMute(isMute);
}
