// UIOptions.cpp: the sound and music switches.
#include "screens/UIOptions.h"

#include "engine/Layout.h"
#include "engine/ui/Widgets.h"
#include "audio/DataSetting.h"
#include "game/GameStats.h"
#include "screens/ScreenButtons.h"
#include "screens/UIStats.h"

// Ties the option toggles to the stored settings in both directions. Awake attaches the change
// handlers, and each handler passes the new state to DataSetting or, for auto-cross, to GameStats.
// OnEnable goes the other way and copies the stored values into the toggles.
void UIOptions::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("sound_Tog", sound_Tog);
    r.component("music_Tog", music_Tog_);
    r.component("btnBack", btnBack_);
    r.component("autoCross_Tog", autoCross_Tog_);
    r.component("btnStats", btnStats_);
}

void UIOptions::Awake() {
    UIDialog::Awake();
    // Handlers are added to a list, so this belongs in Awake: in OnEnable each opening would add
    // another one and a single change would be stored several times.
    if (sound_Tog) sound_Tog->onValueChanged.push_back([this](bool on) { SettingSound(on); });
    if (music_Tog_) music_Tog_->onValueChanged.push_back([this](bool on) { SettingMusic(on); });
    screens::BindButton(btnBack_, this, [this] { btnBack(); });
    if (autoCross_Tog_) autoCross_Tog_->onValueChanged.push_back([this](bool on) { SettingAutoCross(on); });
    screens::BindButton(btnStats_, this, [this] { btnStats(); });
}

void UIOptions::OnEnable() {
    // The switches show what is stored; setting them must not store it again.
    DataSetting* setting = DataSetting::Instance();
    if (!setting) return;
    // The false keeps SetIsOn from running the handlers attached in Awake.
    if (sound_Tog) sound_Tog->SetIsOn(setting->GetGameSound(), false);
    if (music_Tog_) music_Tog_->SetIsOn(setting->GetMusic(), false);
    if (GameStats* stats = GameStats::Instance(); stats && autoCross_Tog_) autoCross_Tog_->SetIsOn(stats->AutoCross(), false);
}

void UIOptions::SettingAutoCross(bool isOn) {
    if (GameStats* stats = GameStats::Instance()) stats->SetAutoCross(isOn);
}

void UIOptions::btnStats() {
    screens::PlayClick();
    // The options are not closed here, so they are still open when the statistics close. A scene
    // without that popup ignores the press.
    if (UIStats* s = UIStats::Find(scene())) s->Show(true);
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

void UIOptions::describe(nlohmann::json& out) const {
    // A toggle the layout leaves out is reported as off.
    out["sound"] = sound_Tog ? sound_Tog->isOn() : false;
    out["music"] = music_Tog_ ? music_Tog_->isOn() : false;
    out["autoCross"] = autoCross_Tog_ ? autoCross_Tog_->isOn() : false;
}
