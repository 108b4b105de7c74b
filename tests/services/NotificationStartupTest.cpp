// NotificationStartupTest.cpp: the game executable schedules the daily reminder at start-up,
// keeps it in its preference store and lists it in the "notifications" snapshot member.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "frontend/FrontendFixture.h"
#include "services/NotificationSender.h"

#ifdef NONOGRAM_EXE

namespace {

using frontend_test::TempDir;

nlohmann::json runAndDump(const TempDir& dir, const std::string& dumpName) {
    auto r = frontend_test::runGame(
        {"--headless", "--frames", "3", "--data-dir", (dir / "data").string(), "--dump", (dir / dumpName).string()},
        dir / "out.txt");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return nlohmann::json::parse(frontend_test::readText(dir / dumpName), nullptr, false);
}

TEST(NotificationStartupTest, StartUpSchedulesOneReminderADayAheadAndARestartReplacesIt) {
    TempDir dir;
    for (const char* dumpName : {"first.json", "second.json"}) {
        SCOPED_TRACE(dumpName);
        nlohmann::json dump = runAndDump(dir, dumpName);
        ASSERT_TRUE(dump.is_object());
        const auto& pending = dump["notifications"];
        ASSERT_TRUE(pending.is_array());
        ASSERT_EQ(pending.size(), 1u) << pending.dump();
        EXPECT_EQ(pending[0]["id"], NotificationSender::LONG_TIME_NO_SEE);
        EXPECT_EQ(pending[0]["text"], NotificationSender::LONG_TIME_NO_SEE_TEXT);
        EXPECT_FALSE(pending[0]["title"].get<std::string>().empty());
        // Scheduled during the three frames of the run: a day ahead, less at most those frames.
        double left = pending[0]["secondsLeft"].get<double>();
        EXPECT_LE(left, 86400.0);
        EXPECT_GT(left, 86400.0 - 1.0);
        EXPECT_TRUE(dump["prefs"].contains("LocalNotificationsPending"));
    }
}

}  // namespace

#endif
