// DataSetting.cpp: the switches and their store.
#include "audio/DataSetting.h"

#include "audio/GameMusic.h"
#include "services/GameSaveData.h"

// Holds both switches in memory and writes them together on each set call; without a store they
// start on and Save does nothing.
void DataSetting::Awake() {
    GameSaveData* store = GameSaveData::Instance();
    if (auto stored = store ? store->Load<DataSettingSave>(SaveName) : std::nullopt) {
        save = *stored;
        return;
    }
    save = DataSettingSave{};
    Save();
}

void DataSetting::SetGameSound(bool isOn) {
    save.sound = isOn;
    Save();
}

void DataSetting::SetMusic(bool isOn) {
    // Set before PlayMusic runs, since that reads this switch through GetMusic and would otherwise
    // see the old value.
    save.music = isOn;
    if (GameMusic* music = GameMusic::instance) {
        if (isOn)
            music->PlayMusic(false);
        else
            music->StopMusic();
    }
    Save();
}

void DataSetting::Save() {
    if (GameSaveData* store = GameSaveData::Instance()) store->Save(SaveName, save);
}
