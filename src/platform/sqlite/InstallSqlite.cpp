// InstallSqlite.cpp: the preference store's install (the analytics one lives beside its class).
#include "platform/sqlite/InstallSqlite.h"

#include <memory>

#include "engine/AppContext.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace platform {

void installSqlitePreferences(engine::AppContext& c) {
    auto store = std::make_shared<SqlitePreferenceStore>(c.dataDir / "prefs.sqlite");
    c.own(store);
    c.services.provide<PreferenceStore>(store.get());
}

}  // namespace platform
