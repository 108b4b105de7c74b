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

// Makes the "promo" script command, which holds a script until something in the promotion SDK is
// ready. The words are checked by promoShape and run by promoCommand, which has conditionFor turn
// them into a test and hands that test to stepFramesUntil with a time limit. The tests look their
// objects up in the scene at each call, so an object that appears while frames are stepped is
// still found.
template <class T>
T* existing(engine::Scene& scene) {
    auto all = scene.FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
}

// Returns an empty function for unknown words. On a match, used is the index where the optional
// seconds would stand: 2, or 3 after a dialog's NAME.
std::function<bool()> conditionFor(engine::Scene& scene, const std::vector<std::string>& args, size_t& used) {
    const std::string what = args.size() > 1 ? args[1] : "";
    used = 2;
    if (what == "catalogue")
        return [&scene] {
            auto* selfAd = existing<VelmorSDK::SelfAd>(scene);
            auto* downloader = existing<VelmorSDK::AssetDownloader>(scene);
            // A scene with no downloader counts as having nothing left to fetch; with one, it must
            // be idle and its task list empty.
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

constexpr const char* kPromoUsage = "promo wants wait catalogue|selfad|board|dialog NAME [SECONDS]";

// The words of "promo wait ...": a known condition, then at most the seconds.
bool promoShape(const std::vector<std::string>& args, std::string& error) {
    if (args.empty() || args[0] != "wait") {
        error = kPromoUsage;
        return false;
    }
    const std::string what = args.size() > 1 ? args[1] : "";
    size_t used = what == "dialog" ? 3 : 2;
    if (what != "catalogue" && what != "selfad" && what != "board" && !(what == "dialog" && args.size() > 2)) {
        error = "promo wait: unknown condition (catalogue, selfad, board, dialog NAME)";
        return false;
    }
    // One word may follow the condition: "wait board 5" has 3 words and passes, "wait board 5 6"
    // has 4 and is refused.
    if (args.size() > used + 1) {
        error = kPromoUsage;
        return false;
    }
    // Only the check of the seconds matters here; promoCommand reads the value again.
    double limit = 10;
    return engine::waitSeconds(args, used, "promo", limit, error);
}

bool promoCommand(engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
    engine::Scene& scene = a.app().scene();
    size_t used = 0;
    auto done = conditionFor(scene, args, used);
    double limit = 10;
    if (!done || !engine::waitSeconds(args, used, "promo", limit, error)) return false;
    // args[1] exists here, since conditionFor returns a test only when it has matched that word.
    return engine::stepFramesUntil(a, done, limit, "promo wait " + args[1], error);
}

}  // namespace

void registerPromoScriptCommands(engine::ScriptCommands& commands) {
    commands.add("promo", {"promo wait WHAT [SECONDS]", promoShape, promoCommand});
}

}  // namespace app
