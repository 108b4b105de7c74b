// Callback.h: a callable with identity, the listener type of the message bus and of dialogs.
// Copies of one Callback are the same callback (they compare equal), so a listener can be
// removed by passing the object that was added; two Callbacks made from the same lambda
// separately are different callbacks. An empty Callback is "none".
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace VelmorSDK {

template <class... Args>
class Callback {
public:
    using Function = std::function<void(Args...)>;

    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class F>
    requires(std::invocable<F&, Args...> && !std::same_as<std::remove_cvref_t<F>, Callback>) Callback(F f)
        : fn_(std::make_shared<const Function>(std::move(f))) {}

    explicit operator bool() const { return fn_ != nullptr; }
    // Calling an empty Callback is a programming error (std::bad_function_call).
    void operator()(Args... args) const {
        if (!fn_) throw std::bad_function_call();
        (*fn_)(std::forward<Args>(args)...);
    }

    bool operator==(const Callback& other) const { return fn_ == other.fn_; }
    // Identity shared by every copy; the bus stores callbacks by it.
    const void* identity() const { return fn_.get(); }
    const std::shared_ptr<const Function>& function() const { return fn_; }

private:
    std::shared_ptr<const Function> fn_;
};

}  // namespace VelmorSDK

// The game's callback type: the same class, without the SDK prefix.
template <class... Args>
using Callback = VelmorSDK::Callback<Args...>;
