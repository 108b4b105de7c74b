// ServicesTest.cpp: a service that start-up did not provide is a wiring mistake that names
// itself, in every build; find stays quiet for the optional ones.
#include <gtest/gtest.h>

#include <string>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/sim/SimClock.h"

namespace {

std::string missingMessage(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const engine::MissingService& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(Services, GetAndRequireNameTheMissingTypeWhileFindAnswersNull) {
    platform::SimClock clock;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    EXPECT_EQ(&services.get<platform::Clock>(), &clock);
    EXPECT_EQ(services.find<platform::Http>(), nullptr);
    EXPECT_EQ(missingMessage([&] { services.get<platform::Http>(); }), "service not provided: platform.Http");
    EXPECT_EQ(missingMessage([&] { services.require<platform::Clock, platform::Http>(); }),
              "service not provided: platform.Http");
    // Providing null takes a service away again.
    services.provide<platform::Clock>(nullptr);
    EXPECT_EQ(missingMessage([&] { services.get<platform::Clock>(); }), "service not provided: platform.Clock");
}

TEST(Services, ASceneWithoutAClockIsRefusedAtCreation) {
    engine::Services services;
    EXPECT_EQ(missingMessage([&] { engine::Scene scene(services); }), "service not provided: platform.Clock");
}

}  // namespace
