// SqliteAnalytics.cpp: the local event table, batch posting, and its install function.
#include "backends/sqlite/SqliteAnalytics.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <random>

#include "engine/AppContext.h"
#include "engine/SnapshotRegistry.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "backends/sqlite/InstallSqlite.h"
#include "backends/sqlite/SqliteFile.h"

namespace platform {

namespace {

// A statement that finalises itself.
struct Statement {
    // Null when there is no database or the SQL did not compile; callers test the statement before
    // they bind or step.
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) st = nullptr;
    }
    ~Statement() { sqlite3_finalize(st); }
    explicit operator bool() const { return st != nullptr; }
    void text(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary such as the
        // result of dump() may be passed.
        sqlite3_bind_text(st, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    std::string column(int index) const {
        // The text is fetched before its length: sqlite3_column_bytes then counts the bytes of
        // that same UTF-8 form. A NULL column comes back as an empty string.
        const unsigned char* t = sqlite3_column_text(st, index);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, index)))
                 : std::string();
    }
};

// Changing this key would give every existing installation a new id on its next start.
constexpr const char* kInstallationKey = "AnalyticsInstallationId";
// Events kept in memory while the table cannot take them; the oldest go first beyond this.
constexpr size_t kMaxWaiting = 10000;

// What a batch's events may add up to, with what each adds beside its texts (seq, time, names).
constexpr size_t kMaxBatchBytes = 32u << 10;
constexpr size_t kEventOverheadBytes = 64;

// Extended result codes keep the basic code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY. Without the mask the comparisons below would miss such variants.
int primary(int rc) { return rc & 0xff; }

// Only these say the bytes themselves are wrong; a lock, a full disk or a missing permission
// is about the surroundings, and the file must stay as it is.
bool isDamage(int rc) { return primary(rc) == SQLITE_NOTADB || primary(rc) == SQLITE_CORRUPT; }

bool isBusy(int rc) { return primary(rc) == SQLITE_BUSY || primary(rc) == SQLITE_LOCKED; }

}  // namespace

// The Http and Clock pointers are kept, not owned, and either may be null: without a client
// nothing is posted, without a clock the system time is used. A maxBatch of 0 becomes 1, since
// LIMIT 0 in nextBatch would never pick an event.
SqliteAnalytics::SqliteAnalytics(std::filesystem::path file, Http* http, std::string collector, size_t maxBatch,
                                 AnalyticsSource source, const Clock* clock)
    : file_(std::move(file)),
      http_(http),
      collector_(std::move(collector)),
      maxBatch_(maxBatch ? maxBatch : 1),
      source_(std::move(source)),
      clock_(clock) {
    // A folder that cannot be made is not reported here; it shows up as the failed open just
    // after.
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    tryOpen();
}

// The running post is cancelled and nothing new is sent: events still undelivered stay in the
// table for a later run. The write comes before the close because writeWaiting needs db_.
SqliteAnalytics::~SqliteAnalytics() {
    if (inFlight_ && http_) http_->Cancel(inFlight_);
    tryOpen();
    writeWaiting();  // the last chance for what waited in memory
    if (db_) sqlite3_close(db_);
}

// Builds 32 hex digits from four random 32-bit words. Each word is written lowest digit first, so
// 0x1234abcd gives "dcba4321". InstallationId checks for exactly this length and alphabet, so the
// two must change together.
std::string SqliteAnalytics::RandomId() {
    std::random_device entropy;
    std::string out;
    static const char* kHex = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        uint32_t word = entropy();
        for (int n = 0; n < 8; ++n, word >>= 4) out += kHex[word & 0xf];
    }
    return out;
}

// Returns the stored id when it has the shape RandomId produces. A missing or malformed one is
// replaced and saved at once, so that later runs find the same id.
std::string SqliteAnalytics::InstallationId(PreferenceStore& prefs) {
    std::string id = prefs.GetString(kInstallationKey);
    bool wellFormed = id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (wellFormed) return id;
    id = RandomId();
    prefs.SetString(kInstallationKey, id);
    prefs.Save();
    return id;
}

// Opens the file and brings its table up to the present columns. On failure db_ is null again and
// `damaged` tells whether the bytes are at fault. `why` is filled only when empty, so a second try
// keeps the reason of the first.
bool SqliteAnalytics::open(std::string& why, bool& damaged) {
    damaged = false;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        damaged = isDamage(code);
        // The message belongs to the connection, so it is copied before the close. SQLite usually
        // hands out a connection even when opening fails, and that one has to be closed too.
        if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Never wait for another process's lock: a write that cannot go in now goes in later.
    sqlite3_busy_timeout(db_, 0);
    auto exec = [&](const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_OK
                                                                               : sqlite3_extended_errcode(db_);
    };
    bool empty = false;
    // sqlite3_open_v2 does not read the file's content yet, so a file that is no database is first
    // noticed by the statements from here on.
    if ((rc = sqliteFileIsEmpty(db_, empty)) != SQLITE_OK) return fail(rc);
    // A new file risks nothing while it is made: no wait on the disk for it (see the preference store).
    if ((rc = exec(empty ? "PRAGMA synchronous=OFF;" : "PRAGMA synchronous=NORMAL;")) != SQLITE_OK ||
        (rc = exec("PRAGMA journal_mode=WAL;")) != SQLITE_OK ||
        (rc = exec("CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
                   " id TEXT NOT NULL, fields TEXT NOT NULL, delivered INTEGER NOT NULL DEFAULT 0,"
                   " time REAL NOT NULL DEFAULT 0, batch TEXT);")) != SQLITE_OK ||
        (rc = exec("PRAGMA synchronous=NORMAL;")) != SQLITE_OK)
        return fail(rc);
    // Tables of earlier versions lack the time and the batch id.
    bool hasTime = false, hasBatch = false;
    {
        Statement columns(db_, "PRAGMA table_info(events);");
        if (!columns) return fail(sqlite3_extended_errcode(db_));
        while ((rc = sqlite3_step(columns.st)) == SQLITE_ROW) {
            std::string name = columns.column(1);
            hasTime = hasTime || name == "time";
            hasBatch = hasBatch || name == "batch";
        }
        // A listing cut short by an error must not pass for a complete one: a column not reached
        // would seem to be missing, and adding it again would fail.
        if (rc != SQLITE_DONE) return fail(sqlite3_extended_errcode(db_));
    }
    // Rows already in the table get time 0, and below a NULL batch, which nextBatch reads as "not
    // yet in a batch".
    if (!hasTime && (rc = exec("ALTER TABLE events ADD COLUMN time REAL NOT NULL DEFAULT 0;")) != SQLITE_OK)
        return fail(rc);
    if (!hasBatch && (rc = exec("ALTER TABLE events ADD COLUMN batch TEXT;")) != SQLITE_OK) return fail(rc);
    // Counting walks the table's pages, so damage there can be found now, while tryOpen can still
    // move the file aside, and not at a later write.
    if ((rc = exec("SELECT count(*) FROM events;")) != SQLITE_OK) return fail(rc);
    return true;
}

// Does nothing once the table is open or given up. Damage leads to one attempt with a fresh file,
// and if that fails gaveUp_ ends all tries for this run. For other failures db_ stays null and the
// next Flush tries again; openFailed_ keeps the error from being logged at each try.
void SqliteAnalytics::tryOpen() {
    if (db_ || gaveUp_) return;
    std::string why;
    bool damaged = false;
    if (open(why, damaged)) {
        if (openFailed_) Log::info("analytics: " + file_.string() + " opened; events waiting in memory go into it");
        openFailed_ = false;
        return;
    }
    if (damaged) {
        // open has closed its connection by the time it reports damage, so the file is no longer
        // held when it is renamed.
        if (moveAside(why) && open(why, damaged)) {
            openFailed_ = false;
            return;
        }
        // A damaged file that cannot be moved stays damaged: no use trying again this run.
        Log::error("analytics: cannot start a fresh " + file_.string() + " (" + why +
                   "); events of this run stay in memory");
        gaveUp_ = true;
        return;
    }
    if (!openFailed_)
        Log::error("analytics: cannot open " + file_.string() + " (" + why +
                   "); the file is left as it is and events wait in memory");
    openFailed_ = true;
}

// Renames the damaged file within its own folder, for example to
// "analytics.sqlite.corrupt-1700000000", then with "-1", "-2" and so on if that name is taken.
// Returns false when the file is still in its place.
bool SqliteAnalytics::moveAside(const std::string& why) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // An earlier damaged file is kept too: never overwrite one.
    std::filesystem::path aside;
    std::error_code ec;
    for (int n = 0;; ++n) {
        std::string name = file_.filename().string();
        name.append(".corrupt-").append(std::to_string(stamp));
        if (n) name.append("-").append(std::to_string(n));
        aside = file_.parent_path() / name;
        // A failed check counts as a taken name, and the limit below ends the loop if every check
        // fails.
        if (!std::filesystem::exists(aside, ec) && !ec) break;
        if (n >= 1000) {
            Log::error("analytics: " + file_.string() + " is no event table (" + why + ") but no free name beside it");
            return false;
        }
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        Log::error("analytics: " + file_.string() + " is no event table (" + why + ") but moving it to " +
                   aside.string() + " failed: " + ec.message());
        return false;
    }
    // SQLite finds the log and its index by the database's name. Left behind, they would sit
    // beside the fresh file as if they were its own, and the old file would lose what only its log
    // holds.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file_, sideAside = aside;
        side += suffix;
        sideAside += suffix;
        std::error_code sideEc;
        if (std::filesystem::exists(side, sideEc)) std::filesystem::rename(side, sideAside, sideEc);
    }
    Log::error("analytics: " + file_.string() + " is no event table (" + why + "); moved aside to " + aside.string() +
               " and started a fresh one");
    return true;
}

void SqliteAnalytics::Record(const AnalyticsEvent& event) {
    // The time is taken when the event happens, not when it reaches the table, which may be much
    // later if the table is locked.
    double now = clock_ ? clock_->utcNow()
                        : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    waiting_.push_back({event, now});
    if (waiting_.size() > kMaxWaiting) {
        waiting_.pop_front();
        if (waiting_.size() == kMaxWaiting) Log::error("analytics: too many events wait in memory; the oldest go");
    }
    Flush();
}

// Writes the whole queue in one transaction, or nothing. waiting_ is cleared only after COMMIT, so
// a failure at any row leaves every event in memory and none twice in the table. Returns true when
// nothing is left waiting, also when the queue was empty and the table is open.
bool SqliteAnalytics::writeWaiting() {
    if (!db_ || waiting_.empty()) return db_ != nullptr;
    auto failed = [&] {
        // Code and message are read before ROLLBACK, which would replace them with its own result.
        int rc = sqlite3_extended_errcode(db_);
        std::string what = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        if (isBusy(rc)) {
            if (!toldBusy_) Log::info("analytics: the event table is locked elsewhere; events wait in memory");
            toldBusy_ = true;
        } else {
            Log::error("analytics: " + what + "; events wait in memory");
        }
        return false;
    };
    // One short write for everything waiting; with the lock taken elsewhere it fails at once.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    Statement insert(db_, "INSERT INTO events (kind, id, fields, time) VALUES (?1, ?2, ?3, ?4);");
    if (!insert) return failed();
    for (const Waiting& w : waiting_) {
        // A statement that has been stepped refuses new values until it is reset.
        sqlite3_reset(insert.st);
        insert.text(1, w.event.kind);
        insert.text(2, w.event.id);
        insert.text(3, w.event.fields.dump());
        sqlite3_bind_double(insert.st, 4, w.time);
        if (sqlite3_step(insert.st) != SQLITE_DONE) return failed();
    }
    if (sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    waiting_.clear();
    toldBusy_ = false;
    return true;
}

// Reads the table only; events still in memory are not in the result. Fields that do not parse to
// an object become an empty one, so the event itself is not lost.
std::vector<AnalyticsEvent> SqliteAnalytics::stored() const {
    std::vector<AnalyticsEvent> out;
    Statement select(db_, "SELECT kind, id, fields FROM events ORDER BY seq;");
    while (select && sqlite3_step(select.st) == SQLITE_ROW) {
        auto fields = parseJson(select.column(2));
        out.push_back({select.column(0), select.column(1), fields.is_object() ? fields : nlohmann::json::object()});
    }
    return out;
}

// Events in a batch on its way count as undelivered too, until onPosted marks them.
size_t SqliteAnalytics::undelivered() const {
    Statement count(db_, "SELECT count(*) FROM events WHERE delivered = 0;");
    size_t inTable =
        count && sqlite3_step(count.st) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(count.st, 0)) : 0;
    return inTable + waiting_.size();
}

// The batch to send next: one given its id earlier and not confirmed goes again as it was;
// otherwise the oldest events not in a batch become one, its id written before it is sent.
std::string SqliteAnalytics::nextBatch(std::vector<int64_t>& seqs, nlohmann::json& events) {
    std::string batch;
    {
        Statement pending(db_, "SELECT batch FROM events WHERE delivered = 0 AND batch IS NOT NULL ORDER BY seq LIMIT 1;");
        if (pending && sqlite3_step(pending.st) == SQLITE_ROW) batch = pending.column(0);
    }
    if (batch.empty()) {
        Statement oldest(db_,
                         "SELECT seq, length(kind) + length(id) + length(fields) FROM events WHERE delivered = 0 AND"
                         " batch IS NULL ORDER BY seq LIMIT ?1;");
        if (!oldest) return {};
        sqlite3_bind_int64(oldest.st, 1, static_cast<sqlite3_int64>(maxBatch_));
        int64_t first = -1, last = -1;
        size_t bytes = 0;
        while (sqlite3_step(oldest.st) == SQLITE_ROW) {
            // The collector caps a body (64 KiB on the maker's site): a batch stays well under it.
            bytes += static_cast<size_t>(sqlite3_column_int64(oldest.st, 1)) + kEventOverheadBytes;
            // The first event is taken whatever its size, or an oversized one would block all
            // those behind it. With lengths 20000 and 15000 the sum is 20064, then 35128, above
            // 32768, so the second waits for the next batch.
            if (first >= 0 && bytes > kMaxBatchBytes) break;
            last = sqlite3_column_int64(oldest.st, 0);
            if (first < 0) first = last;
        }
        if (first < 0) return {};
        std::string id = RandomId();
        // The range uses the same conditions as the selection above, so it marks just the rows
        // counted there, even if other rows lie between the two numbers.
        Statement assign(db_, "UPDATE events SET batch = ?1 WHERE delivered = 0 AND batch IS NULL AND seq BETWEEN ?2 AND ?3;");
        if (!assign) return {};
        assign.text(1, id);
        sqlite3_bind_int64(assign.st, 2, first);
        sqlite3_bind_int64(assign.st, 3, last);
        // Not written (the lock is elsewhere): nothing goes out until it can be.
        if (sqlite3_step(assign.st) != SQLITE_DONE) return {};
        batch = id;
    }
    // New and repeated batches are both read back by their id, so they are built in the same way.
    Statement select(db_, "SELECT seq, kind, id, fields, time FROM events WHERE batch = ?1 AND delivered = 0 ORDER BY seq;");
    if (!select) return {};
    select.text(1, batch);
    while (sqlite3_step(select.st) == SQLITE_ROW) {
        int64_t seq = sqlite3_column_int64(select.st, 0);
        auto fields = parseJson(select.column(3));
        AnalyticsEvent e{select.column(1), select.column(2), fields.is_object() ? fields : nlohmann::json::object()};
        nlohmann::json j = e.toJson();
        j["seq"] = seq;
        j["time"] = sqlite3_column_double(select.st, 4);
        seqs.push_back(seq);
        events.push_back(std::move(j));
    }
    return seqs.empty() ? std::string() : batch;
}

// Moves events one step onward: memory to table, then table to collector. Without a client or a
// collector it stops after the table. One batch at a time is under way; while inFlight_ is set,
// new events are only stored, and onPosted calls this again.
void SqliteAnalytics::Flush() {
    tryOpen();
    writeWaiting();
    if (!http_ || collector_.empty() || inFlight_ || !db_) return;
    std::vector<int64_t> seqs;
    nlohmann::json events = nlohmann::json::array();
    std::string batch = nextBatch(seqs, events);
    if (batch.empty()) return;
    nlohmann::json body = {{"batch", batch},
                           {"application", source_.application},
                           {"version", source_.version},
                           {"platform", source_.platform},
                           {"installation", source_.installation},
                           {"events", std::move(events)}};
    HttpRequest request;
    request.url = collector_;
    request.method = "POST";
    request.body = body.dump();
    request.contentType = "application/json";
    // A completion can arrive after this back end is gone (a cancelled batch completes on the
    // next poll); the token tells it so.
    std::weak_ptr<int> alive = alive_;
    // The callback has to run after Send has returned: onPosted sets inFlight_ to 0, and this
    // assignment would otherwise set it again and hold back later batches.
    inFlight_ = http_->Send(std::move(request), [this, alive, batch, count = seqs.size()](const HttpResponse& r) {
        if (alive.lock()) onPosted(batch, count, r);
    });
}

void SqliteAnalytics::onPosted(const std::string& batch, size_t count, const HttpResponse& response) {
    // Cleared first, because the Flush at the end sends nothing while it is set.
    inFlight_ = 0;
    if (!response.finished() || response.statusCode < 200 || response.statusCode >= 300) {
        Log::info("analytics: batch of " + std::to_string(count) + " not delivered (" +
                  (response.finished() ? std::to_string(response.statusCode) : response.error) + "); kept for later");
        // No Flush here, so a failing collector is not asked again at once; the batch keeps its id
        // and goes out with the next Flush, for example at the next Record.
        return;
    }
    if (!db_) return;
    // Unmarked (the lock is elsewhere), the batch goes again and the collector drops the copy.
    Statement mark(db_, "UPDATE events SET delivered = 1 WHERE batch = ?1;");
    if (mark) {
        mark.text(1, batch);
        if (sqlite3_step(mark.st) != SQLITE_DONE)
            Log::info(std::string("analytics: delivered batch not marked (") + sqlite3_errmsg(db_) + "); it goes again");
    }
    // What arrived meanwhile goes out now.
    Flush();
}

// Services are looked up once, here, so the HTTP client, host, preferences and clock must be
// provided before this runs; one added later is not noticed. The settings name the application and
// version only where no Host is present.
void installSqliteAnalytics(engine::AppContext& ctx) {
    std::string collector = ctx.settings.getString("analyticsCollector", "");
    Http* http = ctx.services.find<Http>();
    if (!collector.empty() && !http) Log::warning("analytics: no HTTP client; events for " + collector + " stay local");
    AnalyticsSource source;
    source.application = ctx.settings.getString("applicationIdentifier", "com.velmor.nonogram");
    source.version = ctx.settings.getString("version", "1.0.0");
    source.platform = platformKindName(ctx.platform);
    if (auto* host = ctx.services.find<Host>()) {
        source.application = host->applicationIdentifier();
        source.version = host->version();
        source.platform = platformKindName(host->platform());
    }
    if (auto* prefs = ctx.services.find<PreferenceStore>()) source.installation = SqliteAnalytics::InstallationId(*prefs);
    auto analytics = std::make_shared<SqliteAnalytics>(ctx.dataDir / "analytics.sqlite", http, collector, 100,
                                                       std::move(source), ctx.services.find<Clock>());
    // The context shares ownership because the service registry is handed only a bare pointer.
    ctx.own(analytics);
    ctx.services.provide<Analytics>(analytics.get());
    if (auto* snapshot = ctx.services.find<engine::SnapshotRegistry>()) {
        // The snapshot function holds no ownership, so it does not keep the table open; once the
        // object is gone it yields an empty list.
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
