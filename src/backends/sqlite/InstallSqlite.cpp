// InstallSqlite.cpp: the preference store's install (the analytics one lives beside its class).
#include "backends/sqlite/InstallSqlite.h"

#include <memory>

#include "engine/AppContext.h"
#include "platform/Clock.h"
#include "platform/DataFolderLock.h"
#include "platform/Log.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

namespace platform {

void installSqlitePreferences(engine::AppContext& c) {
    // Two instances on one folder would each write their whole record over the other's: the
    // first owns it, a later one reads the progress and keeps its own changes in memory. The
    // lock is owned first so that it outlives the store's last save.
    auto lock = std::make_shared<DataFolderLock>(c.dataDir);
    c.own(lock);
    SqlitePreferenceStore::Options options;
    if (lock->takenByAnother()) {
        options.anotherInstance = true;
        Log::error("data folder " + c.dataDir.string() +
                   " is in use by another instance of the game; this one reads it and saves nothing");
    }
    // Retries of a store that cannot be written follow the run's clock (virtual when headless).
    if (auto* clock = c.services.find<Clock>()) options.now = [clock] { return clock->realtimeSinceStartup(); };
    auto store = std::make_shared<SqlitePreferenceStore>(c.dataDir / "prefs.sqlite", options);
    c.own(store);
    c.services.provide<PreferenceStore>(store.get());
}

}  // namespace platform
