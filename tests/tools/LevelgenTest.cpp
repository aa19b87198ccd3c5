// The generator: a seed makes one board, and what it makes is held to the checker like a
// hand-made level.
#include "tools/levelcheck/Checker.h"
#include "tools/levelcheck/Difficulty.h"
#include "tools/levelcheck/LevelChecks.h"
#include "tools/levelgen/Arrange.h"
#include "tools/levelgen/Plan.h"

#include "tests/tools/support/ShippedLevel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using toolstest::shipped;

levelgen::Target smallTarget() {
    levelgen::Target t;
    t.number = 3;
    t.planks = 3;
    t.depths = 2;
    t.swing = 0.7;
    t.lock = true;
    t.polygons = true;
    return t;
}

TEST(Levelgen, TheSameSeedMakesTheSameFileAndAnotherSeedAnother) {
    const levelgen::Target t = smallTarget();
    std::optional<std::string> first, again, other;
    for (unsigned seed = 1; seed < 40 && !first; ++seed)
        if (auto a = levelgen::generateBoard(t, seed)) {
            first = levelgen::levelJson(*a);
            again = levelgen::levelJson(*levelgen::generateBoard(t, seed));
            if (auto b = levelgen::generateBoard(t, seed + 1000))
                other = levelgen::levelJson(*b);
        }
    ASSERT_TRUE(first && other);
    EXPECT_EQ(*first, *again);
    EXPECT_NE(*first, *other);
}

// The first candidate that the model wins loads as a level file, passes the checker's own
// checks and is won in the game by the model's move list, in the top tier of the rule's time.
TEST(Levelgen, ACandidateTheModelWinsPassesTheCheckerAndTheReplay) {
    const levelgen::Target t = smallTarget();
    std::optional<content::LevelDesc> level;
    levelcheck::Solution solution;
    for (unsigned seed = 1; seed < 60 && !level; ++seed) {
        auto board = levelgen::generateBoard(t, seed);
        if (!board)
            continue;
        auto parsed = content::parseLevel(levelgen::levelJson(*board), "level_03.json", 3);
        ASSERT_TRUE(parsed.level) << parsed.errors.front().text();
        EXPECT_EQ(levelcheck::checkLevel(*parsed.level).size(), 0u) << "seed " << seed;
        solution = levelcheck::solve(levelcheck::BoardModel(*parsed.level));
        if (solution.found)
            level = parsed.level;
    }
    ASSERT_TRUE(level) << "no seed made a board the model wins";
    EXPECT_TRUE(level->key && level->lock);

    std::vector<content::LevelDesc> levels = {shipped("level_01.json", 1),
                                              shipped("level_02.json", 2), *level};
    levelcheck::BoardModel model(*level);
    auto names = levelcheck::moveNames(model, model.start(), solution);
    levelcheck::ReplayPlan plan = levelcheck::planFor(*level, solution, names, "", levels, 2);
    levelcheck::ReplayResult r = levelcheck::replayLevel(plan);
    for (const auto& f : r.faults)
        ADD_FAILURE() << f;
    ASSERT_TRUE(r.won);
    const double time = levelcheck::rewardTimeFor(r.seconds, solution.moves.size());
    const double knows = r.seconds + levelcheck::kThinkSeconds * double(solution.moves.size());
    EXPECT_LE(knows, 0.2 * time);     // the top tier for a player who knows the solution
    EXPECT_GT(3 * knows, 0.2 * time); // not for one three times as slow
}

TEST(Levelgen, APlanReadsItsLinesAndNamesTheOneThatDoesNot) {
    std::string error;
    auto plan = levelgen::parsePlan("# a comment\n41 6 3 3 swing,lock 160 # peak\n\n", error);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 1u);
    EXPECT_EQ((*plan)[0].target.number, 41);
    EXPECT_TRUE((*plan)[0].target.lock);
    EXPECT_FALSE((*plan)[0].target.polygons);
    EXPECT_DOUBLE_EQ((*plan)[0].score, 160);
    for (const char* bad : {"41 6 3 3 drill 160\n", "41 30 3 3 - 160\n", "41 6 3 3 -\n"}) {
        EXPECT_FALSE(levelgen::parsePlan(std::string("# x\n") + bad, error)) << bad;
        EXPECT_TRUE(error.starts_with("line 2")) << error;
    }
}

// Scores in a spread like the generator's: the order rises with breathers, no level is
// harder than each of the ten after it, and the first reaches the floor set before it.
TEST(Levelgen, TheArrangedOrderHasNoSpikeAndStartsAtTheFloor) {
    std::vector<double> scores;
    for (int i = 0; i < 90; ++i)
        scores.push_back(double((i * 37) % 101) * 4 + 10);
    for (double floor : {0.0, 200.0, 330.0}) {
        std::vector<size_t> order = levelgen::spikeFreeOrder(scores, floor);
        ASSERT_EQ(order.size(), scores.size());
        EXPECT_GE(scores[order[0]], floor);
        for (size_t i = 0; i + 10 < order.size(); ++i) {
            double after = 0;
            for (size_t j = i + 1; j <= i + 10; ++j)
                after = std::max(after, scores[order[j]]);
            EXPECT_LE(scores[order[i]], after) << "floor " << floor << ", place " << i;
        }
    }
}

// Ten families in runs of three alike, as a score order may put them: the spread order keeps every
// level, lets no family come back within eight, counting the fixed levels before it, and moves
// levels little.
TEST(Levelgen, TheSpreadOrderKeepsEachFamilyEightLevelsApart) {
    const std::vector<std::string> names = {"frame", "ring",  "stack",  "tree",   "house",
                                            "wheel", "chain", "mosaic", "arches", "stairs"};
    std::vector<std::string> families;
    for (int i = 0; i < 120; ++i)
        families.push_back(i % 17 == 0 ? "" : names[size_t(i / 3 % 10)]);
    std::vector<size_t> order(families.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const std::vector<std::string> before = {"tree", "frame"};
    std::vector<size_t> spread = levelgen::spreadFamilies(order, families, before, 8);
    std::vector<size_t> sorted = spread;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, order);
    std::vector<std::string> run = before;
    for (size_t k : spread)
        run.push_back(families[k]);
    for (size_t i = 0; i < run.size(); ++i)
        for (size_t j = i + 1; j < run.size() && j < i + 8; ++j)
            EXPECT_TRUE(run[i].empty() || run[i] != run[j])
                << run[i] << " at " << i << " and " << j;
    size_t moved = 0;
    for (size_t p = 0; p < spread.size(); ++p)
        moved = std::max(moved, p > spread[p] ? p - spread[p] : spread[p] - p);
    EXPECT_LE(moved, 24u) << "a level moved far from its place by score";
}

// The figures on two shipped boards: the first level forgives everything; the key level
// has a first move that loses, so a random player restarts and the score is higher.
TEST(LevelcheckDifficulty, FiguresOfTheFirstLevelsAndTheScoreTheyMake) {
    struct Case {
        const char* file;
        int number, moves, firstMoves, winningFirst;
    };
    const Case cases[] = {{"level_01.json", 1, 2, 2, 2}, {"level_03.json", 3, 4, 4, 3}};
    double scores[2] = {};
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        levelcheck::BoardModel model(shipped(c.file, c.number));
        levelcheck::Difficulty d = levelcheck::measure(model, levelcheck::solve(model));
        EXPECT_EQ(d.moves, c.moves) << c.file;
        EXPECT_EQ(d.firstMoves, c.firstMoves) << c.file;
        EXPECT_EQ(d.winningFirst, c.winningFirst) << c.file;
        EXPECT_TRUE(d.firstKnown);
        EXPECT_GE(d.deadEnds, 0);
        EXPECT_DOUBLE_EQ(
            d.score, levelcheck::difficultyScore(d.moves, d.restarts,
                                                 double(c.winningFirst) / double(c.firstMoves)));
        scores[i] = d.score;
    }
    EXPECT_DOUBLE_EQ(scores[0], 2); // two moves, never a restart, every first move wins
    EXPECT_GT(scores[1], scores[0]);
}

TEST(LevelcheckDifficulty, TheSampleKeepsTheTutorialsAndRepeatsBySeed) {
    auto a = levelcheck::sampleLevels(200, 10, 5);
    EXPECT_EQ(a, levelcheck::sampleLevels(200, 10, 5));
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 2);
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
    EXPECT_EQ(levelcheck::sampleLevels(5, 10, 5), (std::vector<int>{1, 2, 3, 4, 5}));
}

// A sampled-only run searches the sample alone, yet still checks every file.
TEST(LevelcheckDifficulty, ASampledOnlyRunSearchesTheSampleAndChecksEveryFile) {
    levelcheck::CheckOptions options;
    options.dir = content::defaultLevelDirectory();
    options.replay = false;
    options.replaySample = 3;
    options.sampleSeed = 7;
    options.sampledOnly = true;
    levelcheck::CheckReport report = levelcheck::checkFolder(options);
    std::vector<int> solved;
    for (const auto& r : report.levels) {
        EXPECT_TRUE(r.level) << r.file;
        if (r.solved)
            solved.push_back(r.number);
    }
    EXPECT_EQ(solved, levelcheck::sampleLevels(int(report.levels.size()), 3, 7));
    EXPECT_TRUE(report.faults.empty());
}

} // namespace
