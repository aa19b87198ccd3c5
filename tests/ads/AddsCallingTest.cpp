/*
 * Tests the ad facade: which ad a request ends in, what it reports, and which settings silence it.
 * A request tries its own format, then the other one, and falls back to the in-house panel when
 * neither is ready. Most tests follow the same order: seed the store and the simulated network,
 * build the ad object, run long enough for the loads to finish, then make a request. Time is
 * stepped by hand, so delays are checked just before and just after they end.
 */
#include "tests/ads/support/AdsWorld.h"

#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/AdsManager.h"
#include "ads/AppLovinAdsManager.h"
#include "engine/app/AppInfo.h"
#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "sdk/ads/MediationSdk.h"
#include "services/analytics/GoogleAnalytics.h"

#include <functional>

using namespace engine;
using Slot = IH_AdsManager::Slot;

namespace {

class Facade : public adstest::AdsWorld {
protected:
    // Both accessors dereference an Instance, so a test has to build the ad object before using
    // them.
    AddsCalling& facade() { return *AddsCalling::Instance; }
    AppLovinAdsManager& adapter() { return *AppLovinAdsManager::Instance; }
    // Empty text stands for no full-screen ad, so a comparison with a unit id fails cleanly
    // instead of reading an empty optional.
    std::string showing() { return sdk->fullscreenUnit().value_or(""); }
};

} // namespace

TEST_F(Facade, FirstRequestOfAnInstallOnlyStartsAds) {
    buildAdObject();
    run(1.05);
    facade().ShowAds();
    step();
    // The first request is spent on raising Show_Ads from 0 to 1. Other tests store 1 beforehand
    // so that their first request already counts.
    EXPECT_EQ(store->getInt("Show_Ads"), 1);
    EXPECT_FALSE(sdk->fullscreenShowing());
    facade().ShowAds();
    step();
    EXPECT_EQ(showing(), AddIds::AppLovinInterstitialId);
}

TEST_F(Facade, HalfRateAlternatesFromTheFirstRequestAfterAStart) {
    store->setInt("Show_Ads", 1);
    // If this 1 survived the start, the first request would be skipped and the pattern below would
    // begin with false.
    store->setInt("LessAds", 1); // left over from the last run; the start resets it
    buildAdObject(BannerType::None, AdsPercentage::P50);
    run(1.05);
    std::vector<bool> shownAds;
    for (int i = 0; i < 5; ++i) {
        facade().ShowAds();
        step();
        shownAds.push_back(sdk->fullscreenShowing());
        if (shownAds.back()) {
            closeAd();
            run(1.1); // the reload after the close
        }
    }
    // Starting from 0, the flag flips with each request: shown (1), skipped (0), shown (1),
    // skipped (0), shown (1). Five requests therefore give three ads and leave LessAds at 1.
    EXPECT_EQ(shownAds, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(store->getInt("LessAds"), 1);
}

// One case of the fallback test: the format requested never fills, the other one does.
// interstitialFills picks the unit that is starved, and expectRewarded names the format that must
// appear instead.
struct Fallback {
    const char* name;
    bool interstitialFills;
    void (AddsCalling::*request)();
    bool expectRewarded;
    const char* report;
};

// GoogleTest finds this overload by argument type and prints the case name in failures; without it
// the struct would appear as raw bytes.
void PrintTo(const Fallback& f, std::ostream* os) {
    *os << f.name;
}

class FacadeFallback : public Facade, public ::testing::WithParamInterface<Fallback> {};

// A request whose format has nothing ready shows the other format and reports it.
TEST_P(FacadeFallback, ShowsTheOtherFormatAndReportsIt) {
    const Fallback& c = GetParam();
    store->setInt("Show_Ads", 1);
    // The interstitial case has interstitialFills false, so the interstitial unit gets no fill and
    // ShowAds must end in the rewarded one. This is set before the build so that the very first
    // load already fails.
    sdk->network().setUnit(
        c.interstitialFills ? AddIds::AppLovinRVId : AddIds::AppLovinInterstitialId, 0, 1);
    buildAdObject();
    run(1.05);
    (facade().*c.request)();
    // The flag drops during the request itself, a step before the ad is on screen, so there is no
    // gap in which an app-open ad could be allowed.
    EXPECT_FALSE(adapter().canShowAppOpen);
    step();
    EXPECT_EQ(showing(), c.expectRewarded ? AddIds::AppLovinRVId : AddIds::AppLovinInterstitialId);
    EXPECT_EQ(screens(1), std::vector<std::string>{c.report});
    EXPECT_FALSE(shown(Slot::InHouseAd));
}

// The lambda's text becomes the end of the test name, as in
// "Requests/FacadeFallback.ShowsTheOtherFormatAndReportsIt/interstitial". It must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, FacadeFallback,
                         ::testing::Values(Fallback{"interstitial", false, &AddsCalling::ShowAds,
                                                    true, "AppLovinIntAds_Failed"},
                                           Fallback{"rewarded", true, &AddsCalling::ShowRewardedAds,
                                                    false, "AppLovinRVAds_Failed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Facade, NothingReadyShowsTheInHouseAdAndReloadsBothOneSecondOfGameTimeLater) {
    store->setInt("Show_Ads", 1);
    sdk->network().setDefault(0, 0.2);
    buildAdObject();
    // Runs past the 0.2 s after which the loads fail, so neither format is ready or still on its
    // way.
    run(0.3);
    int collected = app->collectGarbageCount();
    sdk->network().setDefault(1, 0); // from now on every load fills at once
    world->time().timeScale = 0.5;   // 1 s of game time is 2 s of real time
    facade().ShowAds();
    EXPECT_TRUE(shown(Slot::InHouseAd));
    // Unlike the fallback to another SDK format, the in-house panel leaves app-open ads allowed.
    EXPECT_TRUE(adapter().canShowAppOpen);
    EXPECT_EQ(app->collectGarbageCount(), collected + 1);
    // Comparing with the garbage-collection count works because both counters stand at the same
    // value before the request.
    EXPECT_EQ(app->releaseUnusedAssetsCount(), collected + 1);
    EXPECT_EQ(screens(1), std::vector<std::string>{"All_Ads_Failed"});
    // At half speed 1.9 s of real time is 0.95 s of game time, just short of the reload. The next
    // 0.15 s brings it to 1.025 s, just past it.
    run(1.9);
    EXPECT_FALSE(adapter().isInterstitialLoaded());
    run(0.15);
    EXPECT_TRUE(adapter().isInterstitialLoaded());
    EXPECT_TRUE(adapter().isRewardedLoaded());
}

TEST_F(Facade, WithoutAnAdapterARequestStillEndsInTheInHouseAd) {
    store->setInt("Show_Ads", 1);
    buildAdObject();
    // Only the facade's reference is cleared; the adapter component itself stays on the object.
    facade()._AppLovinAdsManager.reset();
    facade().ShowAds();
    EXPECT_TRUE(shown(Slot::InHouseAd));
}

TEST_F(Facade, RemoveAdsSilencesEveryGateButRewardedRequests) {
    store->setInt("Show_Ads", 1);
    buildAdObject(BannerType::TopBanner);
    // Both formats are loaded by now, so the silence below comes from the removal and not from a
    // lack of ads. The rewarded request at the end confirms it.
    run(1.05);
    facade().RemoveAdds();
    EXPECT_EQ(store->getInt("adspur"), 1);
    EXPECT_TRUE(facade().NoAdsPurchased());
    for (auto op : {&AddsCalling::ShowAds, &AddsCalling::ShowInAppsAdds, &AddsCalling::ShowBanner,
                    &AddsCalling::ShowNativeAd, &AddsCalling::ShowAppOpenAd}) {
        (facade().*op)();
        step();
        EXPECT_FALSE(sdk->fullscreenShowing());
    }
    for (auto s : {Slot::Big, Slot::Native, Slot::TopBanner, Slot::SmartBanner, Slot::InHouseAd})
        EXPECT_FALSE(shown(s));
    facade().ShowRewardedAds();
    step();
    EXPECT_EQ(showing(), AddIds::AppLovinRVId);
}

TEST_F(Facade, RemoveAddsHidesThePanelsOnScreen) {
    buildAdObject(BannerType::SmartBanner);
    facade().ShowBanner();
    ASSERT_TRUE(shown(Slot::SmartBanner));
    facade().RemoveAdds();
    EXPECT_FALSE(shown(Slot::SmartBanner));
    // The slot is looked up a step later, so that a destroy carried out with the next frame would
    // be noticed too.
    step();
    EXPECT_NE(IH_AdsManager::slot(Slot::SmartBanner), nullptr) << "only tiles are destroyed";
}

TEST_F(Facade, BannerFollowsTheBannerType) {
    struct Case {
        BannerType type;
        bool top, smart;
    };
    for (auto c :
         {Case{BannerType::TopBanner, true, false}, Case{BannerType::SmartBanner, false, true},
          Case{BannerType::None, false, false}}) {
        SCOPED_TRACE(int(c.type));
        if (!Adds::Instance)
            buildAdObject();
        Adds::Instance->Banner = c.type;
        // None leaves panels as they are, so without these hides the smart banner from the second
        // case would still be up in the third.
        IH_AdsManager::hide(Slot::TopBanner);
        IH_AdsManager::hide(Slot::SmartBanner);
        facade().ShowBanner();
        EXPECT_EQ(shown(Slot::TopBanner), c.top);
        EXPECT_EQ(shown(Slot::SmartBanner), c.smart);
    }
    // None neither shows nor hides.
    IH_AdsManager::show(Slot::TopBanner);
    facade().ShowBanner();
    EXPECT_TRUE(shown(Slot::TopBanner));
}

TEST_F(Facade, AppOpenAdNeedsShowAdsExactlyOne) {
    buildAdObject();
    // The value that opens the panel comes last: nothing here closes it again, so a later 0 or 2
    // would find it still shown.
    for (int value : {0, 2, 1}) {
        store->setInt("Show_Ads", value);
        facade().ShowAppOpenAd();
        EXPECT_EQ(shown(Slot::Big), value == 1) << value;
    }
}

TEST_F(Facade, RatingWhilePausedRunsTheGameForHalfASecondOfRealTime) {
    buildAdObject();
    world->time().timeScale = 0;
    facade().ShowRating();
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_EQ(app->openedUrls(),
              std::vector<std::string>{
                  "https://play.google.com/store/apps/details?id=com.tarvelo.screwpuzzle"});
    EXPECT_EQ(screens(1), std::vector<std::string>{"RU"});
    // The checks at 0.45 s and 0.55 s sit on either side of the half second. It has to be real
    // time, since game time stood still when the button was pressed.
    run(0.45);
    EXPECT_EQ(world->time().timeScale, 1);
    run(0.1);
    EXPECT_EQ(world->time().timeScale, 0);
    facade().MoreGames();
    EXPECT_EQ(app->openedUrls().size(), 2u);
}

TEST_F(Facade, RatingTwiceWithinHalfASecondStillRestoresThePause) {
    buildAdObject();
    world->time().timeScale = 0;
    facade().ShowRating();
    run(0.3);
    // This press finds the time scale already at 1, yet the value to restore is still the 0 from
    // before the first press. The wait now ends at 0.8 s instead of 0.5 s, so 0.6 s still runs and
    // 0.85 s is paused again.
    facade().ShowRating();
    run(0.3);
    EXPECT_EQ(world->time().timeScale, 1) << "the second press restarts the half second";
    run(0.25);
    EXPECT_EQ(world->time().timeScale, 0);
}

TEST_F(Facade, AnAnalyticsFailureIsLoggedAndTheRequestGoesOn) {
    store->setInt("Show_Ads", 1);
    sdk->network().setDefault(0, 0.2);
    buildAdObject();
    // Leaves the Instance empty, so the facade's report has no sender to go through.
    world->destroy(*GoogleAnalytics::Instance);
    step();
    facade().ShowAds();
    EXPECT_TRUE(shown(Slot::InHouseAd));
    EXPECT_TRUE(world->log().contains("Analytics Error: "));
}

TEST_F(Facade, StaticWrappersSwallowTheirTargetsFailuresSilently) {
    // There is no ad object yet, so the wrapped calls have no instance to work on. The line count
    // shows that nothing is logged about it either.
    size_t lines = world->log().lines().size();
    EXPECT_NO_THROW(AdsManager::Interstitial_Ad());
    EXPECT_NO_THROW(AdsManager::Rewarded_Ad());
    EXPECT_NO_THROW(AdsManager::Analytics("Level: 1 Complete"));
    EXPECT_NO_THROW(AdsManager::Rate_Us());
    EXPECT_NO_THROW(AdsManager::MoreGames());
    EXPECT_EQ(world->log().lines().size(), lines);
    store->setInt("Show_Ads", 1);
    buildAdObject();
    run(1.05);
    // The same wrapper now shows an ad, which proves that the quiet calls above reached for a
    // target and were not simply idle.
    AdsManager::Interstitial_Ad();
    step();
    EXPECT_TRUE(sdk->fullscreenShowing());
    int gc = app->collectGarbageCount();
    AdsManager::Unload_Resources(*world);
    EXPECT_EQ(app->collectGarbageCount(), gc + 1);
}
