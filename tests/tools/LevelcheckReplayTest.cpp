// The replay decides: a move list is proven only by a win in the game itself.
#include "tools/levelcheck/Replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::vector<content::LevelDesc> firstLevel() {
    std::ifstream in(content::defaultLevelDirectory() / "level_01.json");
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = content::parseLevel(text.str(), "level_01.json", 1);
    EXPECT_TRUE(parsed.level.has_value());
    return {*parsed.level};
}

TEST(LevelcheckReplay, AWinningListWinsInTheTopTierAndKeepsItsScript) {
    levelcheck::ReplayPlan plan;
    plan.levels = firstLevel();
    plan.steps = {{"s1", "h3", {}, {}, 0}, {"s2", "", {"p1"}, {90.f}, 0}};
    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    ASSERT_TRUE(r.won);
    EXPECT_EQ(r.tier, 5);
    EXPECT_GT(r.seconds, 1.0) << "a screw takes a second to land";
    // The first level's card is read before the board moves; then the taps, in order.
    EXPECT_EQ(r.script.rfind("click TutorialGotItBTN\ntap-object s1\ntap-object h3\n", 0), 0u)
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
    plan.steps = {{"s1", "h3", {}, {}, 0}};
    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    EXPECT_FALSE(r.won);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].rfind("the replay did not win: 0 of 1 planks broke; still up: \"p1\"", 0),
              0u)
        << r.faults[0];
}

TEST(LevelcheckReplay, AMoveTheGameRefusesIsNamed) {
    levelcheck::ReplayPlan plan;
    plan.levels = firstLevel();
    plan.steps = {{"s1", "h2", {}, {}, 0}}; // h2 holds the other screw
    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    EXPECT_FALSE(r.won);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].rfind("move 1 (s1 -> h2): the hole is taken", 0), 0u) << r.faults[0];
}

} // namespace
