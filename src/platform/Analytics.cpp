// Analytics.cpp: the event shapes shared by every analytics back end.
#include "platform/Analytics.h"

namespace platform {

// Turns each typed analytics call into one AnalyticsEvent of kind, id and extra fields. The public
// methods build the event and pass it to add, which stores it and then hands it to the back end's
// Record. Here the kind and id are written after the copied fields, so they win over fields of the
// same name.
nlohmann::json AnalyticsEvent::toJson() const {
    nlohmann::json j = fields;
    j["kind"] = kind;
    j["id"] = id;
    return j;
}

void Analytics::add(AnalyticsEvent event) {
    events_.push_back(std::move(event));
    // Passes the stored element, because the parameter has just been moved from.
    Record(events_.back());
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& progressionId) {
    // Any status other than Start or Complete is reported as "Fail".
    const char* name = status == ProgressionStatus::Start      ? "Start"
                       : status == ProgressionStatus::Complete ? "Complete"
                                                               : "Fail";
    add({"progression", progressionId, {{"status", name}}});
}

void Analytics::DesignEvent(const std::string& eventId) { add({"design", eventId, nlohmann::json::object()}); }

void Analytics::DesignEvent(const std::string& eventId, float value) { add({"design", eventId, {{"value", value}}}); }

void Analytics::ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                              const std::string& itemId) {
    // The item serves as the event's id; the currency and item type travel as fields.
    add({"resource",
         itemId,
         {{"flow", flow == ResourceFlow::Source ? "source" : "sink"},
          {"currency", currency},
          {"amount", amount},
          {"itemType", itemType}}});
}

void Analytics::BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                              const std::string& itemId, const std::string& cartType) {
    add({"business",
         itemId,
         {{"currency", currency}, {"amount", amountCents}, {"itemType", itemType}, {"cartType", cartType}}});
}

void Analytics::SetCustomDimension(int index, const std::string& value) {
    // The dimension's index becomes the id as text, so index 2 is stored as "2".
    add({"dimension", std::to_string(index), {{"value", value}}});
}

}  // namespace platform
