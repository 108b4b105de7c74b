// SqliteAnalytics.h: the analytics back end: every event goes into a local SQLite table
// (file <data dir>/analytics.sqlite), and, when a collector address and an HTTP client are
// given, the events not yet delivered are posted to it as JSON arrays, one batch per request:
// events that arrive while a batch is on its way go with the next one, and a failed batch is
// sent again with the next event. Installed as the platform::Analytics service at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Analytics.h"
#include "platform/Http.h"

struct sqlite3;

namespace platform {

class SqliteAnalytics : public Analytics {
public:
    explicit SqliteAnalytics(std::filesystem::path file, Http* http = nullptr, std::string collector = {},
                             size_t maxBatch = 100);
    ~SqliteAnalytics() override;
    SqliteAnalytics(const SqliteAnalytics&) = delete;
    SqliteAnalytics& operator=(const SqliteAnalytics&) = delete;

    bool ok() const { return db_ != nullptr; }
    // Events in the table, oldest first (all runs), and how many await delivery.
    std::vector<AnalyticsEvent> stored() const;
    size_t undelivered() const;
    // Posts the next batch now, unless one is already on its way or nothing waits.
    void Flush();
    bool posting() const { return inFlight_ != 0; }

protected:
    void Record(const AnalyticsEvent& event) override;

private:
    bool open();
    void onPosted(const std::vector<int64_t>& seqs, const HttpResponse& response);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    Http* http_;
    std::string collector_;
    size_t maxBatch_;
    Http::RequestId inFlight_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform
