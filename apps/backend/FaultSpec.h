// FaultSpec.h: one --fault option of the backend: how to misbehave, and for which paths.
//   status:CODE   answer CODE (304 without a body)
//   delay:MS      wait MS milliseconds (at most 60000), then answer normally
//   drop          close the connection without a byte of answer
//   truncate      announce the whole body, send half of it, close
//   garbage       200 with bytes that are neither JSON nor CSV
//   endless       200 with a body that never ends (stops after 60 s or 1 GiB)
// Each may end in @PREFIX to apply only to paths starting with PREFIX ("drop@/watch").
#pragma once

#include <optional>
#include <string>

namespace backend {

struct FaultSpec {
    enum class Mode { Status, Delay, Drop, Truncate, Garbage, Endless };
    Mode mode = Mode::Status;
    int argument = 0;        // status code or milliseconds
    std::string pathPrefix;  // empty: every path

    bool appliesTo(const std::string& path) const { return path.rfind(pathPrefix, 0) == 0; }
    // nullopt with `error` set for a spec it cannot read.
    static std::optional<FaultSpec> Parse(const std::string& text, std::string* error);
};

}  // namespace backend
