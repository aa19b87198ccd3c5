// The first level's how-to-play overlay: it holds the board and the timer until its button
// calls T_2(), while the screen's buttons go on working.

#include "tests/screens/support/ScreenWorld.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/Game_Manager.h"
#include "game/Tutorial.h"
#include "screens/UI_Manager.h"

#include <string>

namespace {

// The same board as ScreenWorld::kLevel plus "Tutorial" and "hints", so a difference in behaviour
// between the two comes from those entries.
const char* kHintLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 100, "Tutorial": true},
  "hints": {"name": "-Lvl_1-", "A": "Tap a screw", "B": "Tap a free hole"},
  "holes": [{"id": "h1", "position": [-2, 1.5]}, {"id": "h2", "position": [2, 1.5]},
            {"id": "h3", "position": [0, -4]}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
  "planks": [{"id": "p1", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4},
              "openings": ["h1", "h2"], "position": [0, 1.5]}]
})";

class TutorialOverlay : public screentest::ScreenWorld {
protected:
    void tapScrew(const std::string& name) {
        // The tap goes in as screen input at the screw's projected position, so whatever holds the
        // board can stop it. Setting the selected screw directly would skip that. The 0.1 s
        // afterwards is six more frames for the game to respond.
        engine::Vec3 p =
            engine::Camera::main(*world)->worldToScreenPoint(object(name).transform().position());
        world->subsystem<engine::Input>()->injectTap({p.x, p.y});
        step();
        run(0.1);
    }
    // One enabled tool is enough for false, so a false result does not mean that all of them are
    // enabled.
    bool toolsLocked() {
        for (auto& b : ui().DownBTNs)
            if (b->interactable)
                return false;
        return true;
    }
};

TEST_F(TutorialOverlay, HoldsTheBoardUntilItsButtonIsPressed) {
    useLevels({kHintLevel, kLevel});
    startLevel(0);
    ASSERT_TRUE(shown("TutorialOverlay"));
    EXPECT_FALSE(ui().isResume);
    EXPECT_TRUE(shown("Fade"));
    EXPECT_TRUE(shown("OutLine"));
    run(2);
    // 100 is the level's RewardTime: after 2 s of frames the bar is still full.
    EXPECT_EQ(ui().TimeSlider->value(), 100) << "the timer stands still";
    tapScrew("s1");
    // The same tap selects s1 at the end of this test, so an empty selection here is the overlay's
    // doing and not a missed aim.
    EXPECT_EQ(gm().Screw.getOrNull(), nullptr) << "the board takes no taps";
    const int coins = store().getInt("coin");
    EXPECT_TRUE(click("FreeCoinsBTN")) << "the screen's buttons still work";
    EXPECT_EQ(store().getInt("coin"), coins + 200);

    ASSERT_TRUE(click("TutorialGotItBTN"));
    EXPECT_TRUE(ui().isResume);
    EXPECT_FALSE(shown("Fade"));
    EXPECT_FALSE(shown("OutLine"));
    // One second now moves the bar that two seconds under the overlay left alone.
    run(1);
    EXPECT_LT(ui().TimeSlider->value(), 100);
    tapScrew("s1");
    EXPECT_EQ(gm().Screw.getOrNull(), &object("s1"));
    EXPECT_TRUE(toolsLocked()) << "the first level keeps its tools locked";
}

TEST_F(TutorialOverlay, OnlyTheFirstLevelWithHintsHasIt) {
    struct Case {
        const char* name;
        std::vector<std::string> levels;
        int level;
    };
    // Having hints is not enough: the stored number must be 0 too. In the last case the stored 5
    // lies past the single level, so the hint level is played again, but without its overlay.
    for (const Case& c : {Case{"first level without hints", {kLevel, kHintLevel}, 0},
                          Case{"hint level played second", {kLevel, kHintLevel}, 1},
                          Case{"first level replayed past the last", {kHintLevel}, 5}}) {
        useLevels(c.levels);
        startLevel(c.level);
        EXPECT_FALSE(shown("TutorialOverlay")) << c.name;
        EXPECT_TRUE(ui().isResume) << c.name;
        EXPECT_FALSE(toolsLocked()) << c.name;
    }
}

} // namespace
