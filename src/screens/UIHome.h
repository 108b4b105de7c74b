// UIHome.h: the home screen: new game, continue (only while a saved board exists), the daily
// challenge in its "play today" or "won today" form, options, and the date line. It also
// computes the board camera values from the window's ratio and knows how each track is
// framed, which the difficulty menu and the continue button use.
//
// Layout settings: the fields below by name, plus the buttons "btnStarGame", "btnContinue",
// "btnDaily", "btnPlayDaily", "btnOPtion" and "btnStarEsay" (with "starEsayDifficult").
#pragma once

#include <string>

#include "engine/Math.h"
#include "screens/UIDialog.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine

class GameControl;
class UIManage;

class UIHome : public UIDialog {
public:
    // A button background: our sprites are shapes tinted by the image, so a background is a
    // sprite with its colour. Layout: {"sprite": "rounded:0.32", "color": "#4f86e0"}.
    struct SpriteLook {
        std::string sprite;
        engine::Color color = engine::Color::white();
        void applyTo(engine::Image* image) const;
    };

    GameControl* gameControl = nullptr;
    engine::Text* textDate = nullptr;
    // Shown while the preference store cannot make progress durable in this run.
    engine::Text* textUnsaved = nullptr;
    SpriteLook blueBkg{"rounded:0.32", {0.31f, 0.53f, 0.88f, 1}};
    SpriteLook whiteBkg{"rounded:0.32", engine::Color::white()};
    engine::GameObject* continueGame = nullptr;
    engine::Image* continueBkg = nullptr;
    engine::Image* newGameBkg = nullptr;
    engine::Text* newGameText = nullptr;
    engine::Color TextBlueColor{0.24f, 0.44f, 0.71f, 1};
    engine::Color TextWhiteColor = engine::Color::white();
    engine::GameObject* dailyBtnPlay = nullptr;
    engine::GameObject* dailyBtnComplete = nullptr;
    engine::RawImage* CompleteSprie = nullptr;
    int Month = 0;
    int Day = 0;

    // True for tall screens: width / height at most 0.51.
    static bool IsIphoneX(float width, float height);
    // "January " .. "December " for 1..12, "" otherwise.
    static std::string GetMonthName(int monthindex);
    // Size class of a difficulty: 0 Base, 1 Easy and Normal, 2 the rest.
    static int SizeClass(int difficult);
    // The in-game caption: "Base", "Easy", "Normal", else "Hard".
    static const char* Caption(int difficult);
    // The registry's camera values for a width-to-height ratio.
    static void ComputeCameraValues(UIManage& m, float ratio);
    // Board framing for a size class, and the fixed framing of the Hard track, on the
    // registry's board camera.
    static void FrameBoard(UIManage& m, int sizeClass);
    static void FrameHard(UIManage& m, float ratio);
    // The window's width-to-height ratio as the last frame saw it.
    float screenRatio() const;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void btnStarGame();
    void btnStarEsay(int difficult);
    void btnContinue();
    void btnDaily();
    void playDilay();
    void btnOPtion();
    void ShowBanner();

protected:
    void describe(nlohmann::json& out) const override;

private:
    void writeDate();
    void refreshButtons();
    void refreshSavingNotice();
    engine::Button* btnStarGame_ = nullptr;
    engine::Button* btnContinue_ = nullptr;
    engine::Button* btnDaily_ = nullptr;
    engine::Button* btnPlayDaily_ = nullptr;
    engine::Button* btnOPtion_ = nullptr;
    engine::Button* btnStats_ = nullptr;  // layout "btnStats": the statistics popup
    engine::Button* btnStarEsay_ = nullptr;
    int starEsayDifficult_ = 0;
    bool cameraSet_ = false;
};
