// InitScript.cpp: the data start-up.
#include "game/InitScript.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "game/GameUser.h"
#include "game/Storage.h"
#include "platform/Log.h"
#include "services/GAEvent.h"

// Prepares the process once, guarded by alreadyInited, and fills the level tracks on a first run.
// The signed store is set up before the player record is read through it.
void InitScript::InitAll() {
    if (alreadyInited) return;
    platform::Log::setEnabled(false);
    alreadyInited = true;
    if (engine::Scene* scene = engine::Scene::current()) {
        if (auto* input = scene->services().find<engine::Input>()) input->multiTouchEnabled = false;
        if (auto* screen = scene->services().find<engine::Screen>()) screen->targetFrameRate = 60;
    }
    Storage::Init(Storage::SigningText());
    GameUser::ReadFromLocal();
    HandLevelToAnalytics();
}

void InitScript::HandLevelToAnalytics() {
    // Reads Instance at each call, so it follows a record replaced later.
    VelmorGame::GAEvent::levelText = [] { return std::to_string(GameUser::Instance.LastLevel); };
}

void InitScript::StartGameData() {
    InitAll();
    GameUser::Instance.LastData = false;
    auto& record = GameUser::Instance.Record;
    if (record.empty()) {
        // Five tracks, indexed by difficulty 0 to 4.
        record.assign(5, 0);
        record[2] = 21;
    }
}
