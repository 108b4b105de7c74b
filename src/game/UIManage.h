// UIManage.h: the screen registry and level catalogue. Created with the scene, it runs the
// data start-up, fills the level tracks on a first run and loads the three level lists; it
// turns a level index into the puzzle's picture pair and display name.
//
// Screen references and the board camera are layout settings naming scene objects. Every use
// of a screen is checked and logged when the layout leaves it out.
//
// Bad data (a missing list line, a picture that is missing, not a picture or not n by n
// pixels) logs an error naming the list line or file; getTexture10/15 then return false.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/Image.h"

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

class UIManage : public engine::Component {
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
    std::vector<std::string> lineArray5, lineArray10, lineArray15;
    std::string path;
    std::optional<platform::Image> textureBlack;
    std::optional<platform::Image> textureOri;
    std::string imageName;
    int ssss = 0;
    std::string use;

    static constexpr int kOffset10 = 435;  // first coloured twin in "level10"
    static constexpr int kOffset15 = 447;  // first coloured twin in "level15"

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Pair s into textureBlack / textureOri from `path`; false (with a logged error) when the
    // pair is not two n-by-n pictures.
    bool getTexture10(int s);
    bool getTexture15(int s);
    void getName10(int s);
    void getName15(int s);
    void getName5(int s);
    // Opens the tutorial for a first-time player, the home screen otherwise; only the first
    // call acts.
    void LoadFinish();
    // The daily calendar shown; false when there is none.
    bool ShowDailyChallenge();
    void CloseGuide();

    // The list split at line feeds only (a carriage return stays on its line).
    static std::vector<std::string> SplitLines(const std::string& text);
    // The display name in a "prefix_name#suffix.ext" line (see getName10).
    static std::string NameOfLine(const std::string& line);

private:
    bool loadFinished_ = false;
    bool loadPair(const std::vector<std::string>& lines, const char* list, int offset, int n, int s);
    std::optional<platform::Image> loadPicture(const std::string& resourcePath, const std::string& what, int n,
                                               bool& ok);
    void setName(const std::vector<std::string>& lines, const char* list, int s);
    std::vector<std::string> loadList(const char* name);
};
