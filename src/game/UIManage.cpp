// UIManage.cpp: start-up, the level lists, picture pairs and names, and the screen fields.
//
// Screens land one by one; a screen class whose header is not in the tree yet cannot be
// bound, so its field stays null and a layout that names it gets a logged note.
#include "game/UIManage.h"

#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameUser.h"
#include "game/InitScript.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "screens/UIDialog.h"
#include "sdk/core/UIDialog.h"

#if __has_include("screens/UIFinishedGuide.h")
#include "screens/UIFinishedGuide.h"
#define UIMANAGE_HAS_UIFinishedGuide 1
#endif
#if __has_include("screens/UIHome.h")
#include "screens/UIHome.h"
#define UIMANAGE_HAS_UIHome 1
#endif
#if __has_include("screens/UIGame.h")
#include "screens/UIGame.h"
#define UIMANAGE_HAS_UIGame 1
#endif
#if __has_include("screens/UIDailyChallenge.h")
#include "screens/UIDailyChallenge.h"
#define UIMANAGE_HAS_UIDailyChallenge 1
#endif
#if __has_include("screens/UIOptions.h")
#include "screens/UIOptions.h"
#define UIMANAGE_HAS_UIOptions 1
#endif
#if __has_include("screens/UILoading.h")
#include "screens/UILoading.h"
#define UIMANAGE_HAS_UILoading 1
#endif
#if __has_include("screens/UILevelComplete.h")
#include "screens/UILevelComplete.h"
#define UIMANAGE_HAS_UILevelComplete 1
#endif
#if __has_include("screens/UIWindow.h")
#include "screens/UIWindow.h"
#define UIMANAGE_HAS_UIWindow 1
#endif
#if __has_include("screens/UIRate.h")
#include "screens/UIRate.h"
#define UIMANAGE_HAS_UIRate 1
#endif
#if __has_include("screens/UIMenu.h")
#include "screens/UIMenu.h"
#define UIMANAGE_HAS_UIMenu 1
#endif
#if __has_include("screens/UIGuide.h")
#include "screens/UIGuide.h"
#define UIMANAGE_HAS_UIGuide 1
#endif
#if __has_include("screens/UiRelife.h")
#include "screens/UiRelife.h"
#define UIMANAGE_HAS_UiRelife 1
#endif
#if __has_include("services/NotificationSender.h")
#include "services/NotificationSender.h"
#define UIMANAGE_HAS_NotificationSender 1
#endif


using platform::Log;

namespace {

void noteUnbuilt(engine::LayoutReader& reader, const char* field) {
    if (reader.has(field)) Log::info(std::string("UIManage: '") + field + "' is not built yet; left empty");
}

// Showing needs the screen's full class, which exists only once the screen is built.
template <class T>
void showScreen(T* screen, const char* field) {
    if (screen)
        static_cast<UIDialog*>(screen)->Show(true);
    else
        Log::info(std::string("UIManage: no ") + field + " to open");
}

}  // namespace

void UIManage::Deserialize(engine::LayoutReader& reader) {
#ifdef UIMANAGE_HAS_UIFinishedGuide
    reader.component("uIFinishedGuide", uIFinishedGuide);
#else
    noteUnbuilt(reader, "uIFinishedGuide");
#endif
#ifdef UIMANAGE_HAS_UIHome
    reader.component("uIHome", uIHome);
#else
    noteUnbuilt(reader, "uIHome");
#endif
#ifdef UIMANAGE_HAS_UIGame
    reader.component("uIGame", uIGame);
#else
    noteUnbuilt(reader, "uIGame");
#endif
#ifdef UIMANAGE_HAS_UIDailyChallenge
    reader.component("uIDailyChallenge", uIDailyChallenge);
#else
    noteUnbuilt(reader, "uIDailyChallenge");
#endif
#ifdef UIMANAGE_HAS_UIOptions
    reader.component("uIOptions", uIOptions);
#else
    noteUnbuilt(reader, "uIOptions");
#endif
#ifdef UIMANAGE_HAS_UILoading
    reader.component("uILoading", uILoading);
#else
    noteUnbuilt(reader, "uILoading");
#endif
#ifdef UIMANAGE_HAS_UILevelComplete
    reader.component("uILevelComplete", uILevelComplete);
#else
    noteUnbuilt(reader, "uILevelComplete");
#endif
#ifdef UIMANAGE_HAS_UIWindow
    reader.component("uIWindow", uIWindow);
#else
    noteUnbuilt(reader, "uIWindow");
#endif
#ifdef UIMANAGE_HAS_UIRate
    reader.component("uIRate", uIRate);
#else
    noteUnbuilt(reader, "uIRate");
#endif
#ifdef UIMANAGE_HAS_UIMenu
    reader.component("uIMenu", uIMenu);
#else
    noteUnbuilt(reader, "uIMenu");
#endif
#ifdef UIMANAGE_HAS_UIGuide
    reader.component("uIGuide", uIGuide);
#else
    noteUnbuilt(reader, "uIGuide");
#endif
#ifdef UIMANAGE_HAS_UiRelife
    reader.component("uiRelife", uiRelife);
#else
    noteUnbuilt(reader, "uiRelife");
#endif
    reader.component("uiLoadingAds", uiLoadingAds);
    reader.component("uITipRate", uITipRate);
    camerSize = reader.getInt("camerSize", camerSize);
    camerChange = reader.getInt("camerChange", camerChange);
    cameraOffectX = reader.getFloat("cameraOffectX", cameraOffectX);
    cameraOX = reader.getFloat("cameraOX", cameraOX);
    cameraOffectY = reader.getFloat("cameraOffectY", cameraOffectY);
    cameraOY = reader.getFloat("cameraOY", cameraOY);
    reader.component("bgCamera", bgCamera);
}

void UIManage::Awake() {
    InitScript::InitAll();
    GameUser::Instance.LastData = false;
    selfInstance = this;
    auto& record = GameUser::Instance.Record;
    if (record.empty()) {
        record.assign(5, 0);
        record[2] = 21;
    }
    lineArray10 = loadList("level10");
    Log::info(std::to_string(lineArray10.size()) + "___________10");
    lineArray15 = loadList("level15");
    Log::info(std::to_string(lineArray15.size()) + "_____________15");
    lineArray5 = loadList("level5");
#ifdef UIMANAGE_HAS_NotificationSender
    if (auto* sender = NotificationSender::Instance()) sender->Init();
#else
    Log::info("UIManage: no daily reminder built yet");
#endif
}

void UIManage::OnEnable() {
    Log::info("6666");
#ifdef UIMANAGE_HAS_UILoading
    showScreen(uILoading, "uILoading");
#else
    Log::info("UIManage: no uILoading to open");
#endif
}

void UIManage::Update() {
    auto* input = services().find<engine::Input>();
    if (!input || !input->GetKeyDown(engine::Key::A)) return;
    Log::info(std::to_string(ssss));
    path = "levels/10X10";
    getTexture10(ssss);
    getName10(ssss);
    ++ssss;
}

void UIManage::OnDestroy() {
    if (selfInstance == this) selfInstance = nullptr;
}

void UIManage::LoadFinish() {
    if (GameUser::Instance.needGuide) {
#ifdef UIMANAGE_HAS_UIGuide
        showScreen(uIGuide, "uIGuide");
#else
        Log::info("UIManage: no uIGuide to open");
#endif
    } else {
#ifdef UIMANAGE_HAS_UIHome
        showScreen(uIHome, "uIHome");
#else
        Log::info("UIManage: no uIHome to open");
#endif
    }
}

std::vector<std::string> UIManage::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

std::vector<std::string> UIManage::loadList(const char* name) {
    auto* resources = services().find<platform::Resources>();
    auto text = resources ? resources->LoadText(name) : std::nullopt;
    if (!text) {
        Log::error(std::string("UIManage: level list '") + name + "' is missing");
        return {};
    }
    return SplitLines(*text);
}

bool UIManage::getTexture10(int s) { return loadPair(lineArray10, "level10", kOffset10, 10, s); }
bool UIManage::getTexture15(int s) { return loadPair(lineArray15, "level15", kOffset15, 15, s); }

bool UIManage::loadPair(const std::vector<std::string>& lines, const char* list, int offset, int n, int s) {
    textureBlack.reset();
    textureOri.reset();
    use.clear();
    const int count = static_cast<int>(lines.size());
    if (s < 0 || s >= count || s + offset >= count) {
        Log::error(std::string("UIManage: ") + list + " has no line " + std::to_string(s < 0 || s >= count ? s : s + offset) +
                   " for puzzle " + std::to_string(s));
        return false;
    }
    const std::string& line = lines[s];
    Log::info(line);
    // q counts from the end up to and including the last "."; the whole line without one.
    size_t dot = line.rfind('.');
    size_t q = dot == std::string::npos ? line.size() : line.size() - dot;
    const std::string& twin = lines[s + offset];
    bool ok = true;
    use = path + "/" + line.substr(0, line.size() - q);
    textureBlack = loadPicture(use, std::string(list) + " line " + std::to_string(s), n, ok);
    use.clear();
    use = path + "/" + twin.substr(0, twin.size() >= q ? twin.size() - q : 0);
    textureOri = loadPicture(use, std::string(list) + " line " + std::to_string(s + offset), n, ok);
    return ok;
}

std::optional<platform::Image> UIManage::loadPicture(const std::string& resourcePath, const std::string& what, int n,
                                                     bool& ok) {
    auto* resources = services().find<platform::Resources>();
    std::optional<platform::Image> image = resources ? resources->LoadImage(resourcePath) : std::nullopt;
    if (!image) {
        Log::error("UIManage: picture '" + resourcePath + "' of " + what + " is missing or not a picture");
        ok = false;
    } else if (image->width != n || image->height != n) {
        Log::error("UIManage: picture '" + resourcePath + "' of " + what + " is " + std::to_string(image->width) +
                   " by " + std::to_string(image->height) + " pixels, not " + std::to_string(n) + " by " +
                   std::to_string(n));
        ok = false;
    }
    return image;
}

std::string UIManage::NameOfLine(const std::string& line) {
    const long len = static_cast<long>(line.size());
    size_t us = line.find('_');
    size_t hash = line.find('#');
    const long a = us == std::string::npos ? -1 : static_cast<long>(us);
    long start = a + 1;
    long length = hash != std::string::npos ? static_cast<long>(hash) - a - 1 : len - (a + 6);
    // Lines that do not have the list's layout would cut outside the text.
    if (length < 0 || start + length > len) return {};
    return line.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

void UIManage::setName(const std::vector<std::string>& lines, const char* list, int s) {
    if (s < 0 || s >= static_cast<int>(lines.size())) {
        Log::error(std::string("UIManage: ") + list + " has no line " + std::to_string(s) + " to name");
        return;
    }
    std::string name = NameOfLine(lines[s]);
    if (name.empty()) Log::error(std::string("UIManage: ") + list + " line " + std::to_string(s) + " has no name in it");
    imageName = name;
}

void UIManage::getName10(int s) { setName(lineArray10, "level10", s); }
void UIManage::getName15(int s) { setName(lineArray15, "level15", s); }

void UIManage::getName5(int s) {
    if (s < 0 || s >= static_cast<int>(lineArray5.size())) {
        Log::error("UIManage: level5 has no line " + std::to_string(s) + " to name");
        return;
    }
    imageName = lineArray5[s];
}
