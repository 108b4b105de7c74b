// PromoCommands.cpp: waiting on the catalogue, its pictures and the SDK dialogs.
#include "app/PromoCommands.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "sdk/core/UIDialog.h"
#include "sdk/promo/AdRewardBoard.h"
#include "sdk/promo/AssetDownloader.h"
#include "sdk/promo/SelfAd.h"

namespace app {
namespace {

// Makes a script wait until something in the SDK's promotion code is ready. The words after "wait"
// are turned into a yes or no test on the scene, and frames are then stepped until the test passes
// or the time runs out. The tests search the scene on every call, so an object may appear or
// vanish during the wait.
template <class T>
T* existing(engine::Scene& scene) {
    auto all = scene.FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
}

// Reports in used how many words the condition took, so the caller knows where the seconds may
// stand. An unknown condition gives an empty function.
std::function<bool()> conditionFor(engine::Scene& scene, const std::vector<std::string>& args, size_t& used) {
    const std::string what = args.size() > 1 ? args[1] : "";
    used = 2;
    if (what == "catalogue")
        return [&scene] {
            auto* selfAd = existing<VelmorSDK::SelfAd>(scene);
            auto* downloader = existing<VelmorSDK::AssetDownloader>(scene);
            // Having no downloader counts as having no downloads left.
            return selfAd && selfAd->inited() &&
                   (!downloader || (!downloader->isRunning() && downloader->taskList().empty()));
        };
    if (what == "selfad")
        return [&scene] {
            auto* selfAd = existing<VelmorSDK::SelfAd>(scene);
            return selfAd && selfAd->IsShowAd();
        };
    if (what == "board")
        return [&scene] {
            auto* board = existing<VelmorSDK::AdRewardBoard>(scene);
            return board && board->inited();
        };
    // A dialog without a name falls through to the unknown condition.
    if (what == "dialog" && args.size() > 2) {
        used = 3;
        std::string name = args[2];
        return [&scene, name] {
            for (auto* d : scene.FindObjectsOfType<VelmorSDK::UIDialog>())
                if (d->gameObject()->name() == name && d->GetDialogActiveSelf()) return true;
            return false;
        };
    }
    return nullptr;
}

bool promoCommand(engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
    if (args.empty() || args[0] != "wait") {
        error = "promo wants wait catalogue|selfad|board|dialog NAME [SECONDS]";
        return false;
    }
    engine::Scene& scene = a.app().scene();
    size_t used = 0;
    auto done = conditionFor(scene, args, used);
    if (!done) {
        error = "promo wait: unknown condition (catalogue, selfad, board, dialog NAME)";
        return false;
    }
    double limit = 10;
    // For "wait dialog Shop 5" used is 3, so the seconds are read from the fourth word. Without
    // them the limit stays 10.
    if (!engine::waitSeconds(args, used, "promo", limit, error)) return false;
    return engine::stepFramesUntil(a, done, limit, "promo wait " + args[1], error);
}

}  // namespace

void registerPromoScriptCommands(engine::ScriptCommands& commands) { commands.add("promo", promoCommand); }

}  // namespace app
