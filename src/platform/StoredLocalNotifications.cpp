// StoredLocalNotifications.cpp: the pending list as JSON in the preference store.
#include "platform/StoredLocalNotifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/Log.h"

namespace platform {

namespace {

// Keeps the pending notifications as one JSON array under a single preference key. Each operation
// loads the list afresh, and a change writes the whole list back and commits it, so no copy in
// memory can go stale. Schedule offers a notification to the hand-off and records the answer in
// handedOff; Poll later uses that flag to choose between showing a due entry and just removing it.
nlohmann::json toJson(const LocalNotification& n) {
    return {{"id", n.id},
            {"title", n.title},
            {"text", n.text},
            {"fireAt", n.fireAtUtc},
            {"userData", n.userData},
            {"profile", n.profile},
            {"badge", n.badgeNumber},
            {"buttons", n.buttons},
            {"handedOff", n.handedOff}};
}

// The id and fire time are required: at() throws without them, and load drops that entry. The
// other fields fall back to defaults when absent, but a value of the wrong type throws as well.
LocalNotification fromJson(const nlohmann::json& j) {
    LocalNotification n;
    n.id = j.at("id").get<int>();
    n.title = j.value("title", "");
    n.text = j.value("text", "");
    n.fireAtUtc = j.at("fireAt").get<double>();
    n.userData = j.value("userData", "");
    n.profile = j.value("profile", "");
    n.badgeNumber = j.value("badge", -1);
    n.buttons = j.value("buttons", std::vector<std::string>{});
    n.handedOff = j.value("handedOff", false);
    return n;
}

}  // namespace

StoredLocalNotifications::StoredLocalNotifications(PreferenceStore& store, const Clock& clock, Deliverer deliver)
    : store_(store), clock_(clock), deliver_(std::move(deliver)) {}

void StoredLocalNotifications::Initialize(bool handleReceived, int /*startId*/, bool /*incrementalId*/) {
    // Every notification here is scheduled under its own id, so the numbering is not needed.
    handleReceived_ = handleReceived;
}

void StoredLocalNotifications::Schedule(const LocalNotification& notification, double secondsFromNow) {
    auto list = load();
    // Scheduling an id again replaces its earlier entry.
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& n) { return n.id == notification.id; }), list.end());
    LocalNotification n = notification;
    // The due time is stored as an absolute time, so it still holds after a restart: 60 seconds
    // from 1000 is kept as 1060.
    n.fireAtUtc = clock_.utcNow() + secondsFromNow;
    // With no hand-off, or one that declines, the flag is false and Poll shows the notification
    // itself.
    n.handedOff = handoff_.schedule && handoff_.schedule(n, secondsFromNow);
    list.push_back(n);
    store(list);
}

void StoredLocalNotifications::Cancel(int id) {
    auto list = load();
    // Passed on before the list is searched, so the hand-off hears of an id even when it is no
    // longer in the list.
    if (handoff_.cancel) handoff_.cancel(id);
    auto end = std::remove_if(list.begin(), list.end(), [&](auto& n) { return n.id == id; });
    // An unknown id causes no write and no commit.
    if (end == list.end()) return;
    list.erase(end, list.end());
    store(list);
}

void StoredLocalNotifications::CancelAll() {
    if (handoff_.cancelAll) handoff_.cancelAll();
    if (!store_.HasKey(kStoreKey)) return;
    // Leaves an empty array under the key rather than deleting it.
    store({});
}

std::vector<LocalNotification> StoredLocalNotifications::Pending() const {
    auto list = load();
    // Entries due at the same moment keep their stored order.
    std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.fireAtUtc < b.fireAtUtc; });
    return list;
}

int StoredLocalNotifications::Poll() {
    auto list = load();
    if (handoff_.refused) {
        bool changed = false;
        // Refusals are taken in before the due entries are picked, so one that is refused and
        // already due is shown by this same call.
        for (int id : handoff_.refused())
            for (auto& n : list)
                if (n.id == id && n.handedOff) n.handedOff = false, changed = true;
        if (changed) store(list);
    }
    double now = clock_.utcNow();
    std::vector<LocalNotification> due;
    std::vector<LocalNotification> later;
    // An entry due exactly now counts as due.
    for (auto& n : list) (n.fireAtUtc <= now ? due : later).push_back(n);
    if (due.empty()) return 0;
    // Stored before showing, so a notification is never shown twice.
    store(later);
    for (auto& n : due) {
        if (n.handedOff) continue;  // the system has shown it
        // A failure is only logged: the entry has already left the store, so it is not tried
        // again, and it still joins delivered_.
        if (deliver_ && !deliver_(n)) Log::error("notification " + std::to_string(n.id) + " could not be shown");
        delivered_.push_back(n);
    }
    // Handed-off entries are counted too, though they were not shown here.
    return static_cast<int>(due.size());
}

std::vector<LocalNotification> StoredLocalNotifications::load() const {
    std::vector<LocalNotification> out;
    std::string text = store_.GetString(kStoreKey, "");
    if (text.empty()) return out;
    auto parsed = parseJson(text);
    // The unusable text stays in the store until the next change overwrites it.
    if (!parsed.is_array()) {
        Log::error(std::string("stored notifications under '") + kStoreKey + "' are not a list; ignored");
        return out;
    }
    for (auto& j : parsed) {
        try {
            out.push_back(fromJson(j));
        } catch (const nlohmann::json::exception&) {
            Log::error("a stored notification is unreadable; dropped");
        }
    }
    return out;
}

void StoredLocalNotifications::store(const std::vector<LocalNotification>& list) {
    nlohmann::json arr = nlohmann::json::array();
    for (auto& n : list) arr.push_back(toJson(n));
    store_.SetString(kStoreKey, arr.dump());
    store_.Save();
}

}  // namespace platform
