/*
 * Checks the ad mediation SDK against its simulated network, from key check to banners. The
 * fixture installs the SDK into the test world and turns its callbacks into short strings in one
 * list, so a test can compare a whole sequence of events. Most tests initialise first, give ad
 * units a fill rate and latency, request loads or shows, and then advance frames. Results arrive
 * only as frames pass, so a check made straight after a request still sees the old state.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/app/Config.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "sdk/ads/MediationSdk.h"

#include <string>
#include <vector>

using namespace engine;
using namespace sdk::ads;

namespace {

// Has the accepted length: 86 characters, the same as the good key built in the key test (40 + 40
// + 6).
const std::string kKey(86, 'K');

// Records each focus change together with whether the world was suspended at that moment, and
// counts updates so a test can prove that the game stood still.
struct FocusProbe final : Component {
    using Component::Component;
    std::vector<bool> seen;
    std::vector<bool> suspendedThen;
    int updates = 0;
    void Update() override { ++updates; }
    void OnApplicationFocus(bool f) override {
        seen.push_back(f);
        suspendedThen.push_back(world().suspended());
    }
};

class AdsSdk : public enginetest::TestWorld {
protected:
    AdsSdk() {
        sdk = &MediationSdk::install(*world, {});
        sdk->interstitial.onAdLoaded += [this](auto& u, auto&) { events.push_back("loaded " + u); };
        // The unit name goes in unquoted, so a failure of the empty unit reads "failed  -5201"
        // with two spaces.
        sdk->interstitial.onAdLoadFailed += [this](auto& u, auto& e) {
            events.push_back("failed " + u + " " + std::to_string(e.code));
        };
        sdk->rewarded.onAdDisplayed += [this](auto& u, auto&) { events.push_back("displayed"); };
        sdk->rewarded.onAdRevenuePaid += [this](auto& u, auto&) { events.push_back("revenue"); };
        sdk->rewarded.onAdReceivedReward +=
            [this](auto&, auto&, auto&) { events.push_back("reward"); };
        sdk->rewarded.onAdHidden += [this](auto& u, auto&) { events.push_back("hidden"); };
        sdk->rewarded.onAdDisplayFailed += [this](auto&, auto& e, auto&) {
            events.push_back("displayFailed " + std::to_string(e.code));
        };
    }
    // Loads requested before this fail with code -1. The step is needed because initialisation
    // completes in a later frame. A failed ASSERT here leaves only this helper, and the calling
    // test carries on.
    void initialise() {
        sdk->setSdkKey(kKey);
        sdk->initializeSdk();
        step();
        ASSERT_TRUE(sdk->isInitialized());
    }
    MediationSdk* sdk = nullptr;
    std::vector<std::string> events;
};

} // namespace

TEST_F(AdsSdk, KeyFormDecidesInitialisationAndTheKeyIsNeverLogged) {
    struct Case {
        std::string key;
        bool initialises;
    };
    // 40 + 40 + 6 = 86 characters of letters, digits and underscores. The failing variants differ
    // by one thing each: 85 characters, 86 with a dash, and 87; the empty key is the remaining
    // case.
    std::string good = std::string(40, 'a') + std::string(40, 'Z') + "019_x_";
    for (const Case& c : {Case{good, true}, Case{"", false}, Case{good.substr(1), false},
                          Case{good.substr(1) + "-", false}, Case{good + "a", false}}) {
        SCOPED_TRACE(c.key);
        // Each case needs an SDK that has not been initialised. The fixture's sdk pointer came
        // from the world replaced here, so the case works through its own reference s.
        world = std::make_unique<World>(std::make_unique<ManualClock>());
        world->log().setEcho(false);
        auto& s = MediationSdk::install(*world, {});
        int initialised = 0;
        s.onSdkInitialized += [&](auto&) { ++initialised; };
        s.setSdkKey(c.key);
        s.initializeSdk();
        EXPECT_EQ(initialised, 0) << "the initialised event is never synchronous";
        // The second frame also shows that the event fires once and is not repeated.
        world->frame();
        world->frame();
        EXPECT_EQ(initialised, c.initialises ? 1 : 0);
        EXPECT_EQ(s.isInitialized(), c.initialises);
        // An empty key has to be excluded, because searching for an empty string succeeds at
        // position 0 of every line.
        for (auto& line : world->log().lines())
            EXPECT_EQ(c.key.empty() ? std::string::npos : line.text.find(c.key), std::string::npos);
    }
}

TEST_F(AdsSdk, LoadsAnswerAfterTheirLatencyInRealTimeAtFrameStart) {
    initialise();
    // The arguments after the name are fill rate and latency in seconds: "slow" always fills after
    // 2.5 s and "never" always fails after 0.5 s. The empty unit keeps the default latency of 1 s,
    // so the answers fall due at 0.5, 1 and 2.5 s and the runs below stop just past each.
    sdk->network().setUnit("slow", 1, 2.5);
    sdk->network().setUnit("never", 0, 0.5);
    world->time().timeScale = 0; // the network does not stop with the game
    sdk->loadInterstitial("slow");
    sdk->loadInterstitial("never");
    sdk->loadInterstitial("");
    sdk->loadInterstitial("slow"); // a second request for a unit in flight is absorbed
    EXPECT_TRUE(events.empty());
    run(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"failed never 204"}));
    run(0.45);
    EXPECT_EQ(events.back(), "failed  -5201") << "an empty ad unit always fails";
    EXPECT_FALSE(sdk->isInterstitialReady("slow"));
    run(1.5);
    EXPECT_EQ(events.back(), "loaded slow");
    // Three events for four requests: the repeated request for "slow" produced no answer of its
    // own.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(sdk->isInterstitialReady("slow"));
    EXPECT_FALSE(sdk->isRewardedAdReady("slow")) << "readiness is per format";
}

TEST_F(AdsSdk, ScriptedOutcomesComeFirstThenTheFillRate) {
    initialise();
    sdk->network().setUnit("u", 1, 0);
    // The script answers the first three loads in order. The fourth finds it used up and falls
    // back to the fill rate of 1, so it succeeds.
    sdk->network().script("u", {false, true, false});
    std::vector<bool> ready;
    for (int i = 0; i < 4; ++i) {
        sdk->loadInterstitial("u");
        step();
        ready.push_back(sdk->isInterstitialReady("u"));
        // A loaded ad stays ready until it is shown, so it must be used up here or the next
        // scripted failure would still read as ready. Running 5.1 s outlasts the countdown, before
        // which closeFullscreenAd() refuses.
        if (ready.back()) {
            sdk->showInterstitial("u");
            step();
            run(5.1);
            ASSERT_TRUE(sdk->closeFullscreenAd());
            step();
        }
    }
    EXPECT_EQ(ready, (std::vector<bool>{false, true, false, true}));
}

TEST_F(AdsSdk, LoadBeforeInitialisationFails) {
    sdk->loadInterstitial("u");
    // One step is enough: this refusal does not wait for the network latency of 1 s.
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"failed u -1"}));
}

TEST_F(AdsSdk, FullScreenAdTakesFocusCountsDownRewardsAndCloses) {
    auto& probe = world->createObject("probe").add<FocusProbe>();
    initialise();
    sdk->loadRewardedAd("rv");
    run(1.05);
    ASSERT_TRUE(sdk->isRewardedAdReady("rv"));
    sdk->showRewardedAd("rv");
    EXPECT_FALSE(sdk->isRewardedAdReady("rv")) << "an ad is shown once";
    EXPECT_TRUE(events.empty());
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"displayed", "revenue"}));
    EXPECT_EQ(probe.seen, (std::vector<bool>{false}));
    EXPECT_FALSE(world->focused());
    GameObject* overlay = sdk->views().fullscreen();
    ASSERT_NE(overlay, nullptr);
    // Living in the persistent scene is what lets the overlay survive a scene load.
    EXPECT_EQ(&overlay->scene(), &world->persistentScene());
    EXPECT_GT(overlay->get<Canvas>()->sortingOrder, 1000);
    GameObject* close = overlay->findChild(AdViews::kCloseName);
    ASSERT_NE(close, nullptr);

    EXPECT_TRUE(world->suspended()) << "the game stands still under the ad";
    // Baselines are taken once the world is suspended. Both must be unchanged after 4.5 s, while
    // the countdown goes on in real time.
    const int updates = probe.updates;
    const double gameTime = world->time().time;
    run(4.5);
    EXPECT_EQ(probe.updates, updates);
    EXPECT_EQ(world->time().time, gameTime);
    // About half a second is left of the countdown, and the label shows it as 1 rather than 0.
    EXPECT_EQ(overlay->findChild("Countdown")->get<Text>()->text, "1");
    EXPECT_FALSE(close->activeSelf());
    EXPECT_FALSE(sdk->closeFullscreenAd()) << "closing waits for the countdown";
    run(0.6);
    // The reward is earned when the countdown ends, before the player closes the ad.
    EXPECT_EQ(events.back(), "reward");
    EXPECT_TRUE(close->activeInHierarchy());
    close->get<Button>()->click();
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"displayed", "revenue", "reward", "hidden"}));
    EXPECT_EQ(probe.seen, (std::vector<bool>{false, true}));
    // The loss of focus is reported before the world is suspended and its return after the world
    // resumes, so neither handler sees a suspended game.
    EXPECT_EQ(probe.suspendedThen, (std::vector<bool>{false, false}))
        << "focus handlers run in a running game";
    EXPECT_TRUE(world->focused());
    EXPECT_FALSE(world->suspended());
    EXPECT_FALSE(sdk->fullscreenShowing());
    // The SDK already reports no ad showing, but the overlay object takes one more step to
    // disappear.
    step();
    EXPECT_EQ(sdk->views().fullscreen(), nullptr);
}

TEST_F(AdsSdk, ShowingWhatIsNotReadyOrOverAnotherAdFailsToDisplay) {
    initialise();
    // Nothing was loaded for this unit, which gives code -23. Below, "b" is loaded but "a" was
    // shown first, which gives -24, even though both calls fall in the same frame.
    sdk->showRewardedAd("rv");
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"displayFailed -23"}));
    sdk->network().setUnit("a", 1, 0);
    sdk->network().setUnit("b", 1, 0);
    sdk->loadRewardedAd("a");
    sdk->loadRewardedAd("b");
    step();
    sdk->showRewardedAd("a");
    sdk->showRewardedAd("b");
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"displayFailed -23", "displayed", "revenue",
                                                "displayFailed -24"}));
    EXPECT_TRUE(sdk->isRewardedAdReady("b")) << "a refused show keeps the ad";
}

TEST_F(AdsSdk, OverlayOutlivesASceneLoad) {
    world->registerScene("Next", [](World& w) { w.createObject("thing"); });
    initialise();
    sdk->loadRewardedAd("rv");
    run(1.05);
    sdk->showRewardedAd("rv");
    step();
    world->loadScene("Next");
    step();
    EXPECT_NE(sdk->views().fullscreen(), nullptr);
    EXPECT_TRUE(sdk->fullscreenShowing());
}

TEST_F(AdsSdk, BannerShowsOnceLoadedAndARecreateDropsTheOldLoad) {
    initialise();
    std::vector<std::string> banner;
    sdk->banner.onAdLoaded += [&](auto& u, auto&) { banner.push_back("loaded"); };
    sdk->banner.onAdLoadFailed += [&](auto& u, auto&) { banner.push_back("failed"); };
    sdk->network().setUnit("b", 1, 1);
    sdk->createBanner("b", AdViewPosition::TopCenter);
    sdk->showBanner("b");
    run(0.5);
    EXPECT_FALSE(sdk->bannerVisible("b"));
    // The first load was due at 1 s. Recreating at 0.5 s moves the answer to 1.5 s, so nothing has
    // arrived at 1.1 s and exactly one "loaded" has at 1.6 s.
    sdk->createBanner("b", AdViewPosition::TopCenter); // starts over
    sdk->showBanner("b");
    run(0.6);
    EXPECT_TRUE(banner.empty()) << "the first load was replaced";
    run(0.5);
    EXPECT_EQ(banner, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(sdk->bannerVisible("b"));
    ASSERT_NE(sdk->views().adView(false, "b"), nullptr);
    EXPECT_TRUE(sdk->views().adView(false, "b")->activeSelf());
    // Hiding takes effect at once and keeps the view object, which is only deactivated.
    sdk->hideBanner("b");
    EXPECT_FALSE(sdk->bannerVisible("b"));
    EXPECT_FALSE(sdk->views().adView(false, "b")->activeSelf());
    sdk->createMRec("", AdViewPosition::CenterLeft);
    int mrecFailed = 0;
    // Subscribing after createMRec() still works, because the failure of the empty unit arrives
    // about a second later.
    sdk->mrec.onAdLoadFailed += [&](auto&, auto&) { ++mrecFailed; };
    run(1.1);
    EXPECT_EQ(mrecFailed, 1);
}

TEST_F(AdsSdk, AThrowingListenerDoesNotSilenceTheOthers) {
    initialise();
    // Registered ahead of the counting listener, so the count reaches 1 only if the exception is
    // caught per listener. Its text must also end up in the log as an error.
    sdk->interstitial.onAdLoaded += [](auto&, auto&) { throw std::runtime_error("bad"); };
    int after = 0;
    sdk->interstitial.onAdLoaded += [&](auto&, auto&) { ++after; };
    sdk->loadInterstitial("u");
    run(1.05);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(world->log().contains("bad", LogLevel::Error));
}

TEST_F(AdsSdk, SettingsComeFromTheConfigWithAlwaysFillAfterOneSecondByDefault) {
    auto d = MediationSdk::settingsFrom(Config{});
    EXPECT_EQ(d.fillRate, 1);
    EXPECT_EQ(d.latency, 1);
    auto s = MediationSdk::settingsFrom(Config(nlohmann::json{
        {"AdNetworkFillRate", 0.25}, {"AdNetworkLatency", 3}, {"AdNetworkCountdown", 2}}));
    EXPECT_EQ(s.fillRate, 0.25);
    EXPECT_EQ(s.latency, 3);
    EXPECT_EQ(s.countdown, 2);
}
