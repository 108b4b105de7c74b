// DataSetting.h: the sound and music switches, a process-wide component kept in the
// save-object store under "DataSettingSave" (both on when nothing is stored).
#pragma once

#include <string>

#include "sdk/core/GameSaveData.h"
#include "sdk/core/Singleton.h"

class DataSetting : public Singleton<DataSetting> {
public:
    struct DataSettingSave {
        bool sound = true;
        bool music = true;
        GAMESAVE_FIELDS_INTRUSIVE(DataSettingSave, sound, music)
    };
    static inline const std::string SaveName = "DataSettingSave";

    DataSettingSave save;

    // Loads the stored switches, or stores the defaults at once.
    void Awake() override;

    bool GetGameSound() const { return save.sound; }
    bool GetMusic() const { return save.music; }
    void SetGameSound(bool isOn);
    // Also starts the menu music (on) or fades the music out (off).
    void SetMusic(bool isOn);
    void Save();
};
