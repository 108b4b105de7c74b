// InstallSqlite.h: start-up's SQLite stores: the preference store (<data>/prefs.sqlite) and
// the analytics table (<data>/analytics.sqlite), which posts batches through the HTTP client
// when "analyticsCollector" names one, so it comes after the HTTP install.
#pragma once

namespace engine {
struct AppContext;
}

namespace platform {

// Provides platform::PreferenceStore; a store that cannot be opened logs an error. Locks the
// data folder for the run: a second instance on it reads the store and writes nothing.
void installSqlitePreferences(engine::AppContext& ctx);
// Provides platform::Analytics and the snapshot's "analytics" member.
void installSqliteAnalytics(engine::AppContext& ctx);

}  // namespace platform
