// SqliteAnalytics.h: the analytics back end: every event goes into a local SQLite table
// (file <data dir>/analytics.sqlite) with its time, and, when a collector address and an HTTP
// client are given, the events not yet delivered are posted to it, one batch per request:
//
//   {"batch": "<random id>", "application": "...", "version": "...", "platform": "...",
//    "installation": "<random id>", "events": [{"seq": 1, "time": 1717200000.5,
//    "kind": "design", "id": "...", ...}, ...]}
//
// A batch's events and id are fixed in the table before it is sent, so a batch that went out
// but was not confirmed (no answer, an error, the game killed) goes again exactly as it was:
// a collector drops the copies by the batch id. Events that arrive while a batch is on its
// way go with a later one, and a failed batch is sent again with the next event.
//
// The table never makes the main loop wait: another process holding its lock makes a write
// fail at once, and the events wait in memory until a later event or Flush writes them.
// A file that is no event table is kept beside it (analytics.sqlite.corrupt-<time>) and a
// fresh one started; any other failure to open leaves the file alone and keeps this run's
// events in memory, trying again later.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Analytics.h"
#include "platform/Http.h"

struct sqlite3;

namespace platform {

class Clock;
class PreferenceStore;

// Who sends the events: the batch's attribution.
struct AnalyticsSource {
    std::string application;
    std::string version;
    std::string platform;
    std::string installation;
};

class SqliteAnalytics : public Analytics {
public:
    explicit SqliteAnalytics(std::filesystem::path file, Http* http = nullptr, std::string collector = {},
                             size_t maxBatch = 100, AnalyticsSource source = {}, const Clock* clock = nullptr);
    ~SqliteAnalytics() override;
    SqliteAnalytics(const SqliteAnalytics&) = delete;
    SqliteAnalytics& operator=(const SqliteAnalytics&) = delete;

    bool ok() const { return db_ != nullptr; }
    // Events in the table, oldest first (all runs), and how many await delivery (the ones
    // still waiting in memory included).
    std::vector<AnalyticsEvent> stored() const;
    size_t undelivered() const;
    // Writes what waits in memory, then posts the next batch, unless one is already on its
    // way or nothing waits.
    void Flush();
    bool posting() const { return inFlight_ != 0; }

    // A random identifier (32 lower-case hexadecimal digits) from the system's entropy.
    static std::string RandomId();
    // This installation's identifier: made once from RandomId and kept in the store under
    // "AnalyticsInstallationId" (nothing of the machine goes into it).
    static std::string InstallationId(PreferenceStore& prefs);

protected:
    void Record(const AnalyticsEvent& event) override;

private:
    struct Waiting {
        AnalyticsEvent event;
        double time;
    };
    bool open(std::string& why, bool& damaged);
    void tryOpen();
    bool moveAside(const std::string& why);
    bool writeWaiting();
    std::string nextBatch(std::vector<int64_t>& seqs, nlohmann::json& events);
    void onPosted(const std::string& batch, size_t count, const HttpResponse& response);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool openFailed_ = false;  // the last attempt failed for a reason that may pass
    bool gaveUp_ = false;      // damaged and not movable: no table this run
    Http* http_;
    std::string collector_;
    size_t maxBatch_;
    AnalyticsSource source_;
    const Clock* clock_;
    std::deque<Waiting> waiting_;
    bool toldBusy_ = false;
    Http::RequestId inFlight_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform
