// Which tool buttons and chest bar a level starts with, from the stored level number and the
// chest videos watched.

#include "tests/screens/support/ScreenWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "screens/UI_Manager.h"

namespace {

// The screen world's level with a place to drill.
const char* kDrillLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 100},
  "holes": [{"id": "h1", "position": [-2, 1.5]}, {"id": "h2", "position": [2, 1.5]},
            {"id": "h3", "position": [0, -4]}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
  "planks": [{"id": "p1", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4},
              "openings": ["h1", "h2"], "position": [0, 1.5]}],
  "fakeHoles": [{"id": "fake_1", "position": [0, -6]}]
})";

struct Start {
    int level;  // stored "LevelNumber"
    int videos; // stored "watchVideo"
    bool hammer, hole, bar0, bar1;
    bool fakeHoles = true; // the level has places to drill
};

class ToolUnlocks : public screentest::ScreenWorld, public ::testing::WithParamInterface<Start> {};

TEST_P(ToolUnlocks, LevelStartsWithItsButtonsAndBar) {
    const Start& c = GetParam();
    store().setInt("watchVideo", c.videos);
    useLevels({c.fakeHoles ? kDrillLevel : kLevel});
    startLevel(c.level);
    auto on = [](auto& ref) { return ref->gameObject().activeSelf(); };
    EXPECT_TRUE(on(ui().DownBTNs[0])) << "the bomb is never gated";
    EXPECT_EQ(on(ui().DownBTNs[1]), c.hammer);
    EXPECT_EQ(on(ui().DownBTNs[2]), c.hole);
    EXPECT_EQ(on(ui().sliderinChest[0]), c.bar0);
    EXPECT_EQ(on(ui().sliderinChest[1]), c.bar1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolUnlocks,
    ::testing::Values(Start{0, 0, false, false, true, false},  // first level
                      Start{14, 0, false, false, true, false}, // 15th level
                      Start{15, 0, true, false, false, true},  // 16th: the hammer
                      Start{24, 0, true, false, false, true},  // 25th
                      Start{25, 0, true, true, false, false},  // 26th: the extra hole
                      Start{0, 1, true, false, false, true},   // one chest video
                      Start{0, 2, true, true, false, false},   // two
                      Start{20, 5, true, true, false, false},
                      // Unlocked, but nowhere to drill: no drill button that buys nothing.
                      Start{30, 0, true, false, false, false, false},
                      Start{0, 2, true, false, false, false, false}));

} // namespace
