// GameSceneFixture.h: the whole main scene, screens and board, on virtual time with simulated
// services, input fed frame by frame, and a resource folder of test pictures laid over the
// packaged assets: for the tests of what the screens show and of whole journeys.
#pragma once

#include <string>

#include "screens/UIManage.h"
#include "support/BoardSceneBase.h"

namespace scenetest {

using boardscene::OverlayResources;

class GameSceneFixture : public boardscene::BoardSceneBase {
public:
    GameSceneFixture() { UIManage::selfInstance = nullptr; }
    ~GameSceneFixture() override {
        scene.reset();
        UIManage::selfInstance = nullptr;
    }
    static void reset() {
        BoardSceneBase::reset();
        UIManage::selfInstance = nullptr;
    }

    // Loads the game scene; call after writing any overlay files.
    void load() {
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        clock.beginFrame();
        scene->LoadScene("scenes/main");
        // The record is read while the scene loads; start-up picks the first screen in the
        // first frame, where a first-time player is led into the tutorial.
        if (returningPlayer) GameUser::Instance.needGuide = false;
        board = scene->FindIncludingInactive("GameControl")->GetComponent<GameControl>();
        frames(1);
    }

    bool dialogOpen(const char* name) {
        auto* o = scene->FindIncludingInactive(std::string("Canvas/") + name);
        return o && o->activeSelf();
    }
};

}  // namespace scenetest
