// Analytics.h: the analytics service the game reports to: progression, design, resource and
// business events and three custom dimensions, all fire-and-forget.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };
enum class ResourceFlow { Source = 1, Sink = 2 };

// One event as the service received it: kind "progression" | "design" | "resource" |
// "business" | "dimension", its id, and the kind's other fields.
struct AnalyticsEvent {
    std::string kind;
    std::string id;
    nlohmann::json fields = nlohmann::json::object();

    nlohmann::json toJson() const;
};

class Analytics {
public:
    virtual ~Analytics() = default;

    void ProgressionEvent(ProgressionStatus status, const std::string& progressionId);
    void DesignEvent(const std::string& eventId);
    void DesignEvent(const std::string& eventId, float value);
    void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId);
    void BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                       const std::string& itemId, const std::string& cartType);
    // index 1 to 3.
    void SetCustomDimension(int index, const std::string& value);

    // Every event of this run, in order.
    const std::vector<AnalyticsEvent>& events() const { return events_; }

protected:
    // Where a back end keeps or sends the event (after it joined events()).
    virtual void Record(const AnalyticsEvent& event) = 0;

private:
    void add(AnalyticsEvent event);
    std::vector<AnalyticsEvent> events_;
};

// Keeps the events in memory only (tests, and runs without a local database).
class RecordingAnalytics : public Analytics {
protected:
    void Record(const AnalyticsEvent&) override {}
};

}  // namespace platform
