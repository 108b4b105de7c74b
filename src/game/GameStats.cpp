// GameStats.cpp: timing, storing and describing the statistics.
#include "game/GameStats.h"

#include <cmath>

#include "engine/SnapshotRegistry.h"
#include "services/GameSaveData.h"
#include "game/GameUser.h"
#include "game/TrackProgress.h"
#include "platform/Clock.h"

// Loads the saved statistics and options, then times the board on show and stores what changes.
// BeginBoard names the board that time is booked to, Tick adds the time between two consecutive
// timed frames, and Solved books the result and closes the board. Time ticked before a BeginBoard,
// or after Solved, is dropped, because addTime refuses it while boardDiff is negative. lastTick_
// and carryMs_ carry the timing from frame to frame. A loaded save passes through PlayStats::fit
// first, so its lists have the lengths that Describe indexes.
void GameStats::Awake() {
    GameSaveData* saves = GameSaveData::Instance();
    if (saves) {
        if (auto s = saves->Load<PlayStatsSave>(PlayStatsSave::SaveName)) stats = PlayStats::fit(*s);
        if (auto o = saves->Load<PlayOptionsSave>(OptionsName)) options = *o;
    }
    if (auto* snap = services().find<engine::SnapshotRegistry>()) {
        snapshot_ = true;
        snap->add("stats", [this] { return Describe(); });
        snap->add("autoCross", [this] { return nlohmann::json(options.autoCross); });
        snap->add("progress", [this] {
            nlohmann::json out = nlohmann::json::array();
            for (int d = 0; d < 4; ++d) {
                const TrackProgress::Progress p = Progress(d);
                out.push_back({{"track", d}, {"next", p.next}, {"solved", p.solved}, {"total", p.total}});
            }
            return out;
        });
    }
}

// The snapshot members capture this, so they have to leave the registry before the object is gone.
// snapshot_ records that Awake added them.
void GameStats::OnDestroy() {
    Singleton<GameStats>::OnDestroy();
    if (!snapshot_) return;
    if (auto* snap = services().find<engine::SnapshotRegistry>()) {
        snap->remove("stats");
        snap->remove("autoCross");
        snap->remove("progress");
    }
    snapshot_ = false;
}

// Clears the last tick on pausing and on resuming alike, so the first frame afterwards only sets a
// new starting point and the time away is not counted.
void GameStats::OnApplicationPause(bool paused) {
    paused_ = paused;
    lastTick_ = -1;
}

void GameStats::store() {
    if (GameSaveData* saves = GameSaveData::Instance()) saves->DefaultSave(PlayStatsSave::SaveName, stats);
}

void GameStats::BeginBoard(int d, int level) {
    // beginBoard leaves a resumed board untouched, so comparing before and after saves a write
    // when the same board is shown again.
    const auto before = std::pair{stats.boardDiff, stats.boardLevel};
    PlayStats::beginBoard(stats, d, level);
    lastTick_ = -1;
    carryMs_ = 0;
    if (before != std::pair{stats.boardDiff, stats.boardLevel}) store();
}

void GameStats::Tick(bool boardOnShow) {
    if (!boardOnShow || paused_) {
        lastTick_ = -1;
        return;
    }
    const double now = services().get<platform::Clock>().realtimeSinceStartup();
    // The first frame after a reset only records the clock. A clock that steps back adds nothing.
    if (lastTick_ >= 0 && now > lastTick_) {
        carryMs_ += (now - lastTick_) * 1000.0;
        // Only whole milliseconds are booked and the rest waits: frames of 16.6 ms book 16 and
        // carry 0.6, then 17.2 books 17 and carries 0.2. Dropping the fraction would lose time on
        // each frame.
        const double whole = std::floor(carryMs_);
        carryMs_ -= whole;
        const long long secondsBefore = stats.boardMs / 1000;
        // Stored once a second: a kill loses less than that, and an idle board writes nothing.
        if (PlayStats::addTime(stats, static_cast<int64_t>(whole)) && stats.boardMs / 1000 != secondsBefore) store();
    }
    lastTick_ = now;
}

void GameStats::Solved(int d, int level, long long dailyDay) {
    PlayStats::solveBoard(stats, d, level);
    const auto& rec = GameUser::Instance.Record;
    if (d == 0 && !rec.empty()) PlayStats::noteBaseTrack(stats, rec[0]);
    if (dailyDay >= 0) PlayStats::winDaily(stats, dailyDay);
    lastTick_ = -1;
    carryMs_ = 0;
    store();
}

TrackProgress::Progress GameStats::Progress(int d) const {
    const auto& rec = GameUser::Instance.Record;
    // A track missing from the record counts as 0, except track 2, which starts at 21 just as
    // StartGameData fills it.
    const int stored = d >= 0 && d < static_cast<int>(rec.size()) ? rec[d] : (d == 2 ? 21 : 0);
    return TrackProgress::of(d, stored, stats.baseReached);
}

void GameStats::SetAutoCross(bool on) {
    options.autoCross = on;
    if (GameSaveData* saves = GameSaveData::Instance()) saves->Save(OptionsName, options);
}

long long GameStats::Today() const {
    const platform::DateTime t = services().get<platform::Clock>().localDateTime();
    return PlayStats::dayNumber(t.year, t.month, t.day);
}

nlohmann::json GameStats::Describe() const {
    const PlayStats::Streaks st = PlayStats::streaks(stats.dailyDays, Today());
    nlohmann::json sizes = nlohmann::json::array();
    for (int k = 0; k < 3; ++k)
        sizes.push_back({{"timed", stats.timed[k]},
                         {"bestMs", stats.bestMs[k]},
                         {"meanMs", PlayStats::meanMs(stats, k)}});
    nlohmann::json medals = nlohmann::json::object();
    for (const auto& [month, n] : PlayStats::medalsPerMonth(stats.dailyDays)) medals[month] = n;
    return {{"version", stats.version},  {"solved", stats.solved},   {"sizes", sizes},
            {"medals", medals},          {"currentStreak", st.current}, {"longestStreak", st.longest},
            {"boardDiff", stats.boardDiff}, {"boardLevel", stats.boardLevel}, {"boardMs", stats.boardMs}};
}
