// Json.h: reading JSON that comes from outside the program (packaged files, the store, the
// network). nlohmann's reader does not recurse, but copying, comparing, writing and walking a
// value do, so a text nested a hundred thousand deep would read fine and overflow the stack
// later, at every launch. Such a text is refused where it enters: every reader of outside JSON
// goes through parseJson (or checks jsonDepthWithin first when it wants the reader's errors).
//   nlohmann::json j = platform::parseJson(text);
//   if (j.is_discarded()) ...  // not JSON, or nested deeper than kMaxJsonDepth
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Far deeper than anything the game reads nests (its layouts reach 15), far shallower than
// what a walk over the value could not survive.
inline constexpr int kMaxJsonDepth = 128;

// Whether the arrays and objects of `text` nest no deeper than maxDepth; brackets inside
// strings do not count. A text that is no JSON at all may pass: the reader refuses it then.
bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// Json::parse(text, nullptr, false), with a text nested too deep read as not JSON (discarded).
template <class Json = nlohmann::json>
Json parseJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
    if (!jsonDepthWithin(text, maxDepth)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

}  // namespace platform
