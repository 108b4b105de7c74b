// GameSaveData.h: the game's save-object store, a process-wide singleton with the same
// behaviour as VelmorSDK::GameSaveData (see sdk/core/GameSaveData.h for the saved-type rules).
//   GameSaveData::Instance()->Save("DataSettingSave", save);
//   std::optional<DataSettingSave> s = GameSaveData::Instance()->Load<DataSettingSave>("DataSettingSave");
#pragma once

#include "sdk/core/GameSaveData.h"
#include "sdk/core/Singleton.h"

class GameSaveData : public VelmorSDK::SaveObjectStore<Singleton<GameSaveData>> {};
