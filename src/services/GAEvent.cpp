// GAEvent.cpp: the formatting rules over the scene's analytics service.
#include "services/GAEvent.h"

#include <charconv>
#include <cstdlib>
#include <initializer_list>

#include "engine/Scene.h"
#include "platform/Analytics.h"
#include "platform/Log.h"

namespace VelmorGame {

namespace {

// Turns game happenings into analytics calls: ids are built from a level number or by filling
// numbered placeholders, then passed to the service of the current scene. That service is looked
// up anew for each event, so nothing is cached across scene changes, and an event sent without a
// scene or service is dropped silently. Level texts must parse as whole integers before they reach
// an id.
platform::Analytics* service() {
    engine::Scene* scene = engine::Scene::current();
    return scene ? scene->services().find<platform::Analytics>() : nullptr;
}

// The whole text has to be consumed: "12a" stops at the letter and fails, as do an empty text, a
// leading space or plus sign, and a number too large for int.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "{0}", "{1}", ... replaced by the values in one pass, so a value that itself holds a
// placeholder is sent as it is.
std::string fill(const std::string& key, std::initializer_list<std::string> values) {
    std::string out;
    for (size_t at = 0; at < key.size();) {
        // Only one-digit placeholders with a matching value are replaced. With one value,
        // "Level_{0}:{1}" and "7" give "Level_7:{1}"; the rest is copied character by character.
        if (key[at] == '{' && at + 2 < key.size() && key[at + 2] == '}' && key[at + 1] >= '0' &&
            static_cast<size_t>(key[at + 1] - '0') < values.size()) {
            out += *(values.begin() + (key[at + 1] - '0'));
            at += 3;
        } else {
            out += key[at++];
        }
    }
    return out;
}

// At least five digits after the sign, as the "00000" number format writes them.
std::string fiveDigits(int v) {
    // Widened before abs, because the smallest int has no positive counterpart in int. 7 becomes
    // "00007" and -7 becomes "-00007".
    std::string digits = std::to_string(std::abs(static_cast<long long>(v)));
    std::string out = v < 0 ? "-" : "";
    if (digits.size() < 5) out.append(5 - digits.size(), '0');
    out += digits;
    return out;
}

}  // namespace

// N = 2 with level "37" gives "L200037". An empty result tells SendProgression to send nothing.
std::string GAEvent::ProgressionId(int N, const std::string& level) {
    if (N > 5 || level.empty() || level.size() > 3) return {};
    int value = 0;
    if (!parseInt(level, value)) return {};
    std::string id = "L";
    id += std::to_string(N);
    id += fiveDigits(value);
    return id;
}

void GAEvent::SendProgression(int status, int N, const std::string& level) {
    std::string id = ProgressionId(N, level);
    // Checked before the status, so a level that yields no id is skipped without an error in the
    // log.
    if (id.empty()) return;
    if (status < levelStart || status > levelFail) {
        platform::Log::error("GAEvent: progression status " + std::to_string(status) + " is not 1, 2 or 3");
        return;
    }
    if (auto* a = service()) a->ProgressionEvent(static_cast<platform::ProgressionStatus>(status), id);
}

void GAEvent::SendProgression(int, int) {}

void GAEvent::SendSimple(const std::string& key) {
    if (auto* a = service()) a->DesignEvent(key);
}

void GAEvent::SendCustom(const std::string& key, float value) {
    if (auto* a = service()) a->DesignEvent(key, value);
}

std::string GAEvent::CurrentLevelText() { return levelText ? levelText() : std::string(); }

void GAEvent::SendCustom(const std::string& key) {
    std::string level = CurrentLevelText();
    int value = 0;
    if (level.empty() || !parseInt(level, value)) return;
    // The parsed number is written back rather than the text, so a level of "007" is sent as "7".
    if (auto* a = service()) a->DesignEvent(fill(key, {std::to_string(value)}));
}

void GAEvent::SendFlow(const std::string& key, const std::string& first, const std::string& second,
                       const std::string& third) {
    std::string id = fill(key, {first, second, third});
    if (auto* a = service()) a->DesignEvent(id);
}

void GAEvent::SetTag(int index, const std::string& tag) {
    // Any index other than 1 or 2 lands in dimension 3.
    if (auto* a = service()) a->SetCustomDimension(index == 1 ? 1 : index == 2 ? 2 : 3, tag);
}

void GAEvent::GetResource(const std::string& currency, int amount, const std::string& itemType,
                          const std::string& itemId) {
    // The amount goes out as given; Source here and Sink in CostResource carry the direction, not
    // the sign.
    if (auto* a = service())
        a->ResourceEvent(platform::ResourceFlow::Source, currency, static_cast<float>(amount), itemType, itemId);
}

void GAEvent::CostResource(const std::string& currency, int amount, const std::string& itemType,
                           const std::string& itemId) {
    if (auto* a = service())
        a->ResourceEvent(platform::ResourceFlow::Sink, currency, static_cast<float>(amount), itemType, itemId);
}

void GAEvent::SendPurchase(float amount, const std::string& productName, const std::string& itemId,
                           const std::string& itemType) {
    // In single precision, as the amount arrives: 0.99f * 100 is 99, where double gives 98.99...
    float cents = amount * 100.0f;
    if (auto* a = service()) a->BusinessEvent("USD", static_cast<int>(cents), itemId, productName, itemType);
}

}  // namespace VelmorGame
