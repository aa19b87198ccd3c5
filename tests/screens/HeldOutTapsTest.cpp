// Taps held out at the moments a player makes them, by touch: a button the player waits for
// takes the first tap once it shows, whenever that tap lands.

#include "tests/screens/support/ScreenWorld.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "screens/UI_Manager.h"
#include "sdk/ads/AdViews.h"
#include "sdk/ads/MediationSdk.h"

#include <functional>
#include <string>

namespace {

class HeldOutTaps : public screentest::ScreenWorld {
protected:
    /// A touch at the centre of the named button, down one frame and up the nex
    void tapButton(const std::string& name) {
        const engine::Vec2 at = object(name).get<engine::Button>()->screenRect().center();
        world->subsystem<engine::Input>()->injectTap(at);
        step();
        step();
    }
    void runUntilShown(const std::string& name) {
        for (int frames = 0; !shown(name) && frames < 60 * 30; ++frames)
            step();
        ASSERT_TRUE(shown(name)) << name << " never showed";
    }
    sdk::ads::MediationSdk& network() {
        auto& sdk = sdk::ads::MediationSdk::install(*world, {.latency = 0});
        sdk.setSdkKey(std::string(86, 'K'));
        sdk.initializeSdk();
        return sdk;
    }
};

struct Timing {
    const char* button;
    double after; // seconds from the moment it shows to the touch
};

TEST_F(HeldOutTaps, AButtonThePlayerWaitsForTakesTheFirstTap) {
    struct Case {
        Timing tap;
        std::function<void()> show; // runs to the frame the button shows in
        std::function<bool()> took; // what its press does
    };
    auto menu = [this] {
        boot();
        world->loadSceneNow("Splash");
        runUntilShown("PlayBTN");
    };
    auto played = [this] { return !shown("MainMenuPanel"); };
    auto chest = [this] {
        startLevel();
        win();
        runUntilShown("ChestVideoBTN");
    };
    auto watching = [this] { return world->time().timeScale == 0; };
    auto closeShows = [this] {
        auto& sdk = network();
        startLevel();
        sdk.loadInterstitial("held");
        step();
        sdk.showInterstitial("held");
        runUntilShown(sdk::ads::AdViews::kCloseName);
    };
    auto closed = [this] { return !sdk::ads::MediationSdk::of(*world).fullscreenShowing(); };
    auto paused = [this] {
        startLevel();
        run(1);
        tapButton("PauseBTN");
        ASSERT_TRUE(shown("ResumeBTN"));
    };
    auto resumed = [this] { return ui().isResume; };
    const Case cases[] = {
        {{"PlayBTN", 0.05}, menu, played},
        {{"PlayBTN", 0.1}, menu, played},
        {{"PlayBTN", 0.15}, menu, played},
        {{"PlayBTN", 0.25}, menu, played},
        {{"PlayBTN", 0.4}, menu, played},
        {{"PlayBTN", 0.5}, menu, played},
        {{"ChestVideoBTN", 0.1}, chest, watching},
        {{"ChestVideoBTN", 2.4}, chest, watching},
        {{sdk::ads::AdViews::kCloseName, 0}, closeShows, closed},
        {{sdk::ads::AdViews::kCloseName, 0.1}, closeShows, closed},
        {{"ResumeBTN", 0.1}, paused, resumed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tap.button) + " at " + std::to_string(c.tap.after) + " s");
        restart();
        c.show();
        run(c.tap.after);
        tapButton(c.tap.button);
        EXPECT_TRUE(c.took());
    }
}

// UNLOCK NOW, then the win panel's DOUBLE COINS once it can be pressed: each takes its tap.
TEST_F(HeldOutTaps, UnlockNowThenDoubleCoins) {
    network();
    startLevel();
    win();
    runUntilShown("ChestVideoBTN");
    run(0.3);
    tapButton("ChestVideoBTN");
    ASSERT_EQ(world->time().timeScale, 0) << "the video's wait began";
    for (int frames = 0; frames < 60 * 60 && !ui().doubleRewardBTN->clickable(); ++frames) {
        if (shown(sdk::ads::AdViews::kCloseName))
            tapButton(sdk::ads::AdViews::kCloseName);
        step();
    }
    ASSERT_TRUE(ui().doubleRewardBTN->clickable());
    const int coins = store().getInt("coin");
    tapButton("DoubleRewardBTN");
    EXPECT_GT(store().getInt("coin"), coins) << "the double reward";
}

} // namespace
