// The win sequence: its timeline, the interstitial count, the coin flight, the chest, the
// win panel's animation and the reward buttons.

#include "tests/engine/support/FileSizeLimit.h"
#include "tests/screens/support/ScreenWorld.h"

#include <limits>
#include <utility>

#include "ads/AddIds.h"
#include "ads/IH_AdsManager.h"
#include "content/AdObject.h"
#include "engine/app/Config.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_Manager.h"
#include "screens/UI_Manager.h"
#include "sdk/ads/MediationSdk.h"
#include "services/crosspromo/CrossPromoController.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using screentest::ScreenWorld;

class WinSequence : public ScreenWorld {
protected:
    int litCoins() {
        return int(std::count_if(ui().CashImgInWin.begin(), ui().CashImgInWin.end(),
                                 [](auto& img) { return img->gameObject().activeSelf(); }));
    }
};

struct Timeline {
    const char* name;
    int level;      // stored "LevelNumber" at the start
    int videos;     // stored "watchVideo"
    bool chest;     // the chest panel comes up
    double panelAt; // seconds from the win to the win panel
};

class WinTimeline : public WinSequence, public ::testing::WithParamInterface<Timeline> {};

TEST_P(WinTimeline, PanelComesUpOnTime) {
    const Timeline& c = GetParam();
    store().setInt("watchVideo", c.videos);
    startLevel(c.level);
    const double at = win();
    EXPECT_FALSE(ui().isResume);
    EXPECT_EQ(store().getInt("LevelNumber"), c.level + 1);
    EXPECT_FALSE(ui().GamePlayPanel->activeSelf());
    EXPECT_FALSE(ui().pauseBTN->gameObject().activeSelf());
    EXPECT_TRUE(gm().CompParticle->activeSelf());

    bool chestSeen = false;
    while (now() + 1e-5 < at + c.panelAt - 0.1) {
        step();
        chestSeen = chestSeen || ui().ChestPanel->activeSelf();
    }
    EXPECT_EQ(chestSeen, c.chest);
    EXPECT_FALSE(ui().WinPanel->activeSelf());
    EXPECT_FALSE(ui().ChestPanel->activeSelf());
    runUntil(at, c.panelAt + 0.1);
    EXPECT_TRUE(ui().WinPanel->activeSelf());
    const std::string text = "Level: " + std::to_string(c.level + 1) + " Complete";
    EXPECT_TRUE(world->log().contains(text)) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, WinTimeline,
                         ::testing::Values(Timeline{"WithTheChest", 0, 0, true, 8},
                                           Timeline{"TheTwentyFourthLevelStillShowsIt", 23, 0, true,
                                                    8},
                                           Timeline{"PastTheTwentyFifthLevel", 24, 0, false, 4},
                                           Timeline{"BothToolsUnlockedByVideos", 3, 2, false, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk at the win: the win panel says so in the game's words, and the next start
// brings back what the panel said: the win if room was made before leaving, else the level
// before, with the coins as they were.
TEST_F(WinSequence, AWinTheDiskRefusesIsToldOnThePanel) {
    struct Case {
        const char* what;
        bool fullAtTheWin;
        bool fullOnLeaving;
        int levelNext; // stored "LevelNumber" at the next start
    };
    for (const Case& c :
         {Case{"room for it", false, false, 1}, Case{"full to the end", true, true, 0},
          Case{"room made before leaving", true, false, 1}}) {
        SCOPED_TRACE(c.what);
        restart();
        store().setInt("coin", 200);
        store().setInt("LevelNumber", 0);
        startLevel(0);
        auto full = std::make_unique<enginetest::FileSizeLimit>(0); // no write reaches a file
        if (!c.fullAtTheWin)
            full.reset();
        const double at = win();
        runUntil(at, 8.5);
        ASSERT_TRUE(ui().WinPanel->activeSelf());
        EXPECT_EQ(shown("WinNotSaved"), c.fullAtTheWin);
        if (c.fullAtTheWin)
            EXPECT_EQ(object("WinNotSaved").get<engine::Text>()->text,
                      "Not saved: is your device full?\n"
                      "Make room before you leave to keep this win.");
        const int coinsWon = store().getInt("coin") - 200;
        EXPECT_GT(coinsWon, 0);
        if (!c.fullOnLeaving)
            full.reset();
        world.reset(); // leaving the game
        full.reset();
        restart();
        EXPECT_EQ(store().getInt("LevelNumber"), c.levelNext);
        EXPECT_EQ(store().getInt("coin"), 200 + (c.levelNext == 1 ? coinsWon : 0))
            << "the coins go with the level they were won at";
    }
}

// A damaged stored level: below zero the first level was played, so the next is the
// second; the largest integer stays where it is, past the last level.
TEST_F(WinSequence, AStoredLevelOutOfRangeAdvancesWithoutOverflow) {
    const int most = std::numeric_limits<int>::max();
    for (auto [stored, after] : {std::pair{-1, 1}, std::pair{most, most}}) {
        SCOPED_TRACE(stored);
        startLevel(stored);
        win();
        EXPECT_EQ(store().getInt("LevelNumber"), after);
    }
}

// Every second win requests an interstitial, counted across runs of the app. The facade's
// first request of an install only switches ads on ("Show_Ads"), which shows that it came.
TEST_F(WinSequence, EverySecondWinRequestsAnInterstitialAcrossRestarts) {
    auto playOnce = [this] {
        startLevel(store().getInt("LevelNumber"));
        const double at = win();
        runUntil(at, 8.1);
    };
    playOnce();
    EXPECT_EQ(store().getInt("AdCounter"), 1);
    EXPECT_EQ(store().getInt("Show_Ads"), 0) << "the first win requests no ad";

    restart();
    playOnce();
    EXPECT_EQ(store().getInt("AdCounter"), 0);
    EXPECT_EQ(store().getInt("Show_Ads"), 1) << "the second win requests one";

    playOnce();
    EXPECT_EQ(store().getInt("AdCounter"), 1);
}

struct Flight {
    const char* name;
    double playFirst; // seconds of play before the win
    int least, most;  // coins of the win
    int pictures;     // coin pictures the win panel lights
};

class CoinFlight : public WinSequence, public ::testing::WithParamInterface<Flight> {};

// The coins are stored with the level advance, at the win; the counter shows them when the
// flying coin lands on it, 4 s later.
TEST_P(CoinFlight, StoresTheWinAtOnceAndTheCounterShowsItWhenTheCoinLands) {
    const Flight& c = GetParam();
    startLevel();
    run(c.playFirst);
    const int coins = store().getInt("coin");
    const double at = win();
    const int z = store().getInt("coin") - coins;
    EXPECT_GE(z, c.least);
    EXPECT_LE(z, c.most);
    runUntil(at, 3.9);
    EXPECT_EQ(ui().cointxt->text, std::to_string(coins));
    runUntil(at, 4.1);
    EXPECT_EQ(ui().cointxt->text, std::to_string(coins + z));
    EXPECT_FALSE(ui().Middle->transform().child(0).gameObject().activeSelf())
        << "the highlight is gone once the coin has left";

    runUntil(at, 15);
    EXPECT_EQ(ui().compTEXT->text, std::to_string(z));
    EXPECT_EQ(litCoins(), c.pictures);
    EXPECT_NEAR(ui().nextBTN->transform().localScale().x, 0.7f, 1e-3);
    EXPECT_NEAR(ui().homeBTN->transform().localScale().x, 0.7f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Tiers, CoinFlight,
                         ::testing::Values(Flight{"TopTier", 0.5, 1060, 1099, 5},
                                           Flight{"TimeRanOut", 101, 260, 299, 1},
                                           Flight{"ThirdTier", 50, 660, 699, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinSequence, CoinPicturesLightOneEveryHalfSecond) {
    startLevel();
    const double at = win();
    // The panel at 8 s, its time bar runs down in 1 s, the shake takes 1.2 s.
    const double first = 8 + 1 + 1.2 + 0.5;
    for (int k = 0; k < 5; ++k) {
        runUntil(at, first + 0.5 * k - 0.05);
        EXPECT_EQ(litCoins(), k);
        runUntil(at, first + 0.5 * k + 0.05);
        EXPECT_EQ(litCoins(), k + 1);
    }
}

struct Chest {
    int level;
    int bar; // the bar shown
    float from, to;
};

class ChestProgress : public WinSequence, public ::testing::WithParamInterface<Chest> {};

TEST_P(ChestProgress, TheShownBarRisesToTheAdvancedLevel) {
    const Chest& c = GetParam();
    startLevel(c.level);
    engine::Slider& bar = *ui().sliderinChest[size_t(c.bar)];
    EXPECT_TRUE(bar.gameObject().activeSelf());
    EXPECT_FALSE(ui().sliderinChest[size_t(1 - c.bar)]->gameObject().activeSelf());
    const double at = win();
    runUntil(at, 5.05);
    EXPECT_EQ(bar.minValue(), c.from);
    EXPECT_LT(bar.value(), c.to);
    runUntil(at, 6.1);
    EXPECT_EQ(bar.value(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Levels, ChestProgress,
                         ::testing::Values(Chest{0, 0, 0, 1}, Chest{14, 0, 0, 15},
                                           Chest{15, 1, 15, 16}, Chest{23, 1, 15, 24}));

// The video button stops game time; the bars fill and the video finishes on real time, and
// the win sequence goes on afterwards from where it stood.
TEST_F(WinSequence, ChestVideoUnlocksTheNextToolOnRealTime) {
    startLevel();
    const double at = win();
    runUntil(at, 6.2); // the chest's own progress has run
    ASSERT_TRUE(click("ChestVideoBTN"));
    EXPECT_EQ(world->time().timeScale, 0);
    EXPECT_FALSE(click("ChestVideoBTN")) << "the button works once";
    const double held = now();
    run(1.1);
    EXPECT_EQ(ui().sliderinChest[0]->value(), 15);
    EXPECT_EQ(ui().sliderinChest[1]->value(), 25);
    EXPECT_FALSE(ui().ChestPanel->activeSelf());
    run(2.8);
    EXPECT_EQ(store().getInt("watchVideo"), 0);
    EXPECT_EQ(now(), held) << "game time stands still through the video";
    run(0.2);
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_EQ(store().getInt("watchVideo"), 1);
    EXPECT_FALSE(ui().WinPanel->activeSelf());
    runUntil(at, 7.9);
    EXPECT_FALSE(ui().WinPanel->activeSelf());
    runUntil(at, 8.1);
    EXPECT_TRUE(ui().WinPanel->activeSelf());
}

TEST_F(WinSequence, RewardButtonsCreditOncePerLevel) {
    startLevel();
    const int start = store().getInt("coin");
    ASSERT_TRUE(click("FreeCoinsBTN"));
    EXPECT_EQ(store().getInt("coin"), start + 200);
    EXPECT_FALSE(click("FreeCoinsBTN"));
    EXPECT_EQ(store().getInt("coin"), start + 200);

    const double at = win();
    runUntil(at, 13);
    const int z = store().getInt("coin") - start - 200;
    ASSERT_TRUE(click("DoubleRewardBTN"));
    EXPECT_EQ(store().getInt("coin"), start + 200 + z + 1000) << "the top tier's time reward";
    EXPECT_EQ(ui().compTEXT->text, std::to_string(2 * z));
    EXPECT_FALSE(click("DoubleRewardBTN"));
    EXPECT_EQ(store().getInt("coin"), start + 200 + z + 1000);
}

TEST_F(WinSequence, TheDoubleRewardTakesPressesOnlyOnceTheCountUpHasWrittenTheTotal) {
    startLevel();
    const int start = store().getInt("coin");
    const double at = win();
    // The panel comes at 8 s; its count-up types the total z from 11.5 s to 12.25 s.
    for (double t : {8.1, 10.0, 12.1}) {
        runUntil(at, t);
        ASSERT_TRUE(ui().WinPanel->activeSelf());
        EXPECT_FALSE(click("DoubleRewardBTN")) << "pressable at " << t << " s";
    }
    runUntil(at, 12.35);
    const int z = store().getInt("coin") - start;
    EXPECT_EQ(ui().compTEXT->text, std::to_string(z));
    ASSERT_TRUE(click("DoubleRewardBTN"));
    runUntil(at, 16);
    EXPECT_EQ(ui().compTEXT->text, std::to_string(2 * z)) << "nothing types over the doubled total";
}

// The win panel takes the chest's place with DOUBLE COINS almost where UNLOCK NOW was: a
// player who reaches for UNLOCK NOW a moment late presses nothing there, neither as the
// panel comes (the double reward waits for the count-up) nor were the button pressable at
// once (it takes touches only once it has been up a moment).
TEST_F(WinSequence, ATapMeantForUnlockNowPressesNothingOnTheWinPanel) {
    for (bool pressableAtOnce : {false, true}) {
        SCOPED_TRACE(pressableAtOnce ? "double reward pressable at once" : "as the panel comes");
        restart();
        // The facade with the network behind it, first, and a rewarded ad ready to play.
        sdk::ads::MediationSdk::install(*world, {.latency = 0});
        AddIds::load(engine::Config{});
        AddIds::ApplovinSdkKey = std::string(86, 'K');
        content::buildAdObject(*world);
        step(); // it stays on through scene loads from its first frame
        startLevel();
        const double at = win();
        runUntil(at, 6.2);
        const engine::Vec2 unlock =
            object("ChestVideoBTN").get<engine::Button>()->screenRect().center();
        const int coins = store().getInt("coin"); // the win stored its coins at once
        while (!ui().WinPanel->activeSelf())
            step();
        engine::Button& doubled = *ui().doubleRewardBTN;
        doubled.interactable = doubled.interactable || pressableAtOnce;
        run(0.1);
        auto& network = sdk::ads::MediationSdk::of(*world);
        ASSERT_TRUE(network.isRewardedAdReady(AddIds::AppLovinRVId));
        world->subsystem<engine::Input>()->injectTap(unlock);
        step();
        step();
        EXPECT_EQ(store().getInt("coin"), coins) << "no double reward";
        EXPECT_FALSE(network.fullscreenShowing()) << "no network ad";
        EXPECT_FALSE(IH_AdsManager::slot(IH_AdsManager::Slot::InHouseAd)->PromoWindow->activeSelf())
            << "no in-house ad";
        EXPECT_EQ(doubled.interactable, pressableAtOnce) << "the button was not used up";
    }
    AddIds::load(engine::Config{});
}

} // namespace
