// Messenger.h: the process-wide bus of named messages with zero to three typed arguments.
//
// Listeners are Callback objects (sdk/core/Callback.h); keep the one you add if you will
// remove it, since a callback is identified by its object, not by its code:
//
//   Callback<std::string> onPrepare = [](std::string level) { ... };
//   Messenger::AddListener("game_prepare", onPrepare);
//   Messenger::Broadcast("game_prepare", std::string("12"));   // or Broadcast("game_prepare", "12")
//   Messenger::RemoveListener("game_prepare", onPrepare);
//
// Every name has one signature: the listener's argument types, or the argument types a
// Broadcast call is made with (its declared types, not the run-time types of the values;
// give them explicitly when they differ: Broadcast<AdBase*, AdBase::AdEvent>(...)). Listener
// arguments are plain value types; a text argument is std::string (string literals and
// std::string_view broadcast as std::string). A mismatch throws ListenerException or BroadcastException: a programming
// error. A broadcast calls the listeners the name had when it began, in the order they were
// added. Main loop only; the first use creates the "MessengerHelper" anchor object in
// engine::Scene::current(), which survives scene loads and runs Cleanup when disabled.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "sdk/core/Callback.h"
#include "sdk/core/TypeName.h"

namespace VelmorSDK {

class MessengerHelper;

class Messenger {
public:
    class ListenerException : public std::runtime_error {
    public:
        explicit ListenerException(const std::string& message) : std::runtime_error(message) {}
    };
    class BroadcastException : public std::runtime_error {
    public:
        explicit BroadcastException(const std::string& message) : std::runtime_error(message) {}
    };

    // The signature of a listener or broadcast: the ordered argument types, and a readable
    // name for messages ("Callback<string, int>").
    struct ListenerType {
        std::type_index signature;
        std::string (*name)();
    };

    Messenger() = delete;

    template <class... Args>
    static void AddListener(std::string_view eventType, const Callback<Args...>& handler) {
        static_assert(sizeof...(Args) <= 3, "the bus carries zero to three arguments");
        static_assert((std::is_same_v<Args, Arg<Args>> && ...),
                      "listener arguments must be plain value types (std::string for text, no references)");
        OnListenerAdding(eventType, typeOf<Args...>());
        // An empty callback adds nothing, but its name's entry stays: broadcasting to it or
        // removing from it then fails like any other empty entry.
        if (handler) append(eventType, std::static_pointer_cast<const void>(handler.function()));
    }

    // Removes the last registration of this callback; an unknown name changes nothing.
    template <class... Args>
    static void RemoveListener(std::string_view eventType, const Callback<Args...>& handler) {
        static_assert((std::is_same_v<Args, Arg<Args>> && ...),
                      "listener arguments must be plain value types (std::string for text, no references)");
        if (!OnListenerRemoving(eventType, typeOf<Args...>())) return;
        removeLast(eventType, handler.identity());
        OnListenerRemoved(eventType);
    }

    static void Broadcast(std::string_view eventType) { broadcastAs<>(eventType); }
    template <class T>
    static void Broadcast(std::string_view eventType, T arg1) {
        broadcastAs<Arg<T>>(eventType, Arg<T>(std::move(arg1)));
    }
    template <class T, class U>
    static void Broadcast(std::string_view eventType, T arg1, U arg2) {
        broadcastAs<Arg<T>, Arg<U>>(eventType, Arg<T>(std::move(arg1)), Arg<U>(std::move(arg2)));
    }
    template <class T, class U, class V>
    static void Broadcast(std::string_view eventType, T arg1, U arg2, V arg3) {
        broadcastAs<Arg<T>, Arg<U>, Arg<V>>(eventType, Arg<T>(std::move(arg1)), Arg<U>(std::move(arg2)),
                                            Arg<V>(std::move(arg3)));
    }

    // Names whose listeners survive Cleanup (duplicates allowed).
    static void MarkAsPermanent(std::string_view eventType);
    // Drops every name that is not permanent, with its listeners.
    static void Cleanup();
    // Logs the table: a header line, one line per name, then a line feed.
    static void PrintEventTable();

    // The steps the operations above are made of.
    static void OnListenerAdding(std::string_view eventType, const ListenerType& listenerBeingAdded);
    // False when the name has no entry (the removal then does nothing).
    static bool OnListenerRemoving(std::string_view eventType, const ListenerType& listenerBeingRemoved);
    static void OnListenerRemoved(std::string_view eventType);
    static void OnBroadcasting(std::string_view eventType);
    static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

    // The anchor component; nullptr before the first use or after its object was destroyed.
    static MessengerHelper* messengerHelper();
    // Empties the table and the permanent names (tests start each case from a clean bus).
    static void ResetForTests();

private:
    friend class MessengerHelper;

    // Text in any form travels as std::string.
    template <class T>
    using Arg =
        std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*> ||
                               std::is_same_v<std::decay_t<T>, std::string_view>,
                           std::string, std::remove_cvref_t<T>>;

    template <class... Args>
    static std::string callbackTypeName() {
        std::string out = "Callback";
        if constexpr (sizeof...(Args) > 0) {
            std::vector<std::string> names{argumentTypeNameOf(typeid(Args))...};
            out += '<';
            for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
            out += '>';
        }
        return out;
    }
    template <class... Args>
    static ListenerType typeOf() {
        return {std::type_index(typeid(void(Args...))), &callbackTypeName<Args...>};
    }

    template <class... Args>
    static void broadcastAs(std::string_view eventType, Args... args) {
        OnBroadcasting(eventType);
        std::vector<std::shared_ptr<const void>> listeners;
        if (!snapshot(eventType, typeid(void(Args...)), listeners)) return;
        using Function = typename Callback<Args...>::Function;
        for (const auto& l : listeners) (*static_cast<const Function*>(l.get()))(args...);
    }

    static void start();
    static void append(std::string_view eventType, std::shared_ptr<const void> fn);
    static void removeLast(std::string_view eventType, const void* identity);
    // False when the name has no entry; throws on a signature mismatch or an empty list.
    static bool snapshot(std::string_view eventType, std::type_index signature,
                         std::vector<std::shared_ptr<const void>>& out);
    static void helperGone(MessengerHelper* helper);
};

}  // namespace VelmorSDK
