// The level screen's HUD timer, pause and the ways out of a level.

#include "tests/screens/support/ScreenWorld.h"

#include "ads/IH_AdsManager.h"
#include "content/AdObject.h"
#include "sdk/ads/MediationSdk.h"
#include "services/crosspromo/CrossPromoController.h"

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_Manager.h"
#include "screens/UI_Manager.h"

#include <functional>

namespace {

using screentest::ScreenWorld;

// Plays levels through to the win, the pause and each way out, and checks the clock, the panels,
// the stored values and the scene that follows. Tests start a level, move game time on with run or
// runUntil, press buttons by object name, then read the state back from the UI manager, the game
// manager and the store. The store links the steps: the coin balance, the sound switch, the ad
// request and the level number all pass through it. LeavingTheLevel runs one test body over a
// table of buttons on the same fixture.
class LevelScreen : public ScreenWorld {
protected:
    // The slider holds the seconds left themselves, not a fraction: 100 at the start of a 100 s
    // level and 0 when time is up.
    float timeLeft() { return ui().TimeSlider->value(); }
    // The reward marker that flew into the coin canvas at the win.
    int chosenMarker() {
        // The win moves the chosen marker under the coin canvas, so its parent gives the choice
        // away; the index of the first such image is returned.
        for (size_t i = 0; i < ui().cashImg.size(); ++i)
            if (ui().cashImg[i]->transform().parent() == &ui().cashCNVS->transform())
                return int(i);
        // No marker has moved, as before a win; -1 can match no index.
        return -1;
    }
};

TEST_F(LevelScreen, DisplayTimeWritesMinutesAndSecondsToBothTexts) {
    startLevel();
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut, not rounded: 59.999 stays at 00:59 instead of turning into 01:00, and 75.4
    // is one minute and 15 seconds.
    for (Case c : {Case{75.4f, "01:15"}, Case{600, "10:00"}, Case{0, "00:00"}, Case{9.99f, "00:09"},
                   Case{59.999f, "00:59"}}) {
        ui().DisplayTime(c.seconds);
        EXPECT_EQ(ui().timetextinGP->text, c.text) << c.seconds;
        EXPECT_EQ(ui().timetextinWP->text, c.text) << c.seconds;
    }
}

TEST_F(LevelScreen, TimerCountsDownThroughTheFiveTiers) {
    startLevel();
    EXPECT_EQ(ui().TimeSlider->maxValue(), 100);
    EXPECT_EQ(ui().timetextinGP->text, "01:40");
    // Every sample is timed from this one moment and not from the sample before, so small overruns
    // do not add up over the five.
    const double start = now();
    // Mid-band of each tier: 5 while 80 % or more is left, down to 1 below 20 %.
    for (auto [elapsed, tier] : {std::pair{10.0, 5}, {30.0, 4}, {50.0, 3}, {70.0, 2}, {90.0, 1}}) {
        runUntil(start, elapsed);
        // At 30 s, for example, 70 of the 100 seconds are left: 70 % is below the 80 % that tier 5
        // needs, so the tier is 4.
        EXPECT_NEAR(timeLeft(), 100 - elapsed, 0.05) << elapsed;
        EXPECT_EQ(ui().percentage, tier) << elapsed;
    }
}

TEST_F(LevelScreen, TimeRunningOutEndsNothingAndTheWinPaysTheLowestTier) {
    startLevel();
    // One second more than the level has, which shows that the clock stops at 0 and does not go on
    // to -1.
    run(101);
    EXPECT_EQ(timeLeft(), 0);
    EXPECT_EQ(ui().timetextinGP->text, "00:00");
    EXPECT_EQ(ui().percentage, 1);
    EXPECT_TRUE(ui().isResume);
    EXPECT_FALSE(gm().isComplete);
    EXPECT_FALSE(ui().WinPanel->activeSelf());

    // Read before the win, so that the difference below is the reward alone.
    const int coins = store().getInt("coin");
    const double at = win();
    runUntil(at, 4.1);
    // The reward is not one fixed sum, so it is checked against both ends of its range, 260 and
    // 299 included.
    EXPECT_GE(store().getInt("coin") - coins, 260);
    EXPECT_LE(store().getInt("coin") - coins, 299);
    EXPECT_EQ(chosenMarker(), 4); // the lowest tier's marker, last of the five
}

TEST_F(LevelScreen, PauseFreezesTheTimerAndTheWinCheck) {
    startLevel();
    run(1);
    ASSERT_TRUE(click("PauseBTN"));
    EXPECT_EQ(world->time().timeScale, 0);
    EXPECT_EQ(audio().globalVolume(), 0);
    EXPECT_TRUE(ui().PausePanel->activeSelf());
    EXPECT_EQ(store().getInt("Show_Ads"), 1) << "pausing requests an interstitial";
    const float frozen = timeLeft();

    // Meets the win condition behind the paused game's back. It must go unnoticed for the 3 s
    // below, yet complete the level within 0.2 s of resuming.
    store().setInt("DestroiedObject", 1);
    run(3);
    // Compared exactly: a paused clock may not lose even one frame.
    EXPECT_EQ(timeLeft(), frozen);
    EXPECT_FALSE(gm().isComplete);

    // Switched off during the pause, so resuming has to read the stored switch; putting back the
    // volume from before the pause would give 1.
    store().setInt("audioStatues", 0);
    ASSERT_TRUE(click("ResumeBTN"));
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_EQ(audio().globalVolume(), 0) << "resuming keeps the sound switch off";
    EXPECT_FALSE(ui().PausePanel->activeSelf());
    run(0.2);
    EXPECT_TRUE(gm().isComplete);
    EXPECT_LT(timeLeft(), frozen);
}

// One way out: how its button is reached and where it must lead. The level started is 3, so a
// levelAfter of 3 means the level is kept, while 4 means the win moved it on, even when the player
// then goes home.
struct Leave {
    const char* name;
    bool winFirst;
    const char* button;
    const char* scene;
    int levelAfter; // stored "LevelNumber" once there
};

class LeavingTheLevel : public LevelScreen, public ::testing::WithParamInterface<Leave> {};

// The 3 s wait must run even from a paused game, so time and volume come back first.
TEST_P(LeavingTheLevel, LoadsItsSceneAfterTheLoadingOverlay) {
    const Leave& c = GetParam();
    store().setInt("isOnce", 1); // not the first run: the menu keeps the stored level
    // With the switch on, a volume of 1 after the click shows that the pause's silence was lifted.
    store().setInt("audioStatues", 1);
    startLevel(3);
    if (c.winFirst) {
        const double at = win();
        runUntil(at, 12.5); // the win panel and its animation
    } else {
        ASSERT_TRUE(click("PauseBTN"));
    }
    // This reference turns false once the level is unloaded. Restart and Next load a scene of the
    // same name, so the scene name alone could not show that the old level has gone.
    engine::Ref<Game_Manager> level = gm();
    ASSERT_TRUE(click(c.button));
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_EQ(audio().globalVolume(), 1);
    EXPECT_FALSE(ui().isResume);
    EXPECT_TRUE(shown("Loading"));
    // The two runs end at 2.9 s and 3.1 s, on either side of the 3 s wait.
    run(2.9);
    EXPECT_TRUE(level) << "left before the 3 s were up";
    run(0.2);
    EXPECT_FALSE(level);
    EXPECT_EQ(scene(), c.scene);
    EXPECT_EQ(store().getInt("LevelNumber"), c.levelAfter);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, LeavingTheLevel,
    ::testing::Values(Leave{"RestartFromPause", false, "RestartBTN", "Controller_Screw", 3},
                      Leave{"HomeFromPause", false, "PauseHomeBTN", "MainMenu", 3},
                      Leave{"NextAfterWin", true, "NextBTN", "Controller_Screw", 4},
                      Leave{"HomeAfterWin", true, "HomeBTN", "MainMenu", 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving the game mid-level pauses it, with no ad: the player comes back to the pause panel
// with the timer where it was. Leaving from a screen where play does not run changes nothing,
// and neither does the focus a network's full-screen ad takes.
TEST_F(LevelScreen, LeavingMidLevelPausesWithoutAnAd) {
    struct Case {
        const char* name;
        // Runs once the level has been going for a second, to bring about the state in which focus
        // is lost.
        std::function<void()> before;
        bool pauses;
    };
    const Case cases[] = {
        {"mid-level", [] {}, true},
        {"after the win", [this] { win(); }, false},
        {"under a network's ad",
         [this] {
             // With no latency set, a single step after each request is enough before the next
             // call relies on it.
             auto& sdk = sdk::ads::MediationSdk::install(*world, {.latency = 0});
             sdk.setSdkKey(std::string(86, 'K'));
             sdk.initializeSdk();
             step();
             sdk.loadInterstitial("leave");
             step();
             sdk.showInterstitial("leave");
             step();
             ASSERT_TRUE(sdk.fullscreenShowing());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting afresh keeps the win or the pause of one case out of the next.
        restart();
        startLevel();
        run(1);
        c.before();
        const float left = timeLeft();
        world->setFocus(false);
        EXPECT_EQ(ui().PausePanel->activeSelf(), c.pauses);
        // The pause button stores 1 here; a pause through lost focus must leave it at 0.
        EXPECT_EQ(store().getInt("Show_Ads"), 0) << "no interstitial asked for";
        world->setFocus(true);
        run(1);
        if (c.pauses) {
            EXPECT_TRUE(ui().PausePanel->activeSelf()) << "still paused on coming back";
            EXPECT_FALSE(ui().isResume);
            EXPECT_EQ(timeLeft(), left);
        }
    }
}

TEST_F(LevelScreen, ScreenShowsTheToolPricesAndClosesItsWarnings) {
    useLevels({R"({"format": 1,
      "levelinfo": {"WoondenPieces": 1, "RewardTime": 100},
      "holes": [{"id": "h1", "position": [-2, 1.5]}, {"id": "h2", "position": [0, -4]}],
      "screws": [{"id": "s1", "hole": "h1"}],
      "planks": [{"id": "p1", "outline": {"size": [2, 1.0]}, "openings": ["h1"],
                  "position": [-2, 1.5]}],
      "fakeHoles": [{"id": "fake_1", "position": [0, -6]}]})"});
    startLevel(30); // every tool shown: the level has a place to drill
    // In the order of DownBTNs, since one index reads both: bomb, hammer, new bolt.
    const int prices[] = {gm().priceBomb, gm().priceHammer, gm().priceNewBolt};
    for (size_t i = 0; i < 3; ++i) {
        engine::GameObject& button = ui().DownBTNs[i]->gameObject();
        ASSERT_TRUE(button.activeInHierarchy()) << i;
        // Without this, a price never set would pass as a matching "0".
        EXPECT_GT(prices[i], 0) << i;
        auto* price = button.findChild("Price")->findChild("Text")->get<engine::Text>();
        EXPECT_EQ(price->text, std::to_string(prices[i])) << i;
    }
    for (engine::Ref<engine::GameObject> panel : {ui().WarningPanel, ui().WarningBombPanel}) {
        panel->setActive(true);
        step();
        // Each close button is named after its panel, so renaming a panel means renaming its
        // button too.
        ASSERT_TRUE(click(panel->name + "CloseBTN"));
        EXPECT_FALSE(panel->activeSelf()) << panel->name;
    }
}

TEST_F(LevelScreen, LeavingALevelClosesTheAdOverlaysStillUp) {
    using Leave = void (UI_Manager::*)();
    // Called as member functions, so no click has to get past the overlays that are up.
    const std::pair<const char*, Leave> leaves[] = {{"restart", &UI_Manager::restartFunc},
                                                    {"home", &UI_Manager::homeFunc},
                                                    {"next", &UI_Manager::nextFunc}};
    for (const auto& [name, leave] : leaves) {
        startLevel();
        // The ad object can outlast a scene change, so later rounds use the one already there; the
        // SDK's start below is guarded in the same way.
        if (!IH_AdsManager::Instance)
            content::buildAdObject(*world);
        step();
        std::vector<engine::Ref<engine::GameObject>> overlays;
        for (auto slot : {IH_AdsManager::Slot::InHouseAd, IH_AdsManager::Slot::Big}) {
            overlays.emplace_back(IH_AdsManager::slot(slot)->PromoWindow);
            overlays.back()->setActive(true);
        }
        auto& sdk = sdk::ads::MediationSdk::of(*world);
        if (!sdk.isInitialized()) {
            sdk.setSdkKey(std::string(86, 'k'));
            sdk.initializeSdk();
            run(1);
        }
        sdk.loadInterstitial("leave-unit");
        run(2);
        sdk.showInterstitial("leave-unit");
        run(sdk.settings().countdown + 1); // its close is allowed from here
        ASSERT_TRUE(sdk.fullscreenShowing()) << name;

        (ui().*leave)();
        // One step only: the overlays must close as soon as the player leaves, not with the scene
        // change 3 s later.
        step();
        for (auto& overlay : overlays)
            EXPECT_FALSE(overlay->activeSelf()) << name << ": " << overlay->parentObject()->name;
        EXPECT_FALSE(sdk.fullscreenShowing()) << name;
        run(3.1);
        // The std::string makes this compare the text; two plain character pointers would compare
        // addresses.
        EXPECT_EQ(scene(), name == std::string("home") ? "MainMenu" : "Controller_Screw") << name;
    }
}

} // namespace
