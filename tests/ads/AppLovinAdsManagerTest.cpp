/*
 * Drives the ad adapter against an SDK whose fill and delay the tests choose per unit, and checks
 * what reaches the in-house slots. An SDK ad takes the focus when it is displayed and returns it
 * when it closes. Closing also starts a reload wait, and canShowAppOpen stays false until that
 * wait ends, so the regained focus brings up no app-open ad. The reload wait follows game time
 * while the fallback after a failed banner follows real time, which is why several tests change
 * the time scale between steps.
 */
#include "tests/ads/support/AdsWorld.h"

#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/AppLovinAdsManager.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/store/Store.h"
#include "sdk/ads/MediationSdk.h"

using namespace engine;
using Slot = IH_AdsManager::Slot;

namespace {

class Adapter : public adstest::AdsWorld {
protected:
    AppLovinAdsManager& adapter() { return *AppLovinAdsManager::Instance; }
    /// An interstitial shown from a ready stock, its overlay open.
    void showInterstitial() {
        run(1.05);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // would carry on without an open ad.
        ASSERT_TRUE(adapter().isInterstitialLoaded());
        AddsCalling::Instance->ShowAds();
        step();
        ASSERT_TRUE(sdk->fullscreenShowing());
    }
};

} // namespace

TEST_F(Adapter, StartsTheSdkAndRegistersListenersInOrder) {
    buildAdObject();
    EXPECT_EQ(adapter().adUnitId, AddIds::AppLovinInterstitialId);
    EXPECT_EQ(adapter().RewardedadUnitId, AddIds::AppLovinRVId);
    EXPECT_TRUE(sdk->isInitialized());
    // The comparison is exact in order as well as content. No banner listeners are in the list, as
    // they are registered later, when a banner is requested.
    EXPECT_EQ(sdk->registrations(),
              (std::vector<std::string>{
                  "sdk.initialized", "interstitial.loaded", "interstitial.loadFailed",
                  "interstitial.displayed", "interstitial.clicked", "interstitial.hidden",
                  "interstitial.displayFailed", "rewarded.loaded", "rewarded.loadFailed",
                  "rewarded.displayed", "rewarded.clicked", "rewarded.revenuePaid",
                  "rewarded.hidden", "rewarded.displayFailed", "rewarded.receivedReward"}));
    run(1.05);
    EXPECT_TRUE(world->log().contains("Loaded Inter"));
    EXPECT_TRUE(world->log().contains("Loaded Rewarded"));
    for (auto& line : world->log().lines())
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << "the SDK key is never logged";
}

TEST_F(Adapter, FocusComingBackFromAnSdkAdShowsNoAppOpenAd) {
    store->setInt("Show_Ads", 1);
    buildAdObject();
    IH_AdsManager::show(Slot::Big);
    showInterstitial();
    EXPECT_FALSE(world->focused());
    EXPECT_FALSE(shown(Slot::Big)) << "hidden when the ad is displayed";
    EXPECT_FALSE(adapter().canShowAppOpen);
    // Closing gives the focus back while canShowAppOpen is still false, which is the only thing
    // keeping the app-open ad away here.
    closeAd();
    EXPECT_TRUE(world->focused());
    EXPECT_FALSE(shown(Slot::Big));
    run(1.05); // the reload routine ends and allows the app-open ad again
    EXPECT_TRUE(adapter().canShowAppOpen);
    world->setFocus(false);
    world->setFocus(true);
    EXPECT_TRUE(shown(Slot::Big));
    world->setFocus(false);
    EXPECT_FALSE(shown(Slot::Big)) << "losing focus hides it and shows nothing";
}

TEST_F(Adapter, FocusGainOnAFreshInstallKeepsTheAppOpenAdHidden) {
    buildAdObject();
    world->setFocus(false);
    world->setFocus(true);
    EXPECT_FALSE(shown(Slot::Big));
}

TEST_F(Adapter, AnAdClosedWhilePausedReloadsOnlyWhenTheGameRunsAgain) {
    store->setInt("Show_Ads", 1);
    buildAdObject();
    showInterstitial();
    world->time().timeScale = 0; // the pause button's request
    closeAd();
    run(5);
    EXPECT_FALSE(adapter().isInterstitialLoaded());
    EXPECT_FALSE(adapter().canShowAppOpen);
    world->setFocus(false);
    world->setFocus(true);
    EXPECT_FALSE(shown(Slot::Big));
    // The reload goes in two stages: the first 1.05 s end the wait that stood still at scale 0,
    // and the next 1.05 s give the newly requested ad time to arrive.
    world->time().timeScale = 1;
    run(1.05);
    EXPECT_TRUE(adapter().canShowAppOpen);
    run(1.05);
    EXPECT_TRUE(adapter().isInterstitialLoaded());
}

TEST_F(Adapter, TwoReloadsWithinASecondClearMemoryTwiceAndLoadOnce) {
    // A fill of 0 makes the start-up requests fail, so no ad is in stock when the counting starts.
    // The fill goes back to 1 only after the counters are attached.
    sdk->network().setDefault(0, 0);
    buildAdObject();
    step();
    int loads = 0;
    sdk->interstitial.onAdLoaded += [&](auto&, auto&) { ++loads; };
    sdk->rewarded.onAdLoaded += [&](auto&, auto&) { ++loads; };
    sdk->network().setDefault(1, 0);
    int gc = app->collectGarbageCount();
    adapter().LoadAds();
    run(0.5);
    adapter().LoadAds();
    EXPECT_EQ(app->collectGarbageCount(), gc + 2);
    // The calls come at 0 and 0.5 s. At 1.45 s a wait from the first call would have ended
    // already, while the restarted one ends at 1.5 s, so two loads at 1.55 s mean one interstitial
    // and one rewarded ad.
    run(0.95);
    EXPECT_EQ(loads, 0) << "the second call restarted the wait";
    run(0.1);
    EXPECT_EQ(loads, 2);
}

TEST_F(Adapter, AFailedDisplayReloads) {
    buildAdObject();
    int gc = app->collectGarbageCount();
    // LoadAds collects garbage as soon as it is called, so the collection count shows the reload
    // without waiting for an ad to arrive.
    sdk->showInterstitial("never-loaded"); // the SDK answers with a failed display
    step();
    EXPECT_EQ(app->collectGarbageCount(), gc + 1);
}

TEST_F(Adapter, BannerFailureFallsBackToTheInHouseBannerOfTheType) {
    struct Case {
        BannerType type;
        bool top, smart;
    };
    buildAdObject();
    adapter().bannerAdUnitId = "banner";
    sdk->network().setUnit("banner", 0, 0.5);
    for (auto c :
         {Case{BannerType::TopBanner, true, false}, Case{BannerType::SmartBanner, false, true},
          Case{BannerType::None, false, false}}) {
        SCOPED_TRACE(int(c.type));
        Adds::Instance->Banner = c.type;
        adapter().ShowBanner();
        adapter().ShowBanner(); // listeners once: one failure, one fallback
        // The failure comes at 0.5 s, yet nothing is shown at 0.55 s because the fallback has a
        // short delay of its own. It ends within the next 0.1 s.
        run(0.55);
        EXPECT_FALSE(shown(Slot::TopBanner) || shown(Slot::SmartBanner));
        world->time().timeScale = 0; // the fallback waits in real time
        run(0.1);
        world->time().timeScale = 1;
        EXPECT_EQ(shown(Slot::TopBanner), c.top);
        EXPECT_EQ(shown(Slot::SmartBanner), c.smart);
    }
    // ShowBanner has run six times by now. Six listeners in total mean a single set; registering
    // on every call would have given 36.
    int bannerListeners = 0;
    for (auto& r : sdk->registrations())
        bannerListeners += r.starts_with("banner.");
    EXPECT_EQ(bannerListeners, 6);

    Adds::Instance->Banner = BannerType::TopBanner;
    IH_AdsManager::show(Slot::TopBanner);
    sdk->network().setUnit("banner", 1, 0.5);
    adapter().ShowBanner();
    EXPECT_FALSE(shown(Slot::TopBanner)) << "ShowBanner hides the in-house banners first";
    // Shown after the request on purpose: the hiding done inside ShowBanner is over, so only the
    // load callback can take this banner away.
    IH_AdsManager::show(Slot::SmartBanner);
    run(0.55);
    EXPECT_TRUE(world->log().contains("Loaded Banner"));
    EXPECT_FALSE(shown(Slot::SmartBanner));
    EXPECT_TRUE(sdk->bannerVisible("banner"));
}

TEST_F(Adapter, MrecFailureShowsTheInHouseNativeAndALoadHidesIt) {
    buildAdObject();
    adapter().mrecAdUnitId = "mrec";
    sdk->network().setUnit("mrec", 0, 0.5);
    adapter().ShowNativeBanner();
    // The status turns true with the request, before any ad has arrived, and a failed load turns
    // it back to false.
    EXPECT_TRUE(adapter().NativeStatus());
    run(0.55);
    EXPECT_FALSE(adapter().NativeStatus());
    run(0.1);
    EXPECT_TRUE(shown(Slot::Native));
    sdk->network().setUnit("mrec", 1, 0.5);
    adapter().ShowDebug = true;
    adapter().ShowNativeBanner();
    run(0.55);
    EXPECT_FALSE(shown(Slot::Native));
    EXPECT_TRUE(sdk->mrecVisible("mrec"));
    EXPECT_TRUE(world->log().contains("Loaded MREC"));
    adapter().HideNativeBanner();
    EXPECT_FALSE(adapter().NativeStatus());
    EXPECT_FALSE(sdk->mrecVisible("mrec"));
}

TEST_F(Adapter, ChangedIdentifiersApplyOnlyAfterGetIds) {
    buildAdObject();
    std::string before = adapter().adUnitId;
    AddIds::AppLovinInterstitialId = "";
    EXPECT_EQ(adapter().adUnitId, before);
    adapter().GetIds();
    EXPECT_EQ(adapter().adUnitId, "");
    // The identifiers are static and outlive this test, so they are read from the configuration
    // again rather than left changed for the next one.
    AddIds::load(*config);
}

TEST_F(Adapter, WithoutInitialisationNothingLoadsUntilARequestFindsNothing) {
    // The key has to be replaced and loaded before buildAdObject, since building the object starts
    // the SDK. A malformed key leaves it unstarted and logs an error.
    config->set("ApplovinSdkKey", "short");
    AddIds::load(*config);
    store->setInt("Show_Ads", 1);
    buildAdObject();
    run(2);
    EXPECT_FALSE(adapter().isInterstitialLoaded());
    EXPECT_TRUE(world->log().contains("SDK key is missing or malformed", LogLevel::Error));
    AddsCalling::Instance->ShowAds();
    // With no SDK ad in stock, the request falls through to the in-house ad within the same call,
    // so no step is needed before the check.
    EXPECT_TRUE(shown(Slot::InHouseAd));
}
