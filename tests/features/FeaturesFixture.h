// FeaturesFixture.h: the board fixture with what the player additions need: a relaunch that
// keeps only what the store held (a kill), and the statistics keeper of the scene.
#pragma once

#include "support/GameSceneFixture.h"
#include "game/GameStats.h"

namespace featuretest {

class FeaturesFixture : public scenetest::GameSceneFixture {
protected:
    FeaturesFixture() { returningPlayer = true; }

    // The process dies: nothing runs but what every frame already stored; the next launch
    // reads the same store.
    void killAndRelaunch() {
        platform::MemoryPreferenceStore kept = prefs;
        scene.reset();
        reset();
        prefs = kept;
        load();
    }
    GameStats& stats() { return *GameStats::Instance(); }
    // Frames of play, the clock moving 1/60 s each.
    void play(int seconds) { frames(seconds * 60); }
    nlohmann::json snap(const std::string& member) { return snapshot.Build()[member]; }
};

}  // namespace featuretest
