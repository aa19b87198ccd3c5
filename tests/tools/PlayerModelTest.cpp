// The player model: seeded, always winning, and dearer on boards that lay more traps.
#include "tools/levelcheck/PlayerScore.h"
#include "tools/levelcheck/Solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace levelcheck;

// Hand-made boards: two of six moves, one with few traps and one with many, and a board the
// random player never wins.
content::LevelDesc board(const char* name) {
    // The path starts at the source directory, so the boards are found whatever directory the test
    // runs from.
    std::ifstream in(std::string(TARVELO_SOURCE_DIR) + "/tests/tools/boards/" + name);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = content::parseLevel(text.str(), name, 7);
    for (const auto& e : parsed.errors)
        ADD_FAILURE() << e.text();
    return parsed.level ? *parsed.level : content::LevelDesc{};
}

// The solver's move list is what the player models below are given. A board without a solution is
// recorded as a failure, but the test goes on with whatever moves came back.
std::vector<Move> win(const content::LevelDesc& level) {
    const Solution s = solve(BoardModel(level));
    EXPECT_TRUE(s.found);
    return s.moves;
}

TEST(PlayerModel, TheSameSeedPlaysTheSameRunAndEveryRunWins) {
    const content::LevelDesc level = board("hard.json");
    const BoardModel model(level);
    // Two separate models show that a run depends on the seed and not on the instance.
    PlayerModel a(model, steadyPlayer(), win(level)), b(model, steadyPlayer(), win(level));
    bool differ = false;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const PlayerRun x = a.play(seed), y = b.play(seed);
        EXPECT_EQ(x.moves, y.moves);
        EXPECT_EQ(x.restarts, y.restarts);
        EXPECT_DOUBLE_EQ(x.seconds, y.seconds);
        EXPECT_FALSE(x.capped) << "seed " << seed;
        // This extra play also puts the first model one run ahead of the second in each round, so
        // the next comparison would show any state carried over between runs. One differing move
        // count among the six seeds is enough.
        differ |= x.moves != a.play(seed + 100).moves;
    }
    EXPECT_TRUE(differ) << "every seed plays alike";
}

TEST(PlayerModel, AtEqualLengthMoreTrapsScoreHigherAndTheHardBoardHighest) {
    const content::LevelDesc few = board("few_traps.json"), many = board("many_traps.json"),
                             hard = board("hard.json");
    // Equal solution lengths are required first, so that a higher score can't come from a longer
    // solution.
    ASSERT_EQ(win(few).size(), win(many).size());
    const ModelScore f = modelScore(few, win(few)), m = modelScore(many, win(many)),
                     h = modelScore(hard, win(hard));
    EXPECT_LT(f.trapsOnTheWay.share, m.trapsOnTheWay.share);
    EXPECT_DOUBLE_EQ(f.trapsOnTheWay.known, 1);
    EXPECT_LT(f.score, m.score);
    EXPECT_LT(m.score, h.score);
    EXPECT_TRUE(std::isfinite(h.score));
    EXPECT_EQ(h.steady.capped, 0);
    EXPECT_DOUBLE_EQ(h.score, playerScore(h.steady));
}

TEST(PlayerModel, TheQuickPlayerIsFasterThanTheSteadyOneAndTheSlowOneSlower) {
    const content::LevelDesc level = board("many_traps.json");
    // The fast and slow figures are compared here, so all paces are requested; the score test
    // above reads only the steady one.
    const ModelScore s = modelScore(level, win(level), Paces::All);
    EXPECT_LT(s.fast.seconds, s.steady.seconds);
    EXPECT_LT(s.steady.seconds, s.slow.seconds);
    EXPECT_EQ(s.steady.runSeconds.size(), size_t(kModelRuns));
}

struct Tier {
    double seconds, time;
    int tier;
};

TEST(PlayerModel, RewardTiersFollowTheTimeLeft) {
    // The pairs 19.9 and 20.5, and 79 and 81, sit either side of a tier's edge at a fifth and four
    // fifths of the time. Running over, as 150 of 100 does, stays in tier 1.
    for (const Tier& t : {Tier{0, 100, 5}, Tier{20.5, 100, 4}, Tier{19.9, 100, 5}, Tier{59, 100, 3},
                          Tier{79, 100, 2}, Tier{81, 100, 1}, Tier{150, 100, 1}})
        EXPECT_EQ(rewardTier(t.seconds, t.time), t.tier) << t.seconds;
    ModelScore s;
    s.steady.seconds = 41;
    EXPECT_EQ(modelRewardTime(s), 105); // 2.5 × 41 = 102.5, up to 5 s
}

} // namespace
