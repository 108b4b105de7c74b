// Messenger.cpp: the bus's table, its signature checks and its anchor object.
#include "sdk/core/Messenger.h"

#include <algorithm>
#include <map>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "sdk/core/MessengerHelper.h"

namespace VelmorSDK {
namespace {

// One name's listeners, in the order they were added. The pointers have lost their type, so the
// signature kept beside them is what makes the cast back to a function in broadcastAs valid; every
// listener in the list must share it.
struct Entry {
    Messenger::ListenerType type;
    std::vector<std::shared_ptr<const void>> listeners;
};

struct BusState {
    MessengerHelper* messengerHelper = nullptr;
    // std::less<> lets find take a string_view without building a std::string first.
    std::map<std::string, Entry, std::less<>> eventTable;
    std::vector<std::string> permanentMessages;
};

BusState& bus() {
    // Built on first use, so the table exists however early the bus is called.
    static BusState s;
    return s;
}

std::string inconsistent(const char* verb, std::string_view eventType, const Entry& entry,
                         const Messenger::ListenerType& offered) {
    return std::string("Attempting to ") + verb + " listener with inconsistent signature for event type " +
           std::string(eventType) + ". Current listeners have type " + entry.type.name() + " and listener being " +
           (verb[0] == 'a' ? "added" : "removed") + " has type " + offered.name();
}

}  // namespace

// Does nothing while an anchor exists. Once helperGone has cleared the pointer, the next operation
// that calls this makes a new one.
void Messenger::start() {
    auto& s = bus();
    if (s.messengerHelper) return;
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return;  // no scene yet: the anchor comes with the first use that has one
    engine::GameObject* anchor = scene->CreateObject("MessengerHelper");
    s.messengerHelper = anchor->AddComponent<MessengerHelper>();
}

MessengerHelper* Messenger::messengerHelper() { return bus().messengerHelper; }

void Messenger::helperGone(MessengerHelper* helper) {
    // The comparison keeps a helper that goes late from clearing the pointer to its successor.
    if (bus().messengerHelper == helper) bus().messengerHelper = nullptr;
}

// Must run before append, which relies on the entry made here. A mismatch throws before anything
// is appended, so the existing list is unchanged.
void Messenger::OnListenerAdding(std::string_view eventType, const ListenerType& listenerBeingAdded) {
    start();
    auto& table = bus().eventTable;
    auto it = table.find(eventType);
    if (it == table.end()) it = table.emplace(std::string(eventType), Entry{listenerBeingAdded, {}}).first;
    Entry& entry = it->second;
    // An empty list binds no one to its signature: a name left by an empty Callback<int> can still
    // take a Callback<std::string>, and the entry changes type.
    if (entry.listeners.empty()) {
        entry.type = listenerBeingAdded;
        return;
    }
    if (entry.type.signature != listenerBeingAdded.signature)
        throw ListenerException(inconsistent("add", eventType, entry, listenerBeingAdded));
}

void Messenger::append(std::string_view eventType, std::shared_ptr<const void> fn) {
    auto it = bus().eventTable.find(eventType);
    if (it != bus().eventTable.end()) it->second.listeners.push_back(std::move(fn));
}

// Checks only; RemoveListener goes on to removeLast and OnListenerRemoved when this returns true.
bool Messenger::OnListenerRemoving(std::string_view eventType, const ListenerType& listenerBeingRemoved) {
    start();
    auto& table = bus().eventTable;
    auto it = table.find(eventType);
    if (it == table.end()) return false;
    const Entry& entry = it->second;
    if (entry.listeners.empty())
        throw ListenerException("Attempting to remove listener with for event type \"" + std::string(eventType) +
                                "\" but current listener is null.");
    if (entry.type.signature != listenerBeingRemoved.signature)
        throw ListenerException(inconsistent("remove", eventType, entry, listenerBeingRemoved));
    return true;
}

void Messenger::removeLast(std::string_view eventType, const void* identity) {
    auto it = bus().eventTable.find(eventType);
    // An empty callback has a null identity and so removes nothing, though the signature check has
    // already run.
    if (it == bus().eventTable.end() || !identity) return;
    auto& list = it->second.listeners;
    auto last = std::find_if(list.rbegin(), list.rend(), [identity](const auto& l) { return l.get() == identity; });
    // A reverse iterator's base() is one past its element, hence the std::next. In [A, B, A],
    // removing A finds index 2 with base() at 3; after the step, base() is 2 and the later A is
    // erased.
    if (last != list.rend()) list.erase(std::next(last).base());
}

// Dropping the emptied entry makes later broadcasts and removals of that name do nothing instead
// of throwing, and frees the name for another signature.
void Messenger::OnListenerRemoved(std::string_view eventType) {
    auto& table = bus().eventTable;
    auto it = table.find(eventType);
    if (it != table.end() && it->second.listeners.empty()) table.erase(it);
}

// Runs before the table is looked up, so a broadcast with no listeners notes activity as well.
void Messenger::OnBroadcasting(std::string_view /*eventType*/) {
    // Listeners often only set what an Update reads later: the loop must come round again.
    if (engine::Scene* scene = engine::Scene::current()) scene->noteActivity();
}

Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(std::string_view eventType) {
    return BroadcastException("Broadcasting message \"" + std::string(eventType) +
                              "\" but listeners have a different signature than the broadcaster.");
}

bool Messenger::snapshot(std::string_view eventType, std::type_index signature,
                         std::vector<std::shared_ptr<const void>>& out) {
    start();
    auto& table = bus().eventTable;
    auto it = table.find(eventType);
    if (it == table.end()) return false;
    const Entry& entry = it->second;
    // An entry with no listeners throws the same exception as a wrong signature; only a name
    // without an entry is passed over quietly.
    if (entry.listeners.empty() || entry.type.signature != signature)
        throw CreateBroadcastSignatureException(eventType);
    // A copy: listeners added or removed during this broadcast count from the next one.
    out = entry.listeners;
    return true;
}

// Marks the name, not its present listeners, so it may be called before any are added.
void Messenger::MarkAsPermanent(std::string_view eventType) {
    start();
    bus().permanentMessages.emplace_back(eventType);
}

void Messenger::Cleanup() {
    auto& s = bus();
    // Names are gathered first because erasing the current entry inside the range loop would
    // invalidate its iterator.
    std::vector<std::string> doomed;
    for (const auto& [name, entry] : s.eventTable)
        if (std::find(s.permanentMessages.begin(), s.permanentMessages.end(), name) == s.permanentMessages.end())
            doomed.push_back(name);
    for (const auto& name : doomed) s.eventTable.erase(name);
}

void Messenger::PrintEventTable() {
    start();
    platform::Log::info("\t\t\t=== MESSENGER PrintEventTable ===");
    // Names come out in sorted order, and an entry without listeners shows as x0.
    for (const auto& [name, entry] : bus().eventTable)
        platform::Log::info("\t\t\t" + name + "\t\t" + entry.type.name() + " x" +
                            std::to_string(entry.listeners.size()));
    platform::Log::info("\n");
}

// The anchor pointer is kept, so an existing helper goes on serving the emptied bus.
void Messenger::ResetForTests() {
    bus().eventTable.clear();
    bus().permanentMessages.clear();
}

}  // namespace VelmorSDK
