// levellist_fuzz.cpp: any level list text splits into lines, any line gives a name, and the
// registry asked for any puzzle of such a list, over the shipped pictures, loads a picture
// pair or logs why not, without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "screens/UIManage.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sim/SimClock.h"
#include "support/Wiring.h"

namespace {

// One registry over the shipped package for the whole run, as the game has one.
struct Registry {
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources{NONOGRAM_ASSETS_DIR};
    platform::SimHost host;
    platform::RecordingAudio audio;
    platform::Settings settings;
    engine::Input input;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
    UIManage* manage = nullptr;

    Registry() {
        platform::Log::setEcho(false);
        platform::Log::setEnabled(false);
        settings.LoadFile(std::string(NONOGRAM_ASSETS_DIR) + "/settings.json");
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        services.provide<platform::Audio>(&audio);
        services.provide<platform::Settings>(&settings);
        services.provide<engine::Input>(&input);
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        clock.beginFrame();
        manage = scene->CreateObject("UIManage")->AddComponent<UIManage>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Registry registry;
    UIManage& m = *registry.manage;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto lines = UIManage::SplitLines(text);
    size_t total = 0;
    for (const auto& line : lines) {
        total += line.size();
        (void)UIManage::NameOfLine(line);
    }
    if (total > text.size()) std::abort();  // splitting never invents text

    m.lineArray5 = m.lineArray10 = m.lineArray15 = lines;
    const int count = static_cast<int>(lines.size());
    for (int s : {0, 1, count / 2, count - 1, count - UIManage::kOffset10 - 1, count - UIManage::kOffset15 - 1}) {
        m.path = "levels/10X10";
        if (m.getTexture10(s) && !(m.textureBlack && m.textureOri)) std::abort();
        m.getName10(s);
        m.path = "levels/15X15";
        if (m.getTexture15(s) && !(m.textureBlack && m.textureOri)) std::abort();
        m.getName15(s);
        m.getName5(s);
    }
    return 0;
}
