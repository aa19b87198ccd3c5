// A full-screen ad over the game: it stands still under the ad and goes on where it was.

#include "tests/screens/support/ScreenWorld.h"

#include "engine/ui/Slider.h"
#include "game/Game_Manager.h"
#include "screens/UI_Manager.h"
#include "sdk/ads/MediationSdk.h"

#include <string>

namespace {

class AdCover : public screentest::ScreenWorld {
protected:
    AdCover() { installSdk(); }
    void installSdk() {
        sdk = &sdk::ads::MediationSdk::install(*world, {.latency = 0});
        sdk->setSdkKey(std::string(86, 'K'));
        sdk->initializeSdk();
    }
    /// Shows an interstitial and runs the frame it opens in.
    void showAd() {
        sdk->loadInterstitial("cover");
        step();
        ASSERT_TRUE(sdk->isInterstitialReady("cover"));
        sdk->showInterstitial("cover");
        step();
        ASSERT_TRUE(world->suspended());
    }
    /// Runs out the countdown and closes the ad with its close button.
    void closeAd() {
        while (sdk->countdownLeft() > 0)
            step();
        step();
        ASSERT_TRUE(click(sdk::ads::AdViews::kCloseName));
        ASSERT_FALSE(sdk->fullscreenShowing());
    }
    float timeLeft() { return ui().TimeSlider->value(); }

    sdk::ads::MediationSdk* sdk = nullptr;
};

TEST_F(AdCover, TheLevelStandsStillUnderAnAdAndGoesOnAfterIt) {
    startLevel();
    run(2);
    const float before = timeLeft();
    showAd();
    const float under = timeLeft();
    EXPECT_NEAR(under, before, 0.05f);
    store().setInt("DestroiedObject", 1); // enough to win, at the next check
    run(20);
    EXPECT_EQ(timeLeft(), under) << "the level timer holds";
    EXPECT_FALSE(gm().isComplete) << "the win check holds";
    EXPECT_FALSE(world->focused());

    closeAd();
    EXPECT_TRUE(world->focused());
    run(0.2);
    EXPECT_TRUE(gm().isComplete);
    EXPECT_LT(timeLeft(), under) << "the timer ran again until the win";
    EXPECT_GT(timeLeft(), under - 0.2f);
}

TEST_F(AdCover, ALevelLoadedBehindAnAdStartsCountingOnlyOnceSeen) {
    boot();
    world->loadSceneNow("MainMenu");
    run(0.05);
    ASSERT_TRUE(click("PlayBTN"));
    showAd();
    run(10);
    EXPECT_EQ(scene(), "MainMenu") << "the 3 s loading wait holds under the ad";

    closeAd();
    run(2.8);
    EXPECT_EQ(scene(), "MainMenu");
    run(0.3);
    ASSERT_EQ(scene(), "Controller_Screw");
    EXPECT_NEAR(timeLeft(), 100, 0.2f) << "the whole level time is left";
}

} // namespace
