// UIManage.h: the screen registry. Created with the scene, it runs the data start-up and loads
// the level lists into the catalogue it is (LevelCatalogue); every part of the screens reaches
// every screen, the board camera and the shared flags through it.
//
// Screen references and the board camera are layout settings naming scene objects. Every use
// of a screen is checked and logged when the layout leaves it out.
#pragma once

#include <string>

#include "engine/Component.h"
#include "game/LevelCatalogue.h"

namespace engine {
class Camera;
}
namespace VelmorSDK {
class UIDialog;
}
class BoardNotice;
class UIDialog;
class UIFinishedGuide;
class UIHome;
class UIGame;
class UIDailyChallenge;
class UIOptions;
class UILoading;
class UILevelComplete;
class UIWindow;
class UIRate;
class UIMenu;
class UIGuide;
class UiRelife;

class UIManage : public engine::Component, public LevelCatalogue {
public:
    static inline UIManage* selfInstance = nullptr;

    UIFinishedGuide* uIFinishedGuide = nullptr;
    UIHome* uIHome = nullptr;
    UIGame* uIGame = nullptr;
    UIDailyChallenge* uIDailyChallenge = nullptr;
    UIOptions* uIOptions = nullptr;
    UILoading* uILoading = nullptr;
    UILevelComplete* uILevelComplete = nullptr;
    UIWindow* uIWindow = nullptr;
    UIRate* uIRate = nullptr;
    UIMenu* uIMenu = nullptr;
    UIGuide* uIGuide = nullptr;
    UiRelife* uiRelife = nullptr;
    UIDialog* uiLoadingAds = nullptr;
    VelmorSDK::UIDialog* uITipRate = nullptr;  // the SDK's rating prompt dialog
    BoardNotice* boardNotice = nullptr;        // the line that says a puzzle could not be loaded
    int camerSize = 0;
    int camerChange = 0;
    bool inDaily = false;
    float cameraOffectX = 0;
    float cameraOX = 0;
    float cameraOffectY = 0;
    float cameraOY = 0;
    engine::Camera* bgCamera = nullptr;
    // The level lists, `path`, the picture pair, `imageName` and `use` are the catalogue's.
    int ssss = 0;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Opens the tutorial for a first-time player, the home screen otherwise; only the first
    // call acts.
    void LoadFinish();
    // The daily calendar shown; false when there is none.
    bool ShowDailyChallenge();
    void CloseGuide();

private:
    bool loadFinished_ = false;
};
