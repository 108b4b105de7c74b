// UIManage.cpp: start-up, the screen fields and the screens start-up opens.
#include "screens/UIManage.h"

#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameUser.h"
#include "game/InitScript.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "screens/UIDialog.h"
#include "sdk/core/UIDialog.h"

#include "screens/BoardNotice.h"
#include "screens/UIDailyChallenge.h"
#include "screens/UIFinishedGuide.h"
#include "screens/UIGame.h"
#include "screens/UIGuide.h"
#include "screens/UIHome.h"
#include "screens/UILevelComplete.h"
#include "screens/UILoading.h"
#include "screens/UIMenu.h"
#include "screens/UIOptions.h"
#include "screens/UIRate.h"
#include "screens/UIWindow.h"
#include "screens/UiRelife.h"
#include "services/NotificationSender.h"

using platform::Log;

namespace {

// A screen the layout leaves out is logged rather than shown.
template <class T>
void showScreen(T* screen, const char* field) {
    // The cast calls Show through the UIDialog base, so a Show declared in the screen's own class
    // cannot hide it. T must therefore derive from UIDialog.
    if (screen)
        static_cast<UIDialog*>(screen)->Show(true);
    else
        Log::info(std::string("UIManage: no ") + field + " to open");
}

}  // namespace

void UIManage::Deserialize(engine::LayoutReader& reader) {
    reader.component("uIFinishedGuide", uIFinishedGuide);
    reader.component("uIHome", uIHome);
    reader.component("uIGame", uIGame);
    reader.component("uIDailyChallenge", uIDailyChallenge);
    reader.component("uIOptions", uIOptions);
    reader.component("uILoading", uILoading);
    reader.component("uILevelComplete", uILevelComplete);
    reader.component("uIWindow", uIWindow);
    reader.component("uIRate", uIRate);
    reader.component("uIMenu", uIMenu);
    reader.component("uIGuide", uIGuide);
    reader.component("uiRelife", uiRelife);
    reader.component("uiLoadingAds", uiLoadingAds);
    reader.component("uITipRate", uITipRate);
    reader.component("boardNotice", boardNotice);
    camerSize = reader.getInt("camerSize", camerSize);
    camerChange = reader.getInt("camerChange", camerChange);
    cameraOffectX = reader.getFloat("cameraOffectX", cameraOffectX);
    cameraOX = reader.getFloat("cameraOX", cameraOX);
    cameraOffectY = reader.getFloat("cameraOffectY", cameraOffectY);
    cameraOY = reader.getFloat("cameraOY", cameraOY);
    reader.component("bgCamera", bgCamera);
}

void UIManage::Awake() {
    InitScript::StartGameData();
    // From here on other code can reach the registry. Anything run by StartGameData above still
    // sees the earlier value, which is null at first start.
    selfInstance = this;
    // The resources are bound before loadLists, which needs them to read the level lists.
    bindResources(services().find<platform::Resources>());
    loadLists();
    if (auto* sender = NotificationSender::Instance()) sender->Init();
}

void UIManage::OnEnable() {
    Log::info("6666");
    showScreen(uILoading, "uILoading");
}

void UIManage::Update() {
    // A developer key: only the development editor has it; a player's A renames nothing.
    auto* host = services().find<platform::Host>();
    // The rest of the method runs on the editor platform only; a missing Host service counts as
    // any other platform.
    if (!host || host->platform() != platform::PlatformKind::Editor) return;
    auto* input = services().find<engine::Input>();
    if (!input || !input->GetKeyDown(engine::Key::A)) return;
    Log::info(std::to_string(ssss));
    path = "levels/10X10";
    // Picture and name must get the same index, so ssss moves on only after both calls: the first
    // press uses 0, the second 1.
    getTexture10(ssss);
    getName10(ssss);
    ++ssss;
}

void UIManage::OnDestroy() {
    // Only the registered instance clears the pointer. If another UIManage has already put itself
    // there in Awake, destroying this one must not unregister it.
    if (selfInstance == this) selfInstance = nullptr;
}

void UIManage::LoadFinish() {
    // Start-up decides once; a second call would open the home screen over a running game.
    if (loadFinished_) return;
    // Set before a screen opens, so that a further call made while it is being shown returns at
    // once.
    loadFinished_ = true;
    // UILevelComplete::backMenue clears needGuide when the player leaves the tutorial's picture;
    // with the flag cleared, this choice falls on the home screen.
    if (GameUser::Instance.needGuide) {
        showScreen(uIGuide, "uIGuide");
    } else {
        showScreen(uIHome, "uIHome");
    }
}

bool UIManage::ShowDailyChallenge() {
    if (uIDailyChallenge) {
        static_cast<UIDialog*>(uIDailyChallenge)->Show(true);
        // True says that the calendar exists and was told to show, not that its opening has
        // finished.
        return true;
    }
    Log::info("UIManage: no uIDailyChallenge to open");
    return false;
}

void UIManage::CloseGuide() {
    // UILevelComplete::backMenue calls this on the way home after ordinary boards too, so the
    // guide need not be open at the time. Without a guide in the layout nothing happens.
    if (uIGuide) static_cast<UIDialog*>(uIGuide)->Close(true);
}
