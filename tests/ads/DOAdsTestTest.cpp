/*
 * Exercises a panel whose buttons change the store, the ad identifiers and the ad singletons, and
 * show the outcome in red or green. openPanel creates the whole panel and steps once, after which
 * a stored Banner value of 0, 1 or 2 has coloured the three banner buttons and set the banner type
 * of Adds::Instance. The handlers reach Adds and the adapter through their singletons, so most
 * tests build the ad object first. Two leave it out and show what the panel still does alone.
 */
#include "tests/ads/support/AdsWorld.h"

#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AppLovinAdsManager.h"
#include "ads/AppstoreHandler.h"
#include "ads/DOAdsTest.h"
#include "engine/app/AppInfo.h"
#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;
using Slot = IH_AdsManager::Slot;

namespace {

constexpr Color kRed = DOAdsTest::kRed;
constexpr Color kGreen = DOAdsTest::kGreen;

class Panel : public adstest::AdsWorld {
protected:
    /// The test panel with its buttons, built like a scene and run to its first frame.
    DOAdsTest& openPanel() {
        DOAdsTest* p = nullptr;
        // All references are filled in inside the build callback, so they are in place before the
        // step below runs the first frame. A button left unset here would be missing when the
        // panel colours it.
        world->build([&] {
            auto& g = world->createObject("AdTestPanel");
            p = &g.add<DOAdsTest>();
            // The image sits on the same object as the button because colour() looks it up there.
            auto make = [&](const char* name) {
                auto& b = world->createObject(name, &g);
                b.add<Image>();
                return Ref<Button>(b.add<Button>());
            };
            p->AppOpenButton = make("AppOpen");
            p->BannerButton = make("Banner");
            p->InterstitialButton = make("Interstitial");
            p->RewardedButton = make("Rewarded");
            p->NativeButton = make("Native");
            p->ShowTopBanner = make("Top");
            p->ShowSmartBanner = make("Smart");
            p->DisableBanner = make("None");
            auto& native = world->createObject("NativeScreen", &g);
            native.setActive(false);
            p->NativeAdsController = native;
        });
        step();
        return *p;
    }
    static Color colour(const Ref<Button>& b) { return b->gameObject().get<Image>()->color; }
    void expectBannerButtons(DOAdsTest& p, Color top, Color smart, Color none) {
        EXPECT_EQ(colour(p.ShowTopBanner), top);
        EXPECT_EQ(colour(p.ShowSmartBanner), smart);
        EXPECT_EQ(colour(p.DisableBanner), none);
    }
};

} // namespace

TEST_F(Panel, StoredBannerSetsTheButtonsAndTheBannerType) {
    struct Case {
        int stored;
        Color top, smart, none;
        BannerType type;
    };
    // White is the colour of an image nobody has painted, so it shows that the panel left a button
    // alone.
    const Color white{1, 1, 1, 1};
    // The absent case must stay first: -1 skips the write below, and once a later case has stored
    // Banner the key remains for the rest of the loop. The value 7 matches no choice, so neither
    // the colours nor the banner type change.
    for (auto c : {Case{-1, kRed, kRed, kGreen, BannerType::None}, // absent
                   Case{0, kRed, kRed, kGreen, BannerType::None},
                   Case{1, kGreen, kRed, kRed, BannerType::TopBanner},
                   Case{2, kRed, kGreen, kRed, BannerType::SmartBanner},
                   Case{7, white, white, white, BannerType::SmartBanner}}) {
        SCOPED_TRACE(c.stored);
        // The ad object survives from one round to the next, so it is built only in the first.
        if (!Adds::Instance)
            buildAdObject(BannerType::SmartBanner);
        // Starting each round from SmartBanner makes a change to None or TopBanner visible. For
        // the stored value 2 the type is the same before and after, so there the colours carry the
        // proof.
        Adds::Instance->Banner = BannerType::SmartBanner;
        if (c.stored >= 0)
            store->setInt("Banner", c.stored);
        auto& p = openPanel();
        expectBannerButtons(p, c.top, c.smart, c.none);
        EXPECT_EQ(Adds::Instance->Banner, c.type);
        world->destroy(p.gameObject());
        step();
    }
}

TEST_F(Panel, FreshInstallShowsAppOpenGreenAndTogglesKeepTheirState) {
    buildAdObject(BannerType::TopBanner);
    auto& p = openPanel();
    EXPECT_EQ(colour(p.AppOpenButton), kGreen);
    expectBannerButtons(p, kRed, kRed, kGreen);
    // The object was built with TopBanner, but opening the panel with nothing stored counts as
    // choice 0 and sets the type to None.
    EXPECT_EQ(Adds::Instance->Banner, BannerType::None);

    // The stored flag runs against the colour: 1 is red and 0 is green. A missing key reads as 0,
    // which is why a fresh install starts green.
    p.ToggleAppOpenID();
    EXPECT_EQ(store->getInt("ToggleAO"), 1);
    EXPECT_EQ(colour(p.AppOpenButton), kRed);
    p.ToggleAppOpenID();
    EXPECT_EQ(store->getInt("ToggleAO"), 0);
    EXPECT_EQ(colour(p.AppOpenButton), kGreen);

    p.ToggleBanner(2);
    EXPECT_EQ(store->getInt("Banner"), 2);
    expectBannerButtons(p, kRed, kGreen, kRed);
    EXPECT_EQ(Adds::Instance->Banner, BannerType::SmartBanner);
    world->destroy(p.gameObject());
    step();
    // Set to something other than the stored 2, so the new panel has to bring SmartBanner back
    // from the store rather than find it still in place.
    Adds::Instance->Banner = BannerType::TopBanner;
    auto& again = openPanel(); // as after a restart with the panel in the scene
    expectBannerButtons(again, kRed, kGreen, kRed);
    EXPECT_EQ(Adds::Instance->Banner, BannerType::SmartBanner);
}

TEST_F(Panel, TestUnitTogglesSwapTheIdentifiersForTheAdapterToReadLater) {
    buildAdObject();
    auto& p = openPanel();
    p.ToggleInterstitialID();
    EXPECT_EQ(colour(p.InterstitialButton), kGreen);
    EXPECT_EQ(AddIds::AppLovinInterstitialId, p.testInterstitialId);
    EXPECT_EQ(AddIds::AppLovinInterstitialId.size(), 38u);
    p.ToggleInterstitialID();
    EXPECT_EQ(colour(p.InterstitialButton), kRed);
    EXPECT_EQ(AddIds::AppLovinInterstitialId, "");
    p.ToggleRewardedID();
    EXPECT_EQ(AddIds::AppLovinRVId, p.testRewardedId);
    // The toggle changes only the shared identifier. The adapter keeps the copy it took earlier
    // until GetIds reads it again.
    EXPECT_EQ(AppLovinAdsManager::Instance->RewardedadUnitId, AddIds::kDefaultRVId);
    AppLovinAdsManager::Instance->GetIds();
    EXPECT_EQ(AppLovinAdsManager::Instance->RewardedadUnitId, p.testRewardedId);
}

TEST_F(Panel, SwitchesLoggingTheNativeScreenAndColourOnlyToggles) {
    buildAdObject();
    auto& p = openPanel();
    p.ToggleAdmobLogger();
    EXPECT_TRUE(AppLovinAdsManager::Instance->ShowDebug);
    p.ToggleNativeAdsController();
    EXPECT_TRUE(p.NativeAdsController->activeSelf());
    p.ToggleNativeAdsController();
    EXPECT_FALSE(p.NativeAdsController->activeSelf());
    p.ToggleBannerID();
    EXPECT_EQ(colour(p.BannerButton), kGreen);
    // The first toggle turns the button green and the second red, so the pair ends in the off
    // colour.
    p.ToggleNativeBannerID();
    p.ToggleNativeBannerID();
    EXPECT_EQ(colour(p.NativeButton), kRed);
}

TEST_F(Panel, RevertingRemoveAdsShowsNothingAgainUntilAskedTo) {
    buildAdObject(BannerType::SmartBanner);
    auto& p = openPanel();
    p.ShowInhouse();
    ASSERT_TRUE(shown(Slot::SmartBanner));
    p.RemoveAds();
    EXPECT_EQ(store->getInt("adspur"), 1);
    EXPECT_FALSE(shown(Slot::SmartBanner));
    // Reverting clears the stored flag and nothing more. The banner hidden by RemoveAds needs a
    // new ShowInhouse call to return.
    p.RevertRemoveAds();
    EXPECT_EQ(store->getInt("adspur"), 0);
    step();
    EXPECT_FALSE(shown(Slot::SmartBanner));
    p.ShowInhouse();
    EXPECT_TRUE(shown(Slot::SmartBanner));
}

TEST_F(Panel, WithoutTheAdObjectTheHandlersDoNothing) {
    auto& p = openPanel();
    p.ToggleAdmobLogger();
    // The panel's own state still changes without the adapter; only the part that would reach the
    // singleton is skipped.
    EXPECT_TRUE(p.AdmobLoggerState);
    p.RemoveAds();
    p.ShowInhouse();
    store->setInt("Banner", 1);
    // Colouring needs just the store and the buttons, so it works without Adds. RemoveAds, in
    // contrast, has written nothing, as the missing adspur key shows.
    p.CheckBannerStatus();
    EXPECT_EQ(colour(p.ShowTopBanner), kGreen);
    EXPECT_FALSE(store->hasKey("adspur"));
}

TEST_F(Panel, RateOpensTheStorePageOfTheAppNumberThroughTheSingleton) {
    auto& p = openPanel();
    p.RateUs();
    EXPECT_EQ(app->openedUrls(), std::vector<std::string>{"https://apps.apple.com/app/id" +
                                                          std::string(DOAdsTest::kAppStoreNumber)});
    // No test code creates this object; the first RateUs call does, through the singleton.
    GameObject* handler = world->find("~AppstoreHandler");
    ASSERT_NE(handler, nullptr);
    // The slashes, dots and letter make the whole number unusable. Nothing is opened, rather than
    // an address made from the digits alone, so the count stays at 1.
    p.appStoreNumber = "123/../x";
    p.RateUs();
    EXPECT_EQ(app->openedUrls().size(), 1u) << "only digits go into the address";
    AppstoreHandler::Instance(*world)->appstoreClosed();
    EXPECT_TRUE(world->log().contains("AppstoreHandler:: Appstore closed."));
}
