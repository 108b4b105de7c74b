// UIOptions.cpp: the sound and music switches.
#include "screens/UIOptions.h"

#include "engine/Layout.h"
#include "engine/ui/Widgets.h"
#include "game/DataSetting.h"
#include "screens/ScreenButtons.h"

// Ties two toggles to the stored sound and music settings in both directions. Awake hooks the
// toggles' changes to SettingSound and SettingMusic, which write to DataSetting; OnEnable copies
// the stored values back into the toggles. Without a DataSetting instance the switches still move,
// but nothing is read or stored.
void UIOptions::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("sound_Tog", sound_Tog);
    r.component("music_Tog", music_Tog_);
    r.component("btnBack", btnBack_);
}

void UIOptions::Awake() {
    UIDialog::Awake();
    // The handler is appended to the toggle's list, so running Awake twice would store each change
    // twice.
    if (sound_Tog) sound_Tog->onValueChanged.push_back([this](bool on) { SettingSound(on); });
    if (music_Tog_) music_Tog_->onValueChanged.push_back([this](bool on) { SettingMusic(on); });
    screens::BindButton(btnBack_, this, [this] { btnBack(); });
}

void UIOptions::OnEnable() {
    // The switches show what is stored; setting them must not store it again.
    DataSetting* setting = DataSetting::Instance();
    if (!setting) return;
    if (sound_Tog) sound_Tog->SetIsOn(setting->GetGameSound(), false);
    if (music_Tog_) music_Tog_->SetIsOn(setting->GetMusic(), false);
}

void UIOptions::SettingSound(bool isOn) {
    if (DataSetting* setting = DataSetting::Instance()) setting->SetGameSound(isOn);
}

void UIOptions::SettingMusic(bool isOn) {
    if (DataSetting* setting = DataSetting::Instance()) setting->SetMusic(isOn);
}

void UIOptions::btnBack() {
    screens::PlayClick();
    Close(true);
}

// A toggle missing from the layout reports false, the same as one that is off.
void UIOptions::describe(nlohmann::json& out) const {
    out["sound"] = sound_Tog ? sound_Tog->isOn() : false;
    out["music"] = music_Tog_ ? music_Tog_->isOn() : false;
}
