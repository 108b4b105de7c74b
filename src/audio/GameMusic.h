// GameMusic.h: the looping background music with its fades (0.1 of volume every 0.1 s of game
// time), obeying DataSetting's music switch, and the names of the effect files.
// Layout settings: "acNormal", "acGame" (clip paths), "clip" (the clip the player holds at
// start; default acNormal), "volume" (start volume, default 1).
#pragma once

#include <string>

#include "audio/MusicPlayer.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class GameMusic : public engine::Component {
public:
    static inline const std::string BUTTON = "ui_click.mp3";
    static inline const std::string SE_BLCOKWRONG = "se_blockwrong.mp3";
    static inline const std::string SE_BLCOKRIGHT = "se_blockup.mp3";
    static inline const std::string SE_BLOCKTIP = "se_blockreset.mp3";
    static inline const std::string SE_BLOCKCOMPLETE = "se_blockani.mp3";
    static inline const std::string WIN = "won_new_cat_fireworks.mp3";
    static inline const std::string START = "game_start.mp3";
    static inline const std::string WIN_IN = "window_in.mp3";
    static inline const std::string WIN_OUT = "window_out.mp3";
    static inline const std::string MJ_START = "mj_start.mp3";
    static inline const std::string MJ_CLICK = "mj_click.mp3";
    static inline const std::string BLAST = "mj_blast.mp3";
    static inline const std::string NO_EXPOSED = "fail_canot_move.mp3";
    static inline const std::string BLACK = "mj_black.mp3";
    static inline const std::string CANNOT = "mj_cannot.mp3";
    static inline const std::string COMPENT = "level_complete.mp3";
    static inline const std::string LEVLE_FAIL = "level_fail.mp3";
    static inline const std::string EFFECTS = "bg_effects.mp3";
    static inline const std::string ACCOUNT = "level_account.mp3";
    static inline const std::string WRONG = "click_wrong.mp3";
    static inline const std::string STAR = "get_star.mp3";
    static inline const std::string HINT = "item_hint.mp3";
    static inline const std::string SHUFFLE = "item_shuffle.mp3";
    static inline const std::string BOXOPEN = "box_open.mp3";
    static inline const std::string GETITEM = "get_item.mp3";
    static inline const std::string DAILYCHOOSE = "daily_choose.mp3";

    // The music component of the scene; set when it is created, cleared when destroyed.
    static inline GameMusic* instance = nullptr;

    std::string acNormal = "Sound/bgm_menu.mp3";
    std::string acGame = "Sound/bgm_game.mp3";
    MusicPlayer music;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayMusic(bool isGame);
    void StopMusic();
    // One fade; a new fade replaces one still running, so the last request decides.
    engine::Routine ChangeVolume(float target, bool isMute);

private:
    void startFade(float target, bool isMute);
    engine::RoutineHandle fade_ = 0;
    bool fadeMutes_ = false;
    float startVolume_ = 1.0f;
};
