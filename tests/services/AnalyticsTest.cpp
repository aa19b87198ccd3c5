/*
 * Checks how screen names become analytics events and how the analytics component starts
 * messaging. The event tests write through the component and read the SDK's event file back, one
 * JSON object per line, while the messaging tests raise SDK callbacks by hand and look at the log.
 * Startup is spread over frames, so the component must be stepped before those callbacks mean
 * anything.
 */
#include "tests/services/support/ServiceWorld.h"

#include "ads/AddIds.h"
#include "engine/app/AppInfo.h"
#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "services/analytics/DOAnalytics.h"

#include <fstream>

using sdk::analytics::AnalyticsSdk;
using sdk::analytics::DependencyStatus;

TEST(DOAnalyticsFilter, MakesValidEventNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Everything before the first letter is dropped. After that each space becomes its own
    // underscore, while a run of other unsupported characters becomes a single one: "a  b" gives
    // "a__b" but "x--!!y" gives "x_y". The bytes of "öß" form one such run. A name without letters
    // ends up empty.
    const Case cases[] = {
        {"Level: 12 Start", "Level__12_Start"},
        {"Level: 3 Complete", "Level__3_Complete"},
        {"MainMenu", "MainMenu"},
        {"12 Start", "Start"},
        {". 5 Level-up!", "Level_up_"},
        {"..", ""},
        {"Größe 2", "Gr_e_2"},
        {"a  b", "a__b"},
        {"x--!!y", "x_y"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DOAnalytics::Filter(c.in), c.out) << c.in;
}

namespace {

class EventAnalytics : public servicetest::ServiceWorld {
protected:
    // Opens the file anew on each call, so it returns what has been written up to that moment.
    std::vector<std::string> eventLines() {
        std::ifstream in(analytics->eventFile());
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
};

} // namespace

TEST_F(EventAnalytics, LogScreenLogsTheFilteredNameOnly) {
    auto& a = world->createObject("Analytics").add<DOAnalytics>();
    step();
    a.LogScreen("Level: 12 Start");
    a.LogScreen("..");
    auto lines = eventLines();
    // A name that filters down to nothing is still logged, as an event with an empty name.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "Level__12_Start");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "");
    EXPECT_TRUE(logged("Level__12_Start"));
    EXPECT_FALSE(logged("Level: 12 Start"));
}

TEST_F(EventAnalytics, FirstLiveInstanceWins) {
    auto& first = world->createObject("A").add<DOAnalytics>();
    world->createObject("B").add<DOAnalytics>();
    EXPECT_EQ(DOAnalytics::Instance.getOrNull(), &first);
    world->destroy(first.gameObject());
    step();
    // The second component is still alive but is not promoted when the first goes. The slot stays
    // empty until another instance is created.
    EXPECT_FALSE(DOAnalytics::Instance);
    auto& third = world->createObject("C").add<DOAnalytics>();
    EXPECT_EQ(DOAnalytics::Instance.getOrNull(), &third);
}

TEST_F(EventAnalytics, MessagingIsSubscribedOnceDependenciesAreAvailable) {
    world->createObject("Analytics").add<DOAnalytics>();
    step();
    EXPECT_EQ(analytics->logLevel(), sdk::analytics::LogLevel::Debug);
    step();
    EXPECT_TRUE(analytics->started());
    // The arrival of a token is logged, but its value must not appear in any line.
    analytics->raiseTokenReceived("secret-token-1234");
    analytics->raiseMessageReceived({"sender-42", "m1"});
    EXPECT_TRUE(logged("Received Registration Token"));
    EXPECT_TRUE(logged("Received a new message from: sender-42"));
    for (auto& l : world->log().lines())
        EXPECT_EQ(l.text.find("secret-token-1234"), std::string::npos) << l.text;
}

TEST(EventAnalyticsUnavailable, LogsTheStatusAndLeavesMessagingAlone) {
    engine::World world(std::make_unique<engine::ManualClock>());
    world.log().setEcho(false);
    enginetest::TempDir dir;
    // The dependency status is fixed when the SDK is constructed, so this test builds its own
    // world around an unavailable one.
    auto& sdk = world.addSubsystem(std::make_unique<AnalyticsSdk>(
        dir.path(), world.log(), DependencyStatus::UnavailableMissing));
    world.createObject("Analytics").add<DOAnalytics>();
    world.frame();
    world.frame();
    EXPECT_TRUE(
        world.log().contains("Could not resolve all analytics SDK dependencies: UnavailableMissing",
                             engine::LogLevel::Error));
    EXPECT_FALSE(sdk.started());
    // With the dependencies unresolved no message handler was attached, so raising a message
    // leaves no trace in the log.
    sdk.raiseMessageReceived({"sender", "m"});
    EXPECT_FALSE(world.log().contains("Received a new message from: sender"));
}
