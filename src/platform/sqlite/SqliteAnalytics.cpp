// SqliteAnalytics.cpp: the local event table, batch posting, and its install function.
#include "platform/sqlite/SqliteAnalytics.h"

#include <sqlite3.h>

#include <memory>

#include "engine/AppContext.h"
#include "engine/SnapshotRegistry.h"
#include "platform/Log.h"
#include "platform/sqlite/InstallSqlite.h"

namespace platform {

namespace {

// A statement that finalises itself.
struct Statement {
    sqlite3_stmt* st = nullptr;
    // With a null db, or SQL that does not compile, st stays null and the object tests false, so
    // callers check it before they bind or step.
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) st = nullptr;
    }
    // Finalising null does nothing. A Statement has to end before its connection is closed.
    ~Statement() { sqlite3_finalize(st); }
    explicit operator bool() const { return st != nullptr; }
    void text(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Record needs that: it binds the
        // temporary string from dump(), which is gone before the step. Parameters count from 1.
        sqlite3_bind_text(st, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    std::string column(int index) const {
        // Columns count from 0, unlike the bound parameters. The length is asked for after the
        // text, so that it is the byte count of the UTF-8 form; an SQL NULL becomes an empty
        // string.
        const unsigned char* t = sqlite3_column_text(st, index);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, index)))
                 : std::string();
    }
};

}  // namespace

// A batch size of 0 is raised to 1, because LIMIT 0 would select no rows and nothing would ever be
// posted.
SqliteAnalytics::SqliteAnalytics(std::filesystem::path file, Http* http, std::string collector, size_t maxBatch)
    : file_(std::move(file)), http_(http), collector_(std::move(collector)), maxBatch_(maxBatch ? maxBatch : 1) {
    // An error in making the folder is not looked at here; it shows when open() fails.
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (open()) return;
    // Not a database of ours: keep it for inspection and start a fresh one.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    std::filesystem::rename(file_, file_.string() + ".damaged", ec);
    Log::error("analytics: " + file_.string() + " is no event table; moved aside");
    if (!open()) {
        Log::error("analytics: cannot create " + file_.string() + "; events of this run stay in memory");
        // A failed open can still leave a handle that must be closed. The null db_ then makes
        // every Statement test false, so recording to the table, reading and posting all do
        // nothing.
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
}

SqliteAnalytics::~SqliteAnalytics() {
    // The destructor calls into the HTTP client, so that client has to outlive this object.
    if (inFlight_ && http_) http_->Cancel(inFlight_);
    if (db_) sqlite3_close(db_);
}

bool SqliteAnalytics::open() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 2000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
        " id TEXT NOT NULL, fields TEXT NOT NULL, delivered INTEGER NOT NULL DEFAULT 0);";
    // Opening alone does not read the file, so bytes that are no database are first noticed by
    // these statements. The count also proves that an events table which already existed can be
    // read.
    return sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db_, "SELECT count(*) FROM events;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The row is written before any posting is tried, with delivered at its default of 0, so a failed
// or impossible post leaves the event waiting in the table.
void SqliteAnalytics::Record(const AnalyticsEvent& event) {
    Statement insert(db_, "INSERT INTO events (kind, id, fields) VALUES (?1, ?2, ?3);");
    if (insert) {
        insert.text(1, event.kind);
        insert.text(2, event.id);
        insert.text(3, event.fields.dump());
        if (sqlite3_step(insert.st) != SQLITE_DONE) Log::error(std::string("analytics: ") + sqlite3_errmsg(db_));
    }
    Flush();
}

std::vector<AnalyticsEvent> SqliteAnalytics::stored() const {
    std::vector<AnalyticsEvent> out;
    Statement select(db_, "SELECT kind, id, fields FROM events ORDER BY seq;");
    while (select && sqlite3_step(select.st) == SQLITE_ROW) {
        // The false turns exceptions off: unreadable text gives a discarded value, which is no
        // object and so becomes {}.
        auto fields = nlohmann::json::parse(select.column(2), nullptr, false);
        out.push_back({select.column(0), select.column(1), fields.is_object() ? fields : nlohmann::json::object()});
    }
    return out;
}

size_t SqliteAnalytics::undelivered() const {
    Statement count(db_, "SELECT count(*) FROM events WHERE delivered = 0;");
    return count && sqlite3_step(count.st) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(count.st, 0)) : 0;
}

void SqliteAnalytics::Flush() {
    // The inFlight_ test keeps one batch out at a time. Without it a second call would select the
    // same rows again, as they are marked only once the answer is in.
    if (!http_ || collector_.empty() || inFlight_ || !db_) return;
    Statement select(db_, "SELECT seq, kind, id, fields FROM events WHERE delivered = 0 ORDER BY seq LIMIT ?1;");
    if (!select) return;
    // With the default of 100, 250 waiting events go out as 100, 100 and 50, each batch started by
    // onPosted of the one before.
    sqlite3_bind_int64(select.st, 1, static_cast<sqlite3_int64>(maxBatch_));
    std::vector<int64_t> seqs;
    nlohmann::json batch = nlohmann::json::array();
    while (sqlite3_step(select.st) == SQLITE_ROW) {
        // The sequence numbers travel with the request, so onPosted marks just the rows that were
        // sent and not those recorded since.
        seqs.push_back(sqlite3_column_int64(select.st, 0));
        auto fields = nlohmann::json::parse(select.column(3), nullptr, false);
        AnalyticsEvent e{select.column(1), select.column(2), fields.is_object() ? fields : nlohmann::json::object()};
        batch.push_back(e.toJson());
    }
    if (seqs.empty()) return;
    HttpRequest request;
    request.url = collector_;
    request.method = "POST";
    request.body = batch.dump();
    request.contentType = "application/json";
    // A completion can arrive after this back end is gone (a cancelled batch completes on the
    // next poll); the token tells it so.
    std::weak_ptr<int> alive = alive_;
    inFlight_ = http_->Send(std::move(request), [this, alive, seqs](const HttpResponse& r) {
        if (alive.lock()) onPosted(seqs, r);
    });
}

void SqliteAnalytics::onPosted(const std::vector<int64_t>& seqs, const HttpResponse& response) {
    // Cleared before anything else, because Flush returns at once while it is set, both at the end
    // of this method and at the next event.
    inFlight_ = 0;
    // Any 2xx answer counts as delivered: 204 does, 302 and 404 do not. After a failure the rows
    // keep delivered = 0, so the next Flush selects them again.
    if (!response.finished() || response.statusCode < 200 || response.statusCode >= 300) {
        Log::info("analytics: batch of " + std::to_string(seqs.size()) + " not delivered (" +
                  (response.finished() ? std::to_string(response.statusCode) : response.error) + "); kept for later");
        return;
    }
    // One transaction for the whole batch, so that a hundred updates cost one commit instead of a
    // hundred.
    sqlite3_exec(db_, "BEGIN;", nullptr, nullptr, nullptr);
    Statement mark(db_, "UPDATE events SET delivered = 1 WHERE seq = ?1;");
    for (int64_t seq : seqs) {
        if (!mark) break;
        // A statement that has been stepped must be reset before it takes a new binding.
        sqlite3_reset(mark.st);
        sqlite3_bind_int64(mark.st, 1, seq);
        sqlite3_step(mark.st);
    }
    sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr);
    // What arrived meanwhile goes out now.
    Flush();
}

void installSqliteAnalytics(engine::AppContext& ctx) {
    std::string collector = ctx.settings.getString("analyticsCollector", "");
    Http* http = ctx.services.find<Http>();
    if (!collector.empty() && !http) Log::warning("analytics: no HTTP client; events for " + collector + " stay local");
    auto analytics = std::make_shared<SqliteAnalytics>(ctx.dataDir / "analytics.sqlite", http, collector);
    ctx.own(analytics);
    ctx.services.provide<Analytics>(analytics.get());
    if (auto* snapshot = ctx.services.find<engine::SnapshotRegistry>()) {
        // The snapshot holds only a weak reference, so it does not keep the database open; once
        // the store is gone the list is simply empty.
        std::weak_ptr<SqliteAnalytics> weak = analytics;
        snapshot->add("analytics", [weak] {
            nlohmann::json list = nlohmann::json::array();
            if (auto a = weak.lock())
                for (const auto& e : a->events()) list.push_back({{"kind", e.kind}, {"id", e.id}});
            return list;
        });
    }
}

}  // namespace platform
