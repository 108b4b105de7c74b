// BoardSceneBase.h: what the board's fixture and the whole-scene fixture share: simulated
// services on virtual time, input fed frame by frame, a resource folder of test pictures laid
// over the packaged assets, the error log caught, and the board's moves and checks. Each
// fixture adds how its scene is loaded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioSourcePool.h"
#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "engine/ui/Widgets.h"
#include "game/Blocks.h"
#include "game/BoardStarter.h"
#include "game/GameControl.h"
#include "game/GameUser.h"
#include "game/InitScript.h"
#include "game/Storage.h"
#include "game/Tip.h"
#include "game/TipNorth.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sim/SimClock.h"
#include "sdk/core/SingletonBase.h"
#include "support/DrawingCheck.h"
#include "support/Wiring.h"

namespace boardscene {

// Files of `top` hide the packaged ones of the same path.
class OverlayResources : public platform::Resources {
public:
    OverlayResources(std::filesystem::path top, std::filesystem::path base)
        : top_(std::move(top)), base_(std::move(base)) {}
    std::optional<std::string> LoadText(const std::string& p) const override {
        auto t = top_.LoadText(p);
        return t ? t : base_.LoadText(p);
    }
    std::optional<std::vector<uint8_t>> LoadBytes(const std::string& p) const override {
        auto t = top_.LoadBytes(p);
        return t ? t : base_.LoadBytes(p);
    }
    std::optional<std::filesystem::path> Locate(const std::string& p) const override {
        auto t = top_.Locate(p);
        return t ? t : base_.Locate(p);
    }

private:
    platform::FileResources top_, base_;
};

// The shared scenarios (support/BoardScenarios.h) drive either fixture through this part, so
// it is public.
class BoardSceneBase : public ::testing::Test {
public:
    BoardSceneBase()
        : overlayDir(std::filesystem::temp_directory_path() /
                     ("board-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                      std::to_string(getpid()))),
          resources(overlayDir, NONOGRAM_ASSETS_DIR) {
        std::filesystem::remove_all(overlayDir);
        std::filesystem::create_directories(overlayDir);
        settings.LoadFile(std::string(NONOGRAM_ASSETS_DIR) + "/settings.json");
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        services.provide<platform::Audio>(&audio);
        services.provide<platform::Analytics>(&analytics);
        services.provide<platform::Settings>(&settings);
        services.provide<engine::SnapshotRegistry>(&snapshot);
        services.provide<engine::Input>(&input);
        services.provide<engine::Screen>(&screen);
        reset();
        platform::Log::setEnabled(true);
        platform::Log::setForcedOn(true);  // the data start-up turns the log off
        platform::Log::setEcho(false);
        platform::Log::setSink([this](platform::LogLevel level, std::string_view text) {
            if (level == platform::LogLevel::Error) errors.emplace_back(text);
        });
    }
    ~BoardSceneBase() override {
        scene.reset();
        platform::Log::setSink({});
        platform::Log::setForcedOn(false);
        platform::Log::setEcho(true);
        reset();
        std::filesystem::remove_all(overlayDir);
    }
    static void reset() {
        VelmorSDK::ResetAllSingletonsForTests();
        GameUser::ResetForTests();
        InitScript::ResetForTests();
        Storage::ResetForTests();
    }

    // Set before load() for a player who has finished the tutorial.
    bool returningPlayer = false;

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame();
            input.BeginFrame(pending);
            pending.clear();
            scene->Frame();
            listed.list(*scene, {screen.width, screen.height});
        }
    }
    // Frames until the colour reveal has ended (or a limit), returning how many ran.
    int framesUntilRevealed(int limit = 300) {
        int n = 0;
        while (board->starFade && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }

    bool start(int d) {
        bool ok = BoardStarter::StartNewBoard(*scene, d);
        frames(1);
        return ok;
    }

    // A move as the board sees it after the touch mapping: cell (r, c).
    void tap(int r, int c) {
        board->StartTouch({static_cast<float>(c), static_cast<float>(r)});
        board->EndTouch({static_cast<float>(c), static_cast<float>(r)});
    }
    void solveAll() {
        for (int r = 0; r < board->rowIndex; ++r)
            for (int c = 0; c < board->colIndex; ++c) {
                Blocks* b = board->GetPiece(r, c, "test");
                if (b->solution == 2 && b->type != 2) tap(r, c);
            }
    }
    Blocks* cell(int r, int c) { return board->GetPiece(r, c, "test"); }

    // Window pixel (origin bottom-left) of a world point through the board camera.
    engine::Vec2 pixelOf(engine::Vec3 world) const {
        return board->mainCamera->WorldToScreenPoint(world, screen.size());
    }
    void pointer(engine::InputEvent::Type type, engine::Vec2 px) {
        engine::InputEvent e{};
        e.type = type;
        e.position = px;
        pending.push_back(e);
    }

    // Writes a picture under the overlay folder from rows drawn top row first: '#' black,
    // '.' white, 'r' white with red 254/255, 'b' a blue.
    void writePicture(const std::string& path, const std::vector<std::string>& rowsTopFirst) {
        int h = static_cast<int>(rowsTopFirst.size()), w = static_cast<int>(rowsTopFirst[0].size());
        std::vector<uint8_t> rgba;
        for (auto& row : rowsTopFirst)
            for (char ch : row) {
                uint8_t v = ch == '#' ? 0 : 255;
                if (ch == 'b')
                    rgba.insert(rgba.end(), {40, 90, 200, 255});
                else
                    rgba.insert(rgba.end(), {ch == 'r' ? uint8_t(254) : v, v, v, 255});
            }
        auto file = overlayDir / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(platform::writePng(file.string(), w, h, rgba));
    }
    void writeText(const std::string& path, const std::string& text) {
        auto file = overlayDir / path;
        std::filesystem::create_directories(file.parent_path());
        std::FILE* f = std::fopen(file.string().c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Makes Base puzzle `level` the given 5-by-5 picture and the Base track's next level; the
    // default level is past the pre-marked ones.
    void useBasePicture(const std::vector<std::string>& rowsTopFirst, std::vector<std::string> colouredTopFirst = {},
                        int level = 5) {
        writePicture("test5/p#b", rowsTopFirst);
        writePicture("test5/p#c", colouredTopFirst.empty() ? rowsTopFirst : colouredTopFirst);
        board->texture5Black[level] = "test5/p#b";
        board->texture5Ori[level] = "test5/p#c";
        GameUser::Instance.Record[0] = level;
    }
    bool errorLogged(const std::string& needle) const {
        for (auto& e : errors)
            if (e.find(needle) != std::string::npos) return true;
        return false;
    }
    int countType(int type) {
        int n = 0;
        for (auto& line : board->pieces)
            for (Blocks* b : line) n += b->type == type;
        return n;
    }
    std::set<std::pair<int, int>> markedCells() {
        std::set<std::pair<int, int>> out;
        for (int r = 0; r < board->rowIndex; ++r)
            for (int c = 0; c < board->colIndex; ++c)
                if (cell(r, c)->type == 1) out.insert({r, c});
        return out;
    }
    void tearDown() {
        board->CleabBoard();
        board->ClearTip();
    }
    // Ids of the analytics events of one kind ("design", "progression"), in order.
    std::vector<std::string> eventIds(const std::string& kind) const {
        std::vector<std::string> out;
        for (auto& e : analytics.events())
            if (e.kind == kind) out.push_back(e.id);
        return out;
    }

    std::filesystem::path overlayDir;
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    OverlayResources resources;
    platform::SimHost host;
    platform::RecordingAudio audio;
    platform::RecordingAnalytics analytics;
    platform::Settings settings;
    engine::SnapshotRegistry snapshot;
    engine::Input input;
    engine::Screen screen;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
    testdrawing::ListedFrames listed;  // every frame listed and checked as the window would
    GameControl* board = nullptr;
    std::vector<engine::InputEvent> pending;
    std::vector<std::string> errors;
};

}  // namespace boardscene
