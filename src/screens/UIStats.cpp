// UIStats.cpp: the statistics popup's two columns.
#include "screens/UIStats.h"

#include <algorithm>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameStats.h"
#include "platform/Clock.h"
#include "screens/DataDailyChallenge.h"
#include "screens/ScreenButtons.h"

namespace {

// The order must match PlayStatsSave::solved: 0 to 3 are the difficulties and 4 is the daily.
const char* const kTracks[] = {"Base", "Easy", "Normal", "Hard", "Daily"};
// Indexed like bestMs and the size passed to meanMs.
const char* const kSizes[] = {"5 x 5", "10 x 10", "15 x 15"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// 1 gives "1 day"; 0 and 2 give "0 days" and "2 days".
std::string days(int n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }

}  // namespace

void UIStats::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("names", names_);
    r.component("values", values_);
    r.component("btnBack", btnBack_);
}

void UIStats::Awake() {
    UIDialog::Awake();
    screens::BindButton(btnBack_, this, [this] { btnBack(); });
}

// A popup over a screen that has already asked for the banner, as the options popup is.
void UIStats::OnEnable() { Refresh(); }

UIStats* UIStats::Find(engine::Scene& scene) {
    // The search has to include inactive objects, since the popup is looked up in order to be
    // shown. The path is fixed, so moving or renaming the object in the layout makes Find return
    // null.
    engine::GameObject* o = scene.FindIncludingInactive("Canvas/UIStats");
    return o ? o->GetComponent<UIStats>() : nullptr;
}

void UIStats::Refresh() {
    GameStats* gs = GameStats::Instance();
    if (!gs) return;
    const PlayStatsSave& s = gs->stats;
    // The columns are matched by line count alone. Each line added to left needs one in right,
    // even an empty one as beside this heading, or the values slip against their names.
    std::string left = "Boards solved\n", right = "\n";
    for (int d = 0; d < 5; ++d) {
        left += std::string("   ") + kTracks[d] + "\n";
        std::string v = std::to_string(s.solved[d]);
        // Only the four difficulties have a total to show, as in "12   (12 of 181)"; the daily
        // shows its bare count.
        if (d < 4) {
            const TrackProgress::Progress p = gs->Progress(d);
            v = std::to_string(s.solved[d]) + "   (" + std::to_string(p.solved) + " of " + std::to_string(p.total) + ")";
        }
        right += v + "\n";
    }
    const PlayStats::Streaks st = PlayStats::streaks(s.dailyDays, gs->Today());
    left += "\nDaily streak\n   Current\n   Longest\n";
    // The two leading line breaks stand beside the blank line and the heading in left.
    right += "\n\n" + days(st.current) + "\n" + days(st.longest) + "\n";
    left += "\nDaily medals\n";
    right += "\n\n";
    const auto medals = PlayStats::medalsPerMonth(s.dailyDays);
    const platform::DateTime now = services().get<platform::Clock>().localDateTime();
    for (int back = 0; back < 2; ++back) {
        int y = now.year, m = now.month - back;
        // Steps back over the new year: in January with back at 1, m becomes 0 and then 12, and y
        // drops by one.
        if (m < 1) m += 12, y -= 1;
        char key[32];
        // The key must be padded like those of medalsPerMonth, or the lookup finds nothing: year
        // 2024 and month 3 give "2024-03".
        std::snprintf(key, sizeof key, "%04d-%02d", y, m);
        auto it = medals.find(key);
        int won = it == medals.end() ? 0 : it->second;
        // The calendar's own record of a live month also holds wins from before statistics
        // were kept.
        if (DataDailyChallenge* daily = DataDailyChallenge::Instance()) {
            const DataDailyChallengeSave& month = back == 0 ? daily->thisMonthSave : daily->lastMonthSave;
            // A saved month other than the listed one is passed over, so its wins cannot appear on
            // the wrong line.
            if (month.year == y && month.month == m) {
                int shown = 0;
                for (int day = 1; day <= platform::DateTime::daysInMonth(y, m); ++day) shown += month.DayRecord(day);
                // The larger count is taken rather than the sum, because a win held in both
                // records would count twice: 3 and 5 show 5.
                won = std::max(won, shown);
            }
        }
        left += std::string("   ") + kMonths[m - 1] + " " + std::to_string(y) + "\n";
        right += std::to_string(won) + "\n";
    }
    left += "\nTime of a board\n";
    // The caption for the two times sits on the heading's line, so both columns still grow by two
    // lines.
    right += "\nbest / mean\n";
    for (int k = 0; k < 3; ++k) {
        left += std::string("   ") + kSizes[k] + "\n";
        right += PlayStats::formatTime(s.bestMs[k]) + " / " + PlayStats::formatTime(PlayStats::meanMs(s, k)) + "\n";
    }
    if (names_) names_->text = left;
    if (values_) values_->text = right;
}

void UIStats::btnBack() {
    screens::PlayClick();
    Close(true);
}

void UIStats::describe(nlohmann::json& out) const {
    out["names"] = names_ ? names_->text.get() : "";
    out["values"] = values_ ? values_->text.get() : "";
}
