/*
 * Runs the start-up of the ad object in simulated time. A case first fills the store and then
 * builds the object, because building it already rewrites Show_Ads and LessAds. The clock then
 * moves in steps that stop just before and just after the banner at 7 s and the app-open ad at 9
 * s. The waits follow game time, and the fixtures share the world, store and app that AdsWorld
 * provides.
 */
#include "tests/ads/support/AdsWorld.h"

#include "ads/Adds.h"
#include "engine/app/AppInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/store/Store.h"

#include <map>

using namespace engine;
using Slot = IH_AdsManager::Slot;

namespace {

class StartUp : public adstest::AdsWorld {};

struct StartCase {
    const char* name;
    std::map<std::string, int> stored;
    int showAdsAfter;
    bool appOpenAt9s;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpCases : public StartUp, public ::testing::WithParamInterface<StartCase> {};

} // namespace

TEST_P(StartUpCases, PrimesTheStoreThenBannerAt7sAndAppOpenAt9s) {
    const StartCase& c = GetParam();
    for (auto& [k, v] : c.stored)
        store->setInt(k, v);
    auto& root = buildAdObject(BannerType::TopBanner);
    EXPECT_EQ(store->getInt("Show_Ads"), c.showAdsAfter);
    EXPECT_TRUE(store->hasKey("LessAds"));
    EXPECT_EQ(store->getInt("LessAds"), 0);
    EXPECT_EQ(app->sleepTimeout(), -1);
    EXPECT_EQ(&root.scene(), &world->persistentScene());
    bool removed = c.stored.count("adspur") > 0;

    // The steps add up to 6.9, 7.05, 8.95 and 9.05 s, so both deadlines are bracketed to within a
    // tenth of a second or so.
    run(6.9);
    EXPECT_FALSE(shown(Slot::TopBanner));
    run(0.15);
    EXPECT_EQ(shown(Slot::TopBanner), !removed);
    run(1.9);
    EXPECT_FALSE(shown(Slot::Big));
    run(0.1);
    EXPECT_EQ(shown(Slot::Big), c.appOpenAt9s);
}

// The fresh case separates the two ads: with Show_Ads at 0 the banner still appears, but the
// app-open ad does not.
INSTANTIATE_TEST_SUITE_P(
    Installs, StartUpCases,
    ::testing::Values(StartCase{"fresh", {}, 0, false},
                      StartCase{"adsEnabled", {{"AdsEnabled", 1}}, 1, true},
                      StartCase{"showAdsNormalised", {{"Show_Ads", 5}}, 1, true},
                      StartCase{"lessAdsReset", {{"Show_Ads", 1}, {"LessAds", 1}}, 1, true},
                      StartCase{"adsRemoved", {{"Show_Ads", 1}, {"adspur", 1}}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, WaitsInGameTime) {
    store->setInt("Show_Ads", 1);
    buildAdObject();
    world->time().timeScale = 0;
    // These 20 s do not count towards the wait, so the full 9 s must still pass once the scale is
    // back at 1.
    run(20);
    EXPECT_FALSE(shown(Slot::Big));
    world->time().timeScale = 1;
    run(9.05);
    EXPECT_TRUE(shown(Slot::Big));
}

TEST_F(StartUp, ASecondAddsIsNotInstanceButRunsItsOwnRoutine) {
    buildAdObject(BannerType::SmartBanner);
    Adds* first = Adds::Instance.getOrNull();
    run(10);
    // Hiding the banner and setting LessAds to 1 undoes what the first object did, so the checks
    // below can only pass if the second one acts.
    IH_AdsManager::hide(Slot::SmartBanner);
    store->setInt("LessAds", 1);
    world->registerScene("Later", [](World& w) {
        w.createObject("SecondAds").add<Adds>().Banner = BannerType::TopBanner;
    });
    world->loadScene("Later");
    step();
    step();
    EXPECT_EQ(Adds::Instance.getOrNull(), first);
    EXPECT_EQ(store->getInt("LessAds"), 0);
    GameObject* second = world->find("SecondAds");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(&second->scene(), &world->persistentScene());
    run(7.05);
    EXPECT_TRUE(shown(Slot::SmartBanner)) << "the facade reads the banner type of Instance";
}
