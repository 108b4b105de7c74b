// JourneyTest.cpp: a first launch through the tutorial to the home screen, and a daily won
// from the calendar, scripted through the game executable and checked in its dumps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs of the game within one test share a folder, so a later run starts from what an earlier one
// saved. The tests depend on this: the tutorial is played in the first run and is gone in the
// second.
class Journey : public gamerun::GameFolder {
protected:
    Journey() : GameFolder("e2e-daily-") {}

    // Returns the game's exit status, 0 for success. Each run writes its final state to end.json,
    // replacing the previous one, so read that dump before starting another run.
    int run(const std::string& script) {
        return runGame("script.txt", script, "--dump '" + (dir / "end.json").string() + "'");
    }
    // Parsing throws if the dump is absent or incomplete, which fails the test there and then.
    json dump(const std::string& name) { return json::parse(gamerun::readText(dir / (name + ".json"))); }
    // The script line that writes the file dump() reads back under the same name. It ends in a
    // newline so that pieces can be joined directly.
    std::string at(const std::string& name) const { return "dump " + (dir / (name + ".json")).string() + "\n"; }
    // The whole tutorial, with a dump named "stageN" as each stage begins.
    std::string tutorial() {
        // The script builder calls the lambda at its named points and inserts what it returns. An
        // unlisted point returns an empty string and adds nothing.
        return "wait 200\n" + gamerun::tutorialScript([this](const std::string& point) {
                   for (const char* named : {"intro", "stage1", "stage2", "stage3", "stage4", "stage5", "stage6", "picture"})
                       if (point == named) return at(point);
                   return std::string();
               });
    }
    static bool hasDialog(const json& d, const std::string& name) { return gamerun::listed(d["dialogs"], name); }
};

// Plays the tutorial once and follows its progress through the dumps, then starts the game again
// to see that the finished tutorial was remembered.
TEST_F(Journey, FirstLaunchGoesThroughTheTutorialToHomeAndTheNextStraightHome) {
    ASSERT_EQ(run(tutorial()), 0) << output();
    json intro = dump("intro");
    EXPECT_TRUE(hasDialog(intro, "UIGuide"));
    EXPECT_FALSE(hasDialog(intro, "UIHome"));
    EXPECT_EQ(intro["tutorial"]["stage"], 0);
    EXPECT_EQ(intro["tutorial"]["clickable"], json::array());

    struct Stage {
        const char* dump;
        int stage;
        std::vector<int> clickable;
        size_t filled, crossed;
    };
    // The counts are those at the start of each stage. Stage 2 already has 6 filled, the five
    // tapped cells and cell 5, which the game fills itself; its three taps make 9, and two rows of
    // four lead to 13 and 17. Stage 6 adds the seven crosses.
    for (const Stage& s : {Stage{"stage1", 1, {0, 1, 2, 3, 4}, 0, 0}, Stage{"stage2", 2, {5, 6, 7, 8}, 6, 0},
                           Stage{"stage3", 3, {10, 11, 13, 14}, 9, 0}, Stage{"stage4", 4, {15, 17, 18, 19}, 13, 0},
                           Stage{"stage5", 5, {9, 12, 16, 20, 21, 23, 24}, 17, 0}, Stage{"stage6", 6, {22}, 17, 7}}) {
        SCOPED_TRACE(s.dump);
        json t = dump(s.dump)["tutorial"];
        EXPECT_EQ(t["stage"], s.stage);
        EXPECT_EQ(t["clickable"], json(s.clickable));
        EXPECT_EQ(t["filled"].size(), s.filled);
        EXPECT_EQ(t["crossed"].size(), s.crossed);
    }
    // The finished picture comes up with the guide closed, and of the three buttons only the
    // completion one is offered.
    json picture = dump("picture");
    EXPECT_TRUE(hasDialog(picture, "UILevelComplete"));
    EXPECT_TRUE(hasDialog(picture, "UIFinishedGuide"));
    EXPECT_FALSE(hasDialog(picture, "UIGuide"));
    EXPECT_EQ(picture["screens"]["UILevelComplete"]["btnComplete"], true);
    EXPECT_EQ(picture["screens"]["UILevelComplete"]["btnplay"], false);
    EXPECT_EQ(picture["screens"]["UILevelComplete"]["btnHome"], false);
    EXPECT_EQ(picture["screens"]["UILevelComplete"]["ImageName"], "tree");

    json end = dump("end");
    EXPECT_EQ(end["dialogs"], json::array({"UIHome"}));
    EXPECT_EQ(end["player"]["needGuide"], false);

    // The same folder with no input: only the saved needGuide flag can send this run straight to
    // home.
    ASSERT_EQ(run("wait 200\n"), 0) << output();
    json second = dump("end");
    EXPECT_EQ(second["dialogs"], json::array({"UIHome"}));
    EXPECT_FALSE(second.contains("tutorial")) << "the tutorial never opens again";
}

// Wins today's daily from home and yesterday's from the calendar, then checks the medals, the
// counters and the reminder in the dumps taken along the way.
TEST_F(Journey, ADailyWonFromTheCalendarEarnsItsMedal) {
    // The tutorial gets its own run, so that the main script starts from home.
    ASSERT_EQ(run(tutorial()), 0) << output();
    // Headless runs start on 1 June 2024: today's daily first, which opens the calendar button,
    // then yesterday (31 May) from the previous month. Going home waits out the interstitial's
    // loading screen (5 s without an ad network).
    const std::string script =
        "wait 200\n" + at("home") + "press Canvas/UIHome/DailyBtnPlay\nwait 60\nsolve\nwait 400\n" + at("today") +
        "press Canvas/UILevelComplete/btnHome\nwait 360\n"
        "press Canvas/UIHome/DailyBtnComplete\nwait 60\n" +
        at("june") + "press btnPreviousMonth\nwait 30\n" + at("may") +
        "press Canvas/UIDailyChallenge/PlayButton\nwait 60\nsolve\nwait 400\n" + at("yesterday") +
        "press Canvas/UILevelComplete/btnHome\nwait 360\n"
        "press Canvas/UIHome/DailyBtnComplete\nwait 60\n";
    ASSERT_EQ(run(script), 0) << output();
    EXPECT_FALSE(dump("home")["notifications"].empty()) << "a reminder is pending before the win";

    json today = dump("today");
    EXPECT_EQ(today["board"]["Diff"], 4);
    // Day of the year: January to May 2024 have 152 days, so 1 June is 153 and 31 May, played
    // later, is 152.
    EXPECT_EQ(today["player"]["everyLevel"], 153);
    EXPECT_EQ(today["screens"]["UILevelComplete"]["btnplay"], false);
    EXPECT_TRUE(today["notifications"].empty()) << "winning a daily cancels the reminder";

    json june = dump("june")["daily"];
    EXPECT_EQ(june["title"], "June 2024");
    EXPECT_EQ(june["counter"], "1/30");
    EXPECT_EQ(june["cells"][6]["medal"], true);  // 1 June 2024 is a Saturday
    // On 1 June the only open day of the month is won, so the default selection falls back to it
    // and the button offers a replay.
    EXPECT_EQ(june["play"], "RePlay");

    json may = dump("may")["daily"];
    EXPECT_EQ(may["title"], "May 2024");
    // Turning back selects the last day of May. The counter is still 0, as the June win belongs to
    // the other month.
    EXPECT_EQ(may["selectedDate"]["day"], 31);
    EXPECT_EQ(may["counter"], "0/30");

    json yesterday = dump("yesterday");
    EXPECT_EQ(yesterday["player"]["everyLevel"], 152);
    EXPECT_EQ(yesterday["screens"]["UILevelComplete"]["btnplay"], false);
    json end = dump("end")["daily"];
    // The calendar reopens on May because the day last played is still the selected one.
    EXPECT_EQ(end["title"], "May 2024");
    EXPECT_EQ(end["counter"], "1/30");
    // Day 1 is in cell 3, so day 31 is in cell 3 + 30 = 33.
    EXPECT_EQ(end["cells"][33]["day"], 31);  // May 2024 starts on a Wednesday
    EXPECT_EQ(end["cells"][33]["medal"], true);
    // The puzzle of 31 May was played on 1 June, so its cell has the late mark as well as the
    // medal.
    EXPECT_EQ(end["cells"][33]["late"], true);
    EXPECT_TRUE(dump("end")["notifications"].empty());
}

}  // namespace
