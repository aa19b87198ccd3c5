/*
 * Sends screen and event hits to the local collector and checks the query strings it received. The
 * generic sender keeps the property identifier and version it was given, while the platform
 * senders may swap their identifier for a placeholder three seconds after starting, depending on
 * the "AmazonAds" setting. The server keeps hits for the whole test, so a test that loops counts
 * from the number already there. Hits travel asynchronously and have to be waited for before they
 * are read.
 */
#include "tests/services/support/ServiceWorld.h"

#include "ads/AddIds.h"
#include "engine/app/AppInfo.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/store/Store.h"
#include "services/analytics/GoogleAnalytics.h"
#include "services/analytics/GoogleAnalytics_Amazon.h"
#include "services/analytics/GoogleAnalytics_Android.h"
#include "services/analytics/GoogleAnalytics_iOS.h"

#include <algorithm>

using devserver::Fault;

namespace {

class WebAnalytics : public servicetest::ServiceWorld {
protected:
    // Cuts out the value between "&tid=", five characters long, and the next "&": "&tid=X&aid=Y"
    // gives "X". The query must contain "&tid="; if it is the last parameter, the value runs to
    // the end.
    std::string tidOf(const std::string& query) {
        auto at = query.find("&tid=") + 5;
        return query.substr(at, query.find('&', at) - at);
    }
    // Returns everything received so far, not just `count` hits, and returns fewer if the wait
    // runs out, so callers check the size before indexing.
    std::vector<std::string> hits(size_t count) {
        runUntil([&] { return server->hits().size() >= count; });
        return server->hits();
    }
};

} // namespace

TEST_F(WebAnalytics, ScreenAndEventHitsHaveTheExactQuery) {
    auto& ga = world->createObject("GA").add<GoogleAnalytics>();
    step();
    ga.LogScreen("Main Menu");
    // Covers a space, an ampersand that would otherwise split the query, and letters outside
    // ASCII, which are escaped byte by byte from UTF-8: "ö" becomes %C3%B6.
    ga.LogEvent("Ads & more", "Größe");
    auto got = hits(2);
    ASSERT_EQ(got.size(), 2u);
    // The two hits travel at once and may arrive either way round; "appview" sorts first.
    std::sort(got.begin(), got.end());
    const std::string common = "&sr=1080x1920&an=" + AddIds::AppName +
                               "&a=448166238&tid=" + AddIds::propertyID +
                               "&aid=" + AddIds::Package + "&cid=" + app->deviceId() +
                               "&_u=.sB&av=" + std::to_string(AddIds::Bundle);
    EXPECT_EQ(got[0], "v=1&ul=en-us&t=appview" + common + "&_v=ma1b3&cd=Main%20Menu&qt=2500&z=185");
    EXPECT_EQ(got[1], "v=1&ul=en-us&t=event" + common +
                          "&_v=ma1b3&ec=Ads%20%26%20more&ea=Gr%C3%B6%C3%9Fe&qt=2500&z=185");
}

TEST_F(WebAnalytics, AmazonAdsKeepsTheSceneIdentityOfTheGenericSender) {
    store->setInt("AmazonAds", 1);
    auto& ga = world->createObject("GA").add<GoogleAnalytics>();
    // Set before the first step, as values from a scene would be, so that start-up has the chance
    // to overwrite them. Only the bundle identifier is filled in from AddIds.
    ga.propertyID = "SC-000000001-01";
    ga.appVersion = "scene";
    step();
    EXPECT_EQ(ga.propertyID, "SC-000000001-01");
    EXPECT_EQ(ga.appVersion, "scene");
    EXPECT_EQ(ga.bundleID, AddIds::Package);
}

TEST_F(WebAnalytics, PlatformSendersSettleTheirIdentifierAfterThreeSeconds) {
    struct Case {
        const char* name;
        int amazonAds;
        std::function<WebAnalyticsSender&(engine::GameObject&)> add;
        // Whether the identifier gives way to the placeholder. The setting works in opposite
        // directions: 1 replaces it on Android, 0 replaces it on Amazon.
        bool placeholderLater;
    };
    const Case cases[] = {
        {"Android, AmazonAds 1", 1,
         [](auto& g) -> WebAnalyticsSender& { return g.template add<GoogleAnalytics_Android>(); },
         true},
        {"Android, AmazonAds 0", 0,
         [](auto& g) -> WebAnalyticsSender& { return g.template add<GoogleAnalytics_Android>(); },
         false},
        {"Amazon, AmazonAds 0", 0,
         [](auto& g) -> WebAnalyticsSender& { return g.template add<GoogleAnalytics_Amazon>(); },
         true},
        {"Amazon, AmazonAds 1", 1,
         [](auto& g) -> WebAnalyticsSender& { return g.template add<GoogleAnalytics_Amazon>(); },
         false},
        {"iOS", 0,
         [](auto& g) -> WebAnalyticsSender& { return g.template add<GoogleAnalytics_iOS>(); },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        store->setInt("AmazonAds", k.amazonAds);
        auto& g = world->createObject("Sender");
        WebAnalyticsSender& s = k.add(g);
        // Read before the first step, while the sender still holds the identifier it was built
        // with.
        const std::string configured = s.propertyID;
        EXPECT_EQ(configured.size(), 13u);
        size_t before = server->hits().size();
        step();
        s.LogScreen("early");
        // 2.9 s is just short of the change and the 0.2 s below passes it. The pauses also let
        // each hit arrive before the next is sent, so the hits can be told apart by position.
        runFor(2.9);
        s.LogScreen("still early");
        runFor(0.2);
        s.LogScreen("late");
        auto got = hits(before + 3);
        ASSERT_EQ(got.size(), before + 3);
        EXPECT_EQ(tidOf(got[before]), configured);
        EXPECT_EQ(tidOf(got[before + 1]), configured);
        EXPECT_EQ(tidOf(got[before + 2]),
                  k.placeholderLater ? WebAnalyticsSender::kPlaceholderId : configured);
        world->destroy(g);
        step();
    }
}

TEST_F(WebAnalytics, PausedGameHoldsTheSettingsStep) {
    store->setInt("AmazonAds", 1);
    auto& s = world->createObject("Sender").add<GoogleAnalytics_Android>();
    std::string configured = s.propertyID;
    step();
    world->time().timeScale = 0;
    // Ten seconds of frames at time scale 0 do not count towards the three-second wait, which runs
    // on scaled time; once resumed, it still needs its full length.
    runFor(10);
    EXPECT_EQ(s.propertyID, configured);
    world->time().timeScale = 1;
    runFor(3.1);
    EXPECT_EQ(s.propertyID, WebAnalyticsSender::kPlaceholderId);
}

TEST_F(WebAnalytics, EachClassKeepsItsOwnFirstInstance) {
    auto& g = world->createObject("Senders");
    auto& generic = g.add<GoogleAnalytics>();
    auto& android = g.add<GoogleAnalytics_Android>();
    // A second sender of the same class must not displace the first, and the iOS slot stays empty
    // because each class has its own.
    g.add<GoogleAnalytics_Android>();
    EXPECT_EQ(GoogleAnalytics::Instance.getOrNull(), &generic);
    EXPECT_EQ(GoogleAnalytics_Android::Instance.getOrNull(), &android);
    EXPECT_FALSE(GoogleAnalytics_iOS::Instance);
}

TEST_F(WebAnalytics, SilentCollectorCostsNothingButTheHit) {
    // Copies the current settings and changes only the timeout, so the hanging request is given up
    // after 300 ms instead of the fixture's 2000.
    http->setSettings([&] {
        auto s = http->settings();
        s.totalTimeoutMs = 300;
        return s;
    }());
    server->fail("/collect", Fault::Hang);
    auto& ga = world->createObject("GA").add<GoogleAnalytics>();
    step();
    int64_t frame0 = world->time().frameCount;
    ga.LogScreen("lost");
    EXPECT_EQ(http->inFlight(), 1u);
    runUntil([&] { return http->inFlight() == 0; });
    // Frames must keep passing while the hit hangs; a send that blocked the game would leave this
    // count near zero.
    EXPECT_GT(world->time().frameCount - frame0, 5);
    EXPECT_FALSE(world->log().contains("Exception"));
    server->fail("/collect", Fault::None);
    ga.LogScreen("after");
    EXPECT_EQ(hits(1).back().find("cd=after") != std::string::npos, true);
}
