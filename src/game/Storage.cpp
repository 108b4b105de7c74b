// Storage.cpp: the signature scheme over the scene's preference store.
#include "game/Storage.h"

#include "engine/Scene.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"
#include "sdk/core/Utils.h"

namespace {

// Looks the store up through the current scene on every call and keeps no pointer, so only iemi is
// shared between calls. Init must come before ReadConfig and WriteConfig, which both do without
// the store while iemi is empty. Writes reach the store's entries at once, and SaveConfig asks it
// to save them.
platform::PreferenceStore* prefs() {
    engine::Scene* scene = engine::Scene::current();
    return scene ? scene->services().find<platform::PreferenceStore>() : nullptr;
}

std::string valueKey(const std::string& type) { return "key_" + type; }
std::string signatureKey(const std::string& type) { return "key_" + type + "_s"; }
}  // namespace

std::string Storage::iemi;

std::string Storage::SigningText(const platform::Settings* settings) {
    return settings ? settings->getString("storeSigningText", "") : std::string();
}

std::string Storage::SigningText() {
    engine::Scene* scene = engine::Scene::current();
    return SigningText(scene ? scene->services().find<platform::Settings>() : nullptr);
}

void Storage::Init(const std::string& text) {
    const std::string fixed = SigningText();
    if (text.empty() || fixed.empty()) {
        iemi.clear();
        platform::Log::error(
            "Storage: no signing text (setting 'storeSigningText'); the player record is neither read nor written");
        return;
    }
    // InitAll passes the same setting as the argument, so there the text stands twice in iemi. It
    // must be set before the next line, whose read and write both sign with it.
    iemi = text + fixed;
    if (ReadConfig(TypeVersion, "null") != CurVersion) WriteConfig(TypeVersion, CurVersion);
}

std::string Storage::ReadConfig(const std::string& type, const std::string& defaultValue) {
    platform::PreferenceStore* store = prefs();
    if (!store || iemi.empty()) return defaultValue;
    std::string value = store->HasKey(valueKey(type)) ? store->GetString(valueKey(type), defaultValue) : defaultValue;
    std::string signature = store->GetString(signatureKey(type), "");
    // A missing signature reads as empty text, which never equals 32 digits, so an absent entry
    // ends in the default as a tampered one does.
    return md5(iemi + value + iemi) == signature ? value : defaultValue;
}

void Storage::WriteConfig(const std::string& type, const std::string& value) {
    platform::PreferenceStore* store = prefs();
    if (!store) {
        platform::Log::error("Storage: no preference store; '" + type + "' not written");
        return;
    }
    if (iemi.empty()) {
        platform::Log::error("Storage: no signing text; '" + type + "' not written");
        return;
    }
    // The two entries belong together: a new value beside an old signature would read as the
    // default.
    store->SetString(valueKey(type), value);
    store->SetString(signatureKey(type), md5(iemi + value + iemi));
}

std::string Storage::md5(const std::string& input) { return VelmorSDK::Utils::Md5Sum(input); }

void Storage::SaveConfig() {
    if (auto* store = prefs()) store->Save();
}

void Storage::RemoveAllConfig() {
    if (auto* store = prefs()) store->DeleteAll();
}

void Storage::ResetForTests() { iemi.clear(); }
