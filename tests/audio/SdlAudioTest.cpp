// SdlAudioTest.cpp: the sound device opens off the start-up path, on a thread of its own:
// creating the audio opens nothing, music asked for before the device is open starts once
// it is, and without a device everything is only recorded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "backends/sdl/SdlAudio.h"

namespace {

// Settles until the opening has finished (at the opener's own pace: no time is asserted).
void settle(platform::SdlAudio& audio) {
    while (!audio.deviceSettled()) {
        audio.Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Without a device the mixer (and the codec libraries it links) is never loaded: it is only
// worth its megabytes once there is somewhere to play.
TEST(SoundDevice, WithoutADeviceTheMixerLibraryIsNotLoaded) {
    auto mixerLoaded = [] {
        void* lib = dlopen(platform::SdlAudio::kMixerLibrary, RTLD_NOW | RTLD_NOLOAD);
        if (lib) dlclose(lib);
        return lib != nullptr;
    };
    if (mixerLoaded()) GTEST_SKIP() << "another test in this process loaded the mixer";
    setenv("SDL_AUDIODRIVER", "none-such-driver", 1);
    platform::FileResources resources(NONOGRAM_ASSETS_DIR);
    {
        platform::SdlAudio audio(resources);
        audio.PlayMusic("Sound/bgm_menu.mp3", true);
        audio.PlayEffect("Sound/ui_click.mp3");
        settle(audio);
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_EQ(audio.music, "Sound/bgm_menu.mp3");
    }
    EXPECT_FALSE(mixerLoaded());
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundDevice, OpensOnItsOwnThreadAndStartsTheMusicAskedForMeanwhile) {
    struct Case {
        const char* driver;
        bool opens;
    };
    const Case cases[] = {{"dummy", true}, {"none-such-driver", false}};
    platform::FileResources resources(NONOGRAM_ASSETS_DIR);
    for (const Case& c : cases) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        {
            platform::SdlAudio audio(resources);
            EXPECT_FALSE(audio.deviceOpen()) << c.driver;  // nothing opened at creation
            audio.PlayMusic("Sound/bgm_menu.mp3", true);   // starts the opening, returns at once
            audio.PlayEffect("Sound/ui_click.mp3");
            settle(audio);
            EXPECT_EQ(audio.deviceOpen(), c.opens) << c.driver;
            EXPECT_EQ(audio.musicPlaying(), c.opens) << c.driver;
            EXPECT_EQ(audio.music, "Sound/bgm_menu.mp3") << c.driver;  // recorded either way
        }
        unsetenv("SDL_AUDIODRIVER");
    }
}

// Nothing heard, nothing mixed: the device is paused whenever no effect plays and the music
// is stopped, paused, muted or silent, and plays again as soon as something is to be heard.
TEST(SoundDevice, IsPausedWhileNothingIsHeard) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::FileResources resources(NONOGRAM_ASSETS_DIR);
    {
        platform::SdlAudio audio(resources);
        audio.Open();
        settle(audio);
        ASSERT_TRUE(audio.deviceOpen());
        EXPECT_TRUE(audio.devicePaused()) << "nothing asked for yet";

        struct Case {
            const char* what;
            std::function<void(platform::SdlAudio&, bool)> set;  // true: silence it
        };
        const Case cases[] = {
            {"paused", [](platform::SdlAudio& a, bool quiet) { a.PauseMusic(quiet); }},
            {"muted", [](platform::SdlAudio& a, bool quiet) { a.SetMusicMute(quiet); }},
            {"volume 0", [](platform::SdlAudio& a, bool quiet) { a.SetMusicVolume(quiet ? 0.0f : 1.0f); }},
            {"stopped",
             [](platform::SdlAudio& a, bool quiet) {
                 if (quiet)
                     a.StopMusic();
                 else
                     a.PlayMusic("Sound/bgm_menu.mp3", true);
             }},
        };
        audio.PlayMusic("Sound/bgm_menu.mp3", true);
        EXPECT_FALSE(audio.devicePaused()) << "music playing";
        for (const Case& c : cases) {
            c.set(audio, true);
            audio.Settle();
            EXPECT_TRUE(audio.devicePaused()) << c.what;
            c.set(audio, false);
            EXPECT_FALSE(audio.devicePaused()) << c.what << ", then heard again";
        }

        // Between sounds: an effect plays on a running device, which pauses once it has ended.
        audio.StopMusic();
        ASSERT_TRUE(audio.devicePaused());
        audio.PlayEffect("Sound/ui_click.mp3");
        EXPECT_FALSE(audio.devicePaused()) << "while the effect plays";
        for (int i = 0; i < 5000 && !audio.devicePaused(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            audio.Settle();  // the frame its end wakes
        }
        EXPECT_TRUE(audio.devicePaused()) << "after the effect ended";
    }
    unsetenv("SDL_AUDIODRIVER");
}

// A machine without the mixer library plays silently: the failure is logged like a missing
// device and what was asked for is still recorded.
TEST(SoundDevice, AMissingMixerLibraryLeavesTheGameSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::Log::clearRecent();
    platform::FileResources resources(NONOGRAM_ASSETS_DIR);
    {
        platform::SdlAudio audio(resources, "libSDL2_mixer-not-installed.so.0");
        audio.PrepareEffect("Sound/ui_click.mp3");
        audio.PlayMusic("Sound/bgm_menu.mp3", true);
        settle(audio);
        audio.PlayEffect("Sound/ui_click.mp3");
        audio.PauseMusic(true);
        audio.SetMusicVolume(0.5f);
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_FALSE(audio.musicPlaying());
        EXPECT_EQ(audio.music, "Sound/bgm_menu.mp3");
    }
    bool logged = false;
    for (const std::string& line : platform::Log::recent())
        logged = logged || line.find("cannot load libSDL2_mixer-not-installed.so.0") != std::string::npos;
    EXPECT_TRUE(logged);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
