// The replay decides: a move list is proven only by a win in the game itself.
#include "tools/levelcheck/Checker.h"
#include "tools/levelcheck/Replay.h"

#include "tests/tools/support/ShippedLevel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using toolstest::shipped;

std::vector<content::LevelDesc> firstLevel() {
    return {shipped("level_01.json", 1)};
}

TEST(LevelcheckReplay, AWinningListWinsInTheTopTierAndKeepsItsScript) {
    levelcheck::ReplayPlan plan;
    plan.levels = firstLevel();
    plan.steps = {{.screw = "s1", .hole = "h3"},
                  {.screw = "s2", .drops = {"p1"}, .hangDegrees = {90.f}}};
    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    ASSERT_TRUE(r.won);
    EXPECT_EQ(r.tier, 5);
    EXPECT_GT(r.seconds, 1.0) << "a screw takes a second to land";
    // From the splash through the menu's Play; the first level's card is read before the
    // board moves; then the taps, in order, each after the margin.
    EXPECT_EQ(r.script.find("tap-object PlayBTN\n"), r.script.find("tap-object"));
    EXPECT_NE(r.script.find("tap-object TutorialGotItBTN\nwait 0.25\ntap-object s1\n"),
              std::string::npos)
        << r.script;
    EXPECT_NE(r.script.find("tap-object s2"), std::string::npos);

    levelcheck::ReplayResult back = levelcheck::deserialize(levelcheck::serialize(r));
    EXPECT_EQ(back.won, r.won);
    EXPECT_EQ(back.tier, r.tier);
    EXPECT_NEAR(back.seconds, r.seconds, 1e-3);
    EXPECT_EQ(back.script, r.script);
}

TEST(LevelcheckReplay, AListThatLeavesAPlankUpFailsWhateverTheModelSaid) {
    levelcheck::ReplayPlan plan;
    plan.levels = firstLevel();
    plan.steps = {{.screw = "s1", .hole = "h3"}};
    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    EXPECT_FALSE(r.won);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].rfind("the replay did not win: 0 of 1 planks broke; still up: \"p1\"", 0),
              0u)
        << r.faults[0];
}

// A person's timing: other frame rates, taps the frame the game takes them, seeded pauses.
TEST(LevelcheckReplay, TheFirstLevelWinsUnderEveryTiming) {
    for (const levelcheck::Timing& t : levelcheck::allTimings()) {
        SCOPED_TRACE(t.name());
        levelcheck::ReplayPlan plan;
        plan.levels = firstLevel();
        plan.timing = t;
        plan.steps = {{.screw = "s1", .hole = "h3"},
                      {.screw = "s2", .drops = {"p1"}, .hangDegrees = {90.f}, .breaks = {"p1"}}};
        levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
        EXPECT_TRUE(r.won) << (r.faults.empty() ? r.script : r.faults.front());
    }
}

TEST(LevelcheckReplay, TheSampleKeepsTheReferenceAndRotatesTheRest) {
    const auto all = levelcheck::allTimings();
    std::set<std::string> seen;
    for (unsigned seed = 0; seed < 40; ++seed) {
        auto sample = levelcheck::sampleTimings(seed, 2);
        ASSERT_EQ(sample.size(), 3u);
        EXPECT_EQ(sample[0], all[0]);
        EXPECT_NE(sample[1], sample[2]);
        EXPECT_EQ(sample, levelcheck::sampleTimings(seed, 2)) << "a seed repeats its sample";
        seen.insert(sample[1].name());
        seen.insert(sample[2].name());
    }
    EXPECT_EQ(seen.size(), all.size() - 1) << "forty runs try every other timing";
}

// The model had the plank fall at the first move; the game holds it up: the fault names the
// move where they parted and where the plank is.
TEST(LevelcheckReplay, AFaultNamesTheMoveWhereGameAndModelParted) {
    levelcheck::ReplayPlan plan;
    plan.levels = firstLevel();
    plan.steps = {{.screw = "s1", .hole = "h3", .breaks = {"p1"}}};
    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    EXPECT_FALSE(r.won);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_NE(r.faults[0].find("; game and model parted at move 1 (s1): \"p1\" should have "
                               "fallen but is at ("),
              std::string::npos)
        << r.faults[0];
}

TEST(LevelcheckReplay, AMoveTheGameRefusesIsNamed) {
    levelcheck::ReplayPlan plan;
    plan.levels = firstLevel();
    plan.steps = {{.screw = "s1", .hole = "h2"}}; // h2 holds the other screw
    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    EXPECT_FALSE(r.won);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].rfind("move 1 (s1 -> h2): the hole is taken", 0), 0u) << r.faults[0];
}

// The bomb tutorial: the bomb bought with a first run's coins takes a screw, and the board
// is still won by taps; short of coins the bomb is not for sale.
TEST(LevelcheckReplay, TheBombLineWinsWithTheFirstRunsCoinsAndNotWithout) {
    std::vector<content::LevelDesc> levels = {shipped("level_01.json", 1),
                                              shipped("level_02.json", 2)};
    levelcheck::BoardModel model(levels[1]);
    levelcheck::State after = model.bomb(model.start(), model.holeIndex("a"));
    levelcheck::Solution rest = levelcheck::solveFrom(model, after);
    ASSERT_TRUE(rest.found);
    levelcheck::ReplayPlan plan = levelcheck::planFor(
        levels[1], rest, levelcheck::moveNames(model, after, rest), "sa", levels, 1);

    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    EXPECT_TRUE(r.won) << (r.faults.empty() ? r.script : r.faults.front());
    EXPECT_NE(r.script.find("click BombBTN\ntap-object sa\n"), std::string::npos) << r.script;

    plan.coins = 100;
    levelcheck::ReplayResult poor = levelcheck::replayLevel(plan);
    EXPECT_FALSE(poor.won);
    ASSERT_FALSE(poor.faults.empty());
    EXPECT_EQ(poor.faults.back(), "the bomb could not be bought with 100 coins");
}

} // namespace
