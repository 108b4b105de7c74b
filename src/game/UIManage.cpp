// UIManage.cpp: start-up, the level lists, picture pairs and names, and the screen fields.
#include "game/UIManage.h"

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
    if (screen)
        static_cast<UIDialog*>(screen)->Show(true);
    else
        Log::info(std::string("UIManage: no ") + field + " to open");
}

}  // namespace

// Each number passes its present value as the default, so the initial values in the header serve
// when the layout does not set one.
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
    // The data start-up comes first, because the lines below read and change the player record.
    InitScript::InitAll();
    GameUser::Instance.LastData = false;
    selfInstance = this;
    auto& record = GameUser::Instance.Record;
    // An empty record means a first run: five track entries at 0, except track 2, whose first
    // puzzle is 21. A record that already has entries is left alone.
    if (record.empty()) {
        record.assign(5, 0);
        record[2] = 21;
    }
    // A list that fails to load is left empty, so start-up goes on and later lookups in it fail
    // their range checks with a logged error.
    lineArray10 = loadList("level10");
    Log::info(std::to_string(lineArray10.size()) + "___________10");
    lineArray15 = loadList("level15");
    Log::info(std::to_string(lineArray15.size()) + "_____________15");
    lineArray5 = loadList("level5");
    if (auto* sender = NotificationSender::Instance()) sender->Init();
}

void UIManage::OnEnable() {
    Log::info("6666");
    showScreen(uILoading, "uILoading");
}

void UIManage::Update() {
    // A developer key: only the development editor has it; a player's A renames nothing.
    auto* host = services().find<platform::Host>();
    // A missing host service counts as not being the editor, so the key stays off in doubt.
    if (!host || host->platform() != platform::PlatformKind::Editor) return;
    auto* input = services().find<engine::Input>();
    if (!input || !input->GetKeyDown(engine::Key::A)) return;
    Log::info(std::to_string(ssss));
    // The picture loader puts path in front of each name, so it has to be set before a pair is
    // loaded.
    path = "levels/10X10";
    getTexture10(ssss);
    getName10(ssss);
    // The counter moves on even if the pair failed to load, so one bad line does not block the
    // next key press.
    ++ssss;
}

void UIManage::OnDestroy() {
    // Cleared only while it still points here; another instance that has registered itself in the
    // meantime stays reachable.
    if (selfInstance == this) selfInstance = nullptr;
}

void UIManage::LoadFinish() {
    // Start-up decides once; a second call would open the home screen over a running game.
    if (loadFinished_) return;
    // Set before a screen opens, so a call that arrives during the opening also returns at once.
    loadFinished_ = true;
    if (GameUser::Instance.needGuide) {
        showScreen(uIGuide, "uIGuide");
    } else {
        showScreen(uIHome, "uIHome");
    }
}

bool UIManage::ShowDailyChallenge() {
    if (uIDailyChallenge) {
        static_cast<UIDialog*>(uIDailyChallenge)->Show(true);
        return true;
    }
    Log::info("UIManage: no uIDailyChallenge to open");
    return false;
}

void UIManage::CloseGuide() {
    if (uIGuide) static_cast<UIDialog*>(uIGuide)->Close(true);
}

// The loop runs one step past the text so that the piece after the last line feed is added too.
// "a\nb" gives two lines, "a\n" gives "a" and an empty line, and an empty text gives one empty
// line; list sizes include such lines.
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
    // A missing resource service is treated like a missing list: logged, with an empty result.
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

// Line s names the black picture and line s + offset its coloured twin. The previous pair is
// dropped first, so a failed call does not leave the last puzzle's pictures in place. A false
// result can still come with one or both pictures set, so callers must go by the result.
bool UIManage::loadPair(const std::vector<std::string>& lines, const char* list, int offset, int n, int s) {
    textureBlack.reset();
    textureOri.reset();
    use.clear();
    const int count = static_cast<int>(lines.size());
    // Both lines must exist: with offset 435, puzzle 0 needs at least 436 lines. Testing s first
    // also keeps s + offset from overflowing.
    if (s < 0 || s >= count || s + offset >= count) {
        Log::error(std::string("UIManage: ") + list + " has no line " +
                   std::to_string(s < 0 || s >= count ? s : s + offset) + " for puzzle " + std::to_string(s));
        return false;
    }
    const std::string& line = lines[s];
    Log::info(line);
    // q counts from the end up to and including the last "."; the whole line without one.
    size_t dot = line.rfind('.');
    // For "ab_cat#1.png" q is 4 and the picture name is "ab_cat#1". A carriage return at the end
    // of the line is counted in q and so is cut off as well. Without a dot the name comes out
    // empty.
    size_t q = dot == std::string::npos ? line.size() : line.size() - dot;
    const std::string& twin = lines[s + offset];
    // Shared by both loads and only ever turned false, so the second picture is still tried and
    // its error logged when the first one fails.
    bool ok = true;
    use = path + "/" + line.substr(0, line.size() - q);
    textureBlack = loadPicture(use, std::string(list) + " line " + std::to_string(s), n, ok);
    use.clear();
    // The twin is cut by the q of the first line, so both lines need endings of equal length. A
    // twin shorter than q gives an empty name instead of a wrapped-round length.
    use = path + "/" + twin.substr(0, twin.size() >= q ? twin.size() - q : 0);
    textureOri = loadPicture(use, std::string(list) + " line " + std::to_string(s + offset), n, ok);
    return ok;
}

// Reports failure through ok, which the caller must set to true beforehand. A picture of the wrong
// size is still returned, with ok false.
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
    // Without an underscore a is -1, so the name starts at the first character.
    const long a = us == std::string::npos ? -1 : static_cast<long>(us);
    long start = a + 1;
    // "ab_cat#1.png" has a = 2 and the hash at 6, so 6 - 2 - 1 = 3 characters give "cat". Without
    // a hash the last five characters are dropped, which fits ".png" plus a carriage return:
    // "ab_cat.png\r" gives 11 - 8 = 3, again "cat". A hash before the underscore makes the length
    // negative.
    long length = hash != std::string::npos ? static_cast<long>(hash) - a - 1 : len - (a + 6);
    // Lines that do not have the list's layout would cut outside the text.
    if (length < 0 || start + length > len) return {};
    return line.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

void UIManage::setName(const std::vector<std::string>& lines, const char* list, int s) {
    // An index outside the list leaves imageName as it was.
    if (s < 0 || s >= static_cast<int>(lines.size())) {
        Log::error(std::string("UIManage: ") + list + " has no line " + std::to_string(s) + " to name");
        return;
    }
    std::string name = NameOfLine(lines[s]);
    if (name.empty())
        Log::error(std::string("UIManage: ") + list + " line " + std::to_string(s) + " has no name in it");
    // An empty name is stored too, so the previous puzzle's name does not stay on a line that has
    // none.
    imageName = name;
}

void UIManage::getName10(int s) { setName(lineArray10, "level10", s); }
void UIManage::getName15(int s) { setName(lineArray15, "level15", s); }

// Lines of this list are names as they stand, so nothing is cut from them.
void UIManage::getName5(int s) {
    if (s < 0 || s >= static_cast<int>(lineArray5.size())) {
        Log::error("UIManage: level5 has no line " + std::to_string(s) + " to name");
        return;
    }
    imageName = lineArray5[s];
}
