// FaultSpec.cpp: reading --fault options.
#include "FaultSpec.h"

#include <charconv>

namespace backend {

// Turns a text such as "delay:500@/watch" into a FaultSpec, here mode delay, argument 500 and
// prefix /watch. The prefix is cut off at the first "@" before the rest is split at ":", so a
// colon inside a path is not taken for the argument's.
std::optional<FaultSpec> FaultSpec::Parse(const std::string& text, std::string* error) {
    FaultSpec f;
    std::string body = text;
    if (auto at = body.find('@'); at != std::string::npos) {
        f.pathPrefix = body.substr(at + 1);
        body = body.substr(0, at);
    }
    std::string mode = body, arg;
    if (auto colon = body.find(':'); colon != std::string::npos) {
        mode = body.substr(0, colon);
        arg = body.substr(colon + 1);
    }
    // from_chars has to consume the whole argument, so "5x", " 5" and an empty one fail.
    // f.argument changes only on success.
    auto number = [&](int lo, int hi) -> bool {
        int v = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
        if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size() || v < lo || v > hi) return false;
        f.argument = v;
        return true;
    };
    bool ok = true;
    if (mode == "status") {
        f.mode = Mode::Status;
        ok = number(100, 599);
    } else if (mode == "delay") {
        f.mode = Mode::Delay;
        ok = number(0, 60000);
    } else if (mode == "drop" || mode == "truncate" || mode == "garbage" || mode == "endless") {
        f.mode = mode == "drop"       ? Mode::Drop
                 : mode == "truncate" ? Mode::Truncate
                 : mode == "garbage"  ? Mode::Garbage
                                      : Mode::Endless;
        // These modes take no value: "drop:5" is refused, while "drop:" still passes.
        ok = arg.empty();
    } else {
        ok = false;
    }
    if (!ok) {
        if (error)
            *error = "bad --fault '" + text +
                     "' (status:CODE, delay:MS, drop, truncate, garbage, endless, optionally @PATH)";
        return std::nullopt;
    }
    return f;
}

}  // namespace backend
