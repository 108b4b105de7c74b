// GameStats.h: the process-wide keeper of the player's statistics (PlayStats) and of the
// play options the statistics screen and the options screen show (auto-cross). It times the
// board on show while the game is in the foreground, stores what changes in the frame it
// changes (the store commits every frame), and adds the "stats" and "autoCross" snapshot
// members.
#pragma once

#include <string>

#include "game/PlayStats.h"
#include "game/TrackProgress.h"
#include "sdk/core/GameSaveData.h"
#include "sdk/core/Singleton.h"

class GameStats : public Singleton<GameStats> {
public:
    struct PlayOptionsSave {
        bool autoCross = false;
        GAMESAVE_FIELDS_INTRUSIVE(PlayOptionsSave, autoCross)
    };
    static inline const std::string OptionsName = "PlayOptionsSave";

    PlayStatsSave stats;
    PlayOptionsSave options;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // A board of track d, level `level` is on show (new or resumed).
    void BeginBoard(int d, int level);
    // Once a frame by the board controller: whether the board on show is being played (built,
    // not revealing). Time passes only between two such frames in the foreground.
    void Tick(bool boardOnShow);
    // The board on show is solved; `dailyDay` is its day (days since 1970) when it was a
    // won daily puzzle, else -1.
    void Solved(int d, int level, long long dailyDay);

    // Track d's progress from the player record (Base also from its solves here).
    TrackProgress::Progress Progress(int d) const;

    bool AutoCross() const { return options.autoCross; }
    void SetAutoCross(bool on);

    // Today in days since 1970, by the local date.
    long long Today() const;
    nlohmann::json Describe() const;

private:
    void store();
    double lastTick_ = -1;  // clock time of the last timed frame, -1 while not timing
    double carryMs_ = 0;    // fraction of a millisecond not yet counted
    bool paused_ = false;
    bool snapshot_ = false;
};
