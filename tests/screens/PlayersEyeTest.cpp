// The player's eye: on every screen each button it shows takes a tap at its centre, and on
// every shipped level each screw and each free hole takes one with the HUD and either
// banner up. Under an ad overlay a level's winning taps change nothing; once it closes they
// win.

#include "tests/engine/support/Scripts.h"
#include "tests/screens/support/ScreenWorld.h"

#include "ads/IH_AdsManager.h"
#include "content/AdObject.h"
#include "content/LevelScene.h"
#include "content/MainMenuScene.h"
#include "content/level/LevelFile.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/ui/Button.h"
#include "game/Bolt.h"
#include "game/Game_Manager.h"
#include "game/Tutorial.h"
#include "screens/UI_Manager.h"
#include "sdk/ads/AdViews.h"
#include "sdk/ads/MediationSdk.h"
#include "services/crosspromo/CrossPromoController.h"

#include <sstream>
#include <string>

namespace {

using Slot = IH_AdsManager::Slot;

// The two flags go straight to setActive() in showBanners(), so each case also takes down the
// banner that the case before it put up.
struct BannerCase {
    const char* name;
    bool top, smart;
};
constexpr BannerCase kBanners[] = {
    {"no banner", false, false}, {"top banner", true, false}, {"smart banner", false, true}};

// Level 1's winning taps, as its hints teach them.
const std::string kLevel1Win = enginetest::levelOneMoves();

// Adds to the screen world the ad facade, the shipped levels and a headless driver for the taps. A
// test calls adObject() before it touches a banner window, and shippedLevels() before
// startLevel(), because the level scene is built from whatever was registered last.
class PlayersEye : public screentest::ScreenWorld {
protected:
    /// Runs script lines through the headless driver: "" when they passed, else its message.
    std::string script(const std::string& lines) {
        // Each call makes a new driver on the same world: the game state carries over from script
        // to script, the driver's messages do not. Callers compare the result with "", so a failed
        // check prints the driver's own words.
        std::ostringstream out, err;
        engine::HeadlessDriver driver(*world, 60, out, err);
        return driver.run(lines) == engine::HeadlessDriver::kOk ? "" : err.str();
    }
    void expectTappable(const std::string& name, const std::string& where) {
        EXPECT_EQ(script("expect-tappable " + name + "\n"), "") << where;
    }
    /// Every button shown under `root` (active, interactable, drawn at a size) takes its tap.
    void expectButtonsTappable(engine::GameObject& root, const std::string& where) {
        run(engine::Button::kShowGuard); // a player sees the screen before tapping it
        int buttons = 0;
        for (auto* b : world->findObjectsOfType<engine::Button>()) {
            engine::GameObject& g = b->gameObject();
            // Hidden, disabled and zero-sized buttons are passed over, as a player has nothing to
            // tap there. A button that must be pressable therefore needs a check by name as well.
            if (!g.activeInHierarchy() || !b->interactable || b->screenRect().empty())
                continue;
            // The climb starts at the button itself, so `root` may be a button too. Buttons that
            // never reach `root` belong to another panel and are left out.
            for (const engine::GameObject* p = &g; p; p = p->parentObject())
                if (p == &root) {
                    expectTappable(g.name, where);
                    ++buttons;
                    break;
                }
        }
        // Without the count, a panel with all its buttons hidden would pass with nothing tested.
        EXPECT_GT(buttons, 0) << where << ": no button shown";
    }
    // The facade is reached through a static, so a second call in one test finds it and builds no
    // other.
    void adObject() {
        if (!IH_AdsManager::Instance)
            content::buildAdObject(*world);
        // The facade stays on through scene loads from its first frame, so it gets that frame
        // before a level is loaded.
        step();
    }
    // Needs adObject() first, since the slot belongs to the facade.
    engine::GameObject& window(Slot s) { return IH_AdsManager::slot(s)->PromoWindow.get(); }
    void showBanners(const BannerCase& c) {
        window(Slot::TopBanner).setActive(c.top);
        window(Slot::SmartBanner).setActive(c.smart);
        step(); // the layout follows at its next frame
    }
    // A failed load ends this helper early with m_shipped still 0, and the test is marked as
    // failed. The scene keeps its own copy of the levels, so `set` may go out of scope.
    void shippedLevels() {
        auto set = content::loadLevelDirectory(content::defaultLevelDirectory());
        ASSERT_TRUE(set.ok());
        m_shipped = set.levels.size();
        world->registerScene(content::kLevelScene, [levels = set.levels](engine::World& w) {
            content::buildLevelScene(w, levels);
        });
    }
    // Clears whatever stands before the board. Either card may be absent, and then its step is
    // skipped, so this can be called on any level. The overlay is closed by calling T_2()
    // directly, the intro card by a real click.
    void closeTutorial() {
        if (auto* overlay = world->find("TutorialOverlay"))
            overlay->get<Tutorial>()->T_2();
        if (world->find("IntroCardBTN"))
            EXPECT_TRUE(click("IntroCardBTN"));
        step();
    }
    // Count of levels loaded by shippedLevels(), the bound of the loop over them.
    size_t m_shipped = 0;
};

TEST_F(PlayersEye, EveryButtonOfEveryScreenTakesItsTap) {
    boot();
    world->loadSceneNow(content::kMainMenuScene);
    step();
    adObject();
    for (const BannerCase& c : kBanners) {
        showBanners(c);
        expectButtonsTappable(*world->find("MainMenuPanel"), std::string("menu, ") + c.name);
    }

    // The fixture's inline level has no hints and so no TutorialOverlay; the find() below relies
    // on the shipped first level.
    shippedLevels();
    startLevel(0);
    for (const BannerCase& c : kBanners) {
        showBanners(c);
        expectButtonsTappable(*world->find("TutorialOverlay"),
                              std::string("tutorial card, ") + c.name);
    }
    closeTutorial();
    for (const BannerCase& c : kBanners) {
        showBanners(c);
        expectButtonsTappable(*world->find("GamePlayPanel"), std::string("level, ") + c.name);
        // Checked by name, so it counts whether or not it hangs under GamePlayPanel, and fails if
        // it is missing or disabled.
        expectTappable("PauseBTN", std::string("level, ") + c.name);
    }
    // Both banners go down here, so the panels that follow are checked without one.
    showBanners(kBanners[0]);

    ASSERT_TRUE(click("PauseBTN"));
    expectButtonsTappable(ui().PausePanel.get(), "pause");
    ASSERT_TRUE(click("ResumeBTN"));
    // These panels are switched on directly instead of being reached by play. Each is taken down
    // again before the next, so that it cannot cover that one's buttons.
    for (auto ref : {ui().WarningPanel, ui().WarningBombPanel}) {
        ref->setActive(true);
        step();
        expectButtonsTappable(ref.get(), ref->name);
        ref->setActive(false);
    }

    const double at = win();
    runUntil(at, 5.1);
    expectButtonsTappable(ui().ChestPanel.get(), "chest");
    // After a first-level win the win panel comes at 8 s, and its double reward takes presses only
    // when the count-up ends, at about 12.25 s. At 14 s all three buttons named below should be
    // live.
    runUntil(at, 14);
    expectButtonsTappable(ui().WinPanel.get(), "win panel");
    for (const char* name : {"DoubleRewardBTN", "HomeBTN", "NextBTN"})
        expectTappable(name, "win panel");
}

TEST_F(PlayersEye, EveryScrewAndFreeHoleOfEveryShippedLevelTakesItsTapUnderEachBanner) {
    boot();
    adObject();
    shippedLevels();
    for (size_t i = 0; i < m_shipped; ++i) {
        // The stored level counts from 0, the text in the messages from 1.
        startLevel(int(i));
        closeTutorial();
        run(0.3); // the holes have sensed the planks over them
        const std::string level = "level " + std::to_string(i + 1);
        for (const BannerCase& c : kBanners) {
            showBanners(c);
            int pieces = 0;
            // The tags do not match the words used here: "Nut" marks the screws and "Bolt" marks
            // the holes.
            for (auto* screw : world->findAllWithTag("Nut"))
                expectTappable(screw->name, level + ", " + c.name), ++pieces;
            for (auto* hole : world->findAllWithTag("Bolt")) {
                const Bolt& b = *hole->get<Bolt>();
                // A hole with a screw in it or a plank over it is no place to tap for, so only
                // empty, clear ones count.
                if (b.TakenState == State::Empty && b.isClearSpace)
                    expectTappable(hole->name, level + ", " + c.name), ++pieces;
            }
            EXPECT_GT(pieces, 0) << level;
        }
    }
}

TEST_F(PlayersEye, UnderAnAdOverlayTheWinningTapsChangeNothingAndOnceItClosesTheyWin) {
    struct Overlay {
        const char* name;
        bool network; // the network's full-screen ad, else the in-house one
    };
    // Both passes share one world. startLevel(0) stores level 0 again, which undoes the win that
    // ended the first pass.
    for (const Overlay o : {Overlay{"network ad", true}, Overlay{"in-house ad", false}}) {
        boot();
        adObject();
        shippedLevels();
        startLevel(0);
        closeTutorial();
        auto& sdk = sdk::ads::MediationSdk::of(*world);
        // Only the way of closing differs between the two overlays, so it is kept as script text
        // and the checks below serve both.
        std::string close;
        if (o.network) {
            if (!sdk.isInitialized()) {
                sdk.setSdkKey(std::string(86, 'k'));
                sdk.initializeSdk();
                run(1);
            }
            // Loading takes time, so the ad is given 2 s before it is shown.
            sdk.loadInterstitial("eye-unit");
            run(2);
            sdk.showInterstitial("eye-unit");
            step();
            ASSERT_TRUE(sdk.fullscreenShowing());
            close = std::string("wait 6\nclick ") + sdk::ads::AdViews::kCloseName + "\nwait 0.5\n";
        } else {
            window(Slot::InHouseAd).setActive(true);
            step();
            close = "click IH_InHouseAd Close\nwait 0.5\n";
        }
        // The script itself must pass here: the taps are made, and the checks after it show that
        // the level did not get them.
        EXPECT_EQ(script(kLevel1Win), "") << o.name;
        EXPECT_EQ(store().getInt("LevelNumber"), 0) << o.name;
        EXPECT_EQ(store().getInt("DestroiedObject"), 0) << o.name;
        EXPECT_TRUE(object("h3").get<Bolt>()->TakenState == State::Empty) << o.name;

        EXPECT_EQ(script(close), "") << o.name;
        EXPECT_FALSE(sdk.fullscreenShowing()) << o.name;
        EXPECT_FALSE(window(Slot::InHouseAd).activeSelf()) << o.name;
        EXPECT_EQ(script(kLevel1Win), "") << o.name;
        // The same script now wins, which proves that the overlay stopped the taps earlier and not
        // a wrong aim.
        EXPECT_EQ(store().getInt("LevelNumber"), 1) << o.name << ": the same taps win";
    }
}

} // namespace
