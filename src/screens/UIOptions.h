// UIOptions.h: the options popup with the sound and music switches; opened from the home
// screen and over a board. The switches show the stored settings each time it opens.
// Layout settings: "sound_Tog", "music_Tog" (toggles), "btnBack"; and "autoCross_Tog" (the
// auto-cross option, off unless set) and "btnStats" (the statistics popup).
#pragma once

#include "screens/UIDialog.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

class UIOptions : public UIDialog {
public:
    engine::Toggle* sound_Tog = nullptr;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;

    void SettingSound(bool isOn);
    void SettingMusic(bool isOn);
    void SettingAutoCross(bool isOn);
    void btnStats();
    void btnBack();

protected:
    void describe(nlohmann::json& out) const override;

private:
    engine::Toggle* music_Tog_ = nullptr;
    engine::Button* btnBack_ = nullptr;
    engine::Toggle* autoCross_Tog_ = nullptr;
    engine::Button* btnStats_ = nullptr;
};
