// Wiring.cpp: the registration lists, layer by layer.
#include "app/Wiring.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/AdsState.h"
#include "app/PromoCommands.h"
#include "app/ScreenSnapshot.h"
#include "audio/AudioComponents.h"
#include "engine/App.h"
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/HttpPump.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/SnapshotRegistry.h"
#include "game/BoardStarter.h"
#include "game/GameComponents.h"
#include "game/GameUser.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "screens/UIDialog.h"
#include "sdk/core/UIDialog.h"
#include "screens/ScreenComponents.h"
#include "sdk/SdkComponents.h"
#include "sdk/promo/PromoSnapshot.h"
#include "services/ServiceComponents.h"

namespace app {

// Hands the engine's tables of component types, script commands and snapshot members to the
// registration functions of the different layers, and creates the objects that outlast a scene
// load. The run's own snapshot members are callbacks that read live state when called, not values
// taken at registration. The preference store links two parts: the snapshot reports its contents
// and whether it is saving, while a lasting component saves it on pause.
void registerComponentTypes(engine::ComponentRegistry& components) {
    engine::registerEngineComponents(components);
    VelmorSDK::registerSdkComponents(components);
    registerGameComponents(components);
    registerScreenComponents(components);
    registerAudioComponents(components);
    VelmorGame::registerServiceComponents(components);
}

void registerScriptCommands(engine::ScriptCommands& commands) {
    registerBoardScriptCommands(commands);
    registerScreenScriptCommands(commands);
    registerAdScriptCommands(commands);
    registerPromoScriptCommands(commands);
}

void registerSnapshotMembers(engine::SnapshotRegistry& snapshot, engine::Services& services, engine::Scene& scene) {
    registerPlayerSnapshot(snapshot, services);
    registerAdSnapshot(snapshot, services, scene);
    VelmorSDK::registerPromoSnapshot(snapshot, services, scene);
}

// The callbacks hold references to the app, the services and the preference store, so all three
// must outlive any use of the snapshot. The store is fetched once, here, and so has to be among
// the services before this call.
void registerRunSnapshot(engine::SnapshotRegistry& snapshot, engine::App& app, engine::Services& services,
                         engine::TextMetrics* metrics) {
    platform::PreferenceStore& prefs = services.get<platform::PreferenceStore>();
    snapshot.add("frame", [&app] { return app.framesRun(); });
    snapshot.add("dialogs", [&app] {
        nlohmann::json names = nlohmann::json::array();
        for (auto* d : app.scene().FindObjectsOfType<::UIDialog>()) names.push_back(d->gameObject()->name());
        // The two UIDialog classes are unrelated types in different namespaces, so each needs its
        // own search; the global one's names come first in the list.
        for (auto* d : app.scene().FindObjectsOfType<VelmorSDK::UIDialog>()) names.push_back(d->gameObject()->name());
        return names;
    });
    snapshot.add("prefs", [&prefs] {
        nlohmann::json out = nlohmann::json::object();
        for (auto& [k, v] : prefs.Snapshot()) out[k] = v;
        return out;
    });
    snapshot.add("storage", [&prefs] {
        std::string why = prefs.unsavedReason();
        return nlohmann::json{{"saving", why.empty()}, {"reason", why}};
    });
    snapshot.add("sounds", [&services] {
        // Looked up on each call and allowed to be absent: without a recording audio service the
        // member is an empty array, not an error.
        auto* rec = services.find<platform::RecordingAudio>();
        return rec ? nlohmann::json(rec->effects) : nlohmann::json::array();
    });
    snapshot.add("log", [] { return platform::Log::recent(); });
    registerScreenSnapshot(snapshot, app, metrics);
    // Where each board cell's centre is in the window, [r][c] as "board" orders them, in
    // pixels from the top left: what a driver from outside (real clicks) taps.
    snapshot.add("cellPixels", [&app] {
        nlohmann::json rows = nlohmann::json::array();
        std::string error;
        for (int r = 0; r < 64; ++r) {
            nlohmann::json row = nlohmann::json::array();
            for (int c = 0; c < 64; ++c) {
                auto px = engine::ScriptCommands::cellPixel(app.scene(), app.screen().size(), r, c, error);
                // The first column without a pixel ends the row, and a row with no cells ends the
                // board, so the size is found by probing. With 9 rows of 9 cells, c = 9 ends each
                // row and r = 9 gives an empty row that stops the loop. The limit is 64 each way,
                // and the error text is dropped because a miss is the normal end.
                if (!px) break;
                row.push_back({std::lround(px->x), std::lround(px->y)});
            }
            if (row.empty()) break;
            rows.push_back(row);
        }
        return rows;
    });
}

namespace {

class PreferenceFlusher : public engine::Component {
public:
    void OnApplicationPause(bool paused) override {
        if (paused)
            if (auto* p = services().find<platform::PreferenceStore>()) p->Save();
    }
    void Update() override {
        auto* p = services().find<platform::PreferenceStore>();
        // While changes remain unsaved and this instance owns the store, each update asks for
        // another wake-up one second of scene time later, so an otherwise idle loop keeps running
        // frames. Once the reason is empty no further wake-up is requested.
        if (p && !p->unsavedReason().empty() && !p->ownedByAnotherInstance()) scene().WakeAt(scene().time() + 1.0);
    }
};

}  // namespace

void addLastingObjects(engine::Scene& scene) {
    auto* keeper = scene.CreateObject("AppLifecycle");
    keeper->AddComponent<PreferenceFlusher>();
    // Without this the keeper would go with its scene at the next load, and pausing would no
    // longer save preferences.
    scene.DontDestroyOnLoad(keeper);
    engine::HttpPump::AddTo(scene);
}

}  // namespace app
