// AudioTest.cpp: effects on the two paths with the switch obeyed, clip lengths, and the
// music's fades on virtual time.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioClip.h"
#include "audio/AudioSourcePool.h"
#include "audio/GameMusic.h"
#include "data/DataFixture.h"
#include "audio/DataSetting.h"

namespace {

using datatest::DataFixture;

// Sets up the effect tests: the platform kind picks the pool's path before the pool exists, and
// frames of virtual time stand in for waiting on clips and delays.
class EffectTest : public DataFixture {
protected:
    // The kind has to be set before Instance(), since the pool is a singleton and a pool that
    // already exists would be handed back as it is.
    AudioSourcePool* pool(platform::PlatformKind kind) {
        host.kind = kind;
        return AudioSourcePool::Instance();
    }
    // Rounds up to whole frames at 60 per second and adds one, so the moment asked for has surely
    // passed: 0.2 s gives 12 + 1 = 13 frames.
    void runSeconds(double s) { frames(static_cast<int>(std::ceil(s * 60)) + 1); }
};

TEST_F(EffectTest, LowLatencyPathOnlyOnAndroid) {
    struct Case {
        platform::PlatformKind kind;
        bool lowLatency;
    } cases[] = {{platform::PlatformKind::Android, true},
                 {platform::PlatformKind::Desktop, false},
                 {platform::PlatformKind::Editor, false}};
    for (const auto& c : cases) {
        AudioSourcePool* p = pool(c.kind);
        EXPECT_EQ(p->lowLatencyPath(), c.lowLatency) << platform::platformKindName(c.kind);
        // Both the object and the singleton registry are cleared, so that the next case builds its
        // pool under its own platform kind.
        scene->DestroyImmediate(p->gameObject());
        VelmorSDK::ResetAllSingletonsForTests();
    }
}

TEST_F(EffectTest, AssetPathPlaysOnIdlePlayersAndGrowsOnlyWhenAllAreBusy) {
    AudioSourcePool* p = pool(platform::PlatformKind::Desktop);
    p->PlaySound("se_blockup.mp3");
    p->PlaySound("se_blockwrong.mp3");
    EXPECT_EQ(audio.effects, (std::vector<std::string>{"se_blockup.mp3", "se_blockwrong.mp3"}));
    ASSERT_EQ(p->mAudioSourceList.size(), 2u);
    AudioSource* first = p->mAudioSourceList[0];
    EXPECT_TRUE(first->isPlaying());

    // Loading takes the path with its folder, while the pool is asked for, and records, the bare
    // file name.
    auto length = AudioClip::Load(resources, "Sound/se_blockwrong.mp3")->length;
    ASSERT_GT(length, 0.05);
    // Waits for the longer of the two clips, so that both players are idle and the choice between
    // them is a real one.
    runSeconds(std::max(length, AudioClip::Load(resources, "Sound/se_blockup.mp3")->length));
    p->PlaySound("ui_click.mp3");
    EXPECT_EQ(p->mAudioSourceList.size(), 2u);
    EXPECT_TRUE(first->isPlaying()) << "the first idle player is reused";
    EXPECT_FALSE(p->mAudioSourceList[1]->isPlaying());
}

TEST_F(EffectTest, SwitchedOffOrMissingEffectsAddNoPlayer) {
    AudioSourcePool* p = pool(platform::PlatformKind::Desktop);
    p->PlaySound("no_such_effect.mp3");
    // The missing file is asked for while the sound is still on and the existing one after it is
    // off, so each request has just one reason to stay silent.
    DataSetting::Instance()->SetGameSound(false);
    p->PlaySound("ui_click.mp3");
    runSeconds(0.2);
    EXPECT_TRUE(p->mAudioSourceList.empty());
    EXPECT_TRUE(audio.effects.empty());
}

TEST_F(EffectTest, LowLatencyFirstPlayIsLateAndLaterOnesImmediate) {
    AudioSourcePool* p = pool(platform::PlatformKind::Android);
    p->PlaySound("se_blockup.mp3");
    EXPECT_TRUE(audio.effects.empty());
    frames(5);  // 0.083 s
    EXPECT_TRUE(audio.effects.empty());
    // Seven frames in all make about 0.117 s.
    frames(2);  // past 0.1 s
    EXPECT_EQ(audio.effects, std::vector<std::string>{"se_blockup.mp3"});
    // No frame runs between this call and the check, so the second play must happen inside the
    // call, from the one cached entry.
    p->PlaySound("se_blockup.mp3");
    EXPECT_EQ(audio.effects.size(), 2u);
    EXPECT_EQ(p->cachedAudios->size(), 1u);
    EXPECT_TRUE(p->mAudioSourceList.empty());
    EXPECT_EQ(p->played(), audio.effects);
}

TEST_F(EffectTest, LowLatencyMissingEffectPlaysNothing) {
    AudioSourcePool* p = pool(platform::PlatformKind::Android);
    p->PlaySound("no_such_effect.mp3");
    runSeconds(0.2);
    p->PlaySound("no_such_effect.mp3");
    EXPECT_TRUE(audio.effects.empty());
    EXPECT_TRUE(p->played().empty());
}

TEST_F(EffectTest, LowLatencyRetryChecksTheSwitchAgain) {
    AudioSourcePool* p = pool(platform::PlatformKind::Android);
    p->PlaySound("ui_click.mp3");
    // The request was accepted with the sound on; the switch changes before the delayed play comes
    // due.
    DataSetting::Instance()->SetGameSound(false);
    runSeconds(0.3);
    EXPECT_TRUE(audio.effects.empty());
}

TEST(AudioClipLength, CountsMpegFramesAndWaveBytes) {
    // Ten MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz, no padding: 417 bytes each.
    std::vector<uint8_t> mp3;
    for (int i = 0; i < 10; ++i) {
        std::vector<uint8_t> frame(417, 0);
        frame[0] = 0xff, frame[1] = 0xfb, frame[2] = 0x90, frame[3] = 0x00;
        mp3.insert(mp3.end(), frame.begin(), frame.end());
    }
    // A layer III frame of MPEG-1 holds 1152 samples, so ten last 11520 / 44100, about 0.261 s.
    // The 417 bytes are 144 * 128000 / 44100 = 417.96, cut to a whole number.
    EXPECT_NEAR(AudioClip::LengthOf(mp3), 10 * 1152 / 44100.0, 1e-9);

    // One second of 8 kHz mono 8-bit WAVE.
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A',  'V',  'E',  'f', 'm',  't',
                                ' ', 16,  0,   0,   0, 1, 0,   1,   0,   0x40, 0x1f, 0,    0,   0x40, 0x1f,
                                0,   0,   1,   0,   8, 0, 'd', 'a', 't', 'a',  0x40, 0x1f, 0,   0};
    // 128 is the silent level of unsigned 8-bit samples; 8000 of them at 8000 bytes a second last
    // one second.
    wav.resize(wav.size() + 8000, 128);
    EXPECT_NEAR(AudioClip::LengthOf(wav), 1.0, 1e-9);
    // Data too short to be either format has length zero.
    EXPECT_EQ(AudioClip::LengthOf({1, 2, 3}), 0.0);
}

class MusicTest : public DataFixture {
protected:
    GameMusic* createMusic() {
        auto* object = scene->CreateObject("GameMusic");
        return object->AddComponent<GameMusic>();
    }
    // Writes the saved settings directly, without going through SetMusic; call it before
    // createMusic so that the music starts with this switch.
    void storeMusicSwitch(bool on) {
        prefs().SetString("DataSettingSave", std::string(R"({"sound":true,"music":)") + (on ? "true" : "false") + "}");
    }
};

TEST_F(MusicTest, SwitchedOffAtStartTheTrackStartsAndFadesOutOverASecond) {
    storeMusicSwitch(false);
    GameMusic* m = createMusic();
    frames(1);  // its first frame
    EXPECT_EQ(audio.music, "Sound/bgm_menu.mp3");
    EXPECT_FALSE(m->music.mute());
    frames(30);  // 0.5 s
    // The volume moves in tenths, so the tolerance admits one step either way.
    EXPECT_NEAR(m->music.volume(), 0.5f, 0.11f);
    // Brings the total to 62 frames after the first, just over the second the fade takes.
    frames(32);
    EXPECT_EQ(m->music.volume(), 0.0f);
    EXPECT_TRUE(m->music.mute());
    EXPECT_TRUE(audio.musicMuted());
}

TEST_F(MusicTest, SwitchingOnWhilePlayingChangesNothing) {
    GameMusic* m = createMusic();
    frames(1);
    DataSetting::Instance()->SetMusic(true);
    frames(10);
    EXPECT_EQ(m->music.volume(), 1.0f);
    EXPECT_FALSE(m->music.mute());
}

TEST_F(MusicTest, OffFadesInTenthsAndOnRestartsTheMenuTrack) {
    GameMusic* m = createMusic();
    frames(1);
    DataSetting::Instance()->SetMusic(false);
    // Checked before any frame runs; six frames later, 0.1 s, the next tenth is gone.
    EXPECT_NEAR(m->music.volume(), 0.9f, 1e-6) << "the first step is at once";
    frames(6);
    EXPECT_NEAR(m->music.volume(), 0.8f, 1e-6);
    frames(60);
    ASSERT_TRUE(m->music.mute());

    // Emptied so that the name found below can only come from a new start of the track.
    audio.music.clear();
    DataSetting::Instance()->SetMusic(true);
    EXPECT_EQ(audio.music, "Sound/bgm_menu.mp3");
    EXPECT_FALSE(m->music.mute());
    frames(66);
    EXPECT_EQ(m->music.volume(), 1.0f);
}

TEST_F(MusicTest, QuickOffOnSwitchEndsAudible) {
    GameMusic* m = createMusic();
    frames(1);
    DataSetting::Instance()->SetMusic(false);
    frames(6);
    DataSetting::Instance()->SetMusic(true);  // while the fade out is still running
    // Two seconds outlast both fades, so a fade out left running would have reached its mute by
    // now and shown up here.
    frames(120);
    EXPECT_FALSE(m->music.mute()) << "a quick off-on switch left the music muted";
    EXPECT_EQ(m->music.volume(), 1.0f);
}

}  // namespace
