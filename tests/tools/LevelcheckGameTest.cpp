// The game in order, as a new player meets it: from the splash through the menu's Play and
// each win panel's Next, the first forty shipped levels won by taps in one process.
#include "tools/levelcheck/Checker.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Under the sanitizers the forty take longer than a test may run: the first five still go
// through the menu's Play, the first level's card, the bomb tutorial, the key and each Next.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEVELCHECK_GAME_SANITIZED
#endif
#endif
#ifdef LEVELCHECK_GAME_SANITIZED
constexpr size_t kLevelsPlayed = 5;
#else
constexpr size_t kLevelsPlayed = 40;
#endif

TEST(LevelcheckGame, TheFirstFortyLevelsAreWonInOrderFromTheSplash) {
    // Minutes of one process: its own CTest entry runs it ("LevelcheckGame.WholeGame",
    // label slow) with the time it needs, not the discovered one.
    if (!std::getenv("TARVELO_WHOLE_GAME"))
        GTEST_SKIP() << "set TARVELO_WHOLE_GAME=1 to run it";
    levelcheck::CheckOptions options;
    options.dir = content::defaultLevelDirectory();
    options.replay = false;
    options.jobs = 4;
    // The searches' results as committed; levelcheck.ShippedLevels fails if they are stale.
    options.cacheFile = TARVELO_SEARCH_CACHE;
    levelcheck::CheckReport report = levelcheck::checkFolder(options);
    ASSERT_TRUE(report.ok()) << report.faults.front().text();
    ASSERT_GE(report.levels.size(), kLevelsPlayed);
    std::vector<content::LevelDesc> levels;
    for (const auto& r : report.levels)
        levels.push_back(*r.level);
    std::vector<levelcheck::ReplayPlan> plans;
    for (size_t i = 0; i < kLevelsPlayed; ++i) {
        const auto& r = report.levels[i];
        plans.push_back(levelcheck::planFor(levels[i], r.solution, r.moveNames, "", levels, i));
    }

    std::vector<levelcheck::GameLevel> game = levelcheck::playGame(plans);
    ASSERT_EQ(game.size(), kLevelsPlayed) << "stopped at level " << game.size();
    int coins = 200; // a first run's
    for (size_t i = 0; i < game.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const levelcheck::GameLevel& g = game[i];
        ASSERT_TRUE(g.replay.won) << (g.replay.faults.empty() ? "" : g.replay.faults.front());
        EXPECT_TRUE(g.replay.faults.empty()) << g.replay.faults.front();
        EXPECT_EQ(g.levelNumber, int(i) + 1);
        // Each win pays its tier's 200 coins a step and a bonus of 60 to 100; nothing else
        // moves the coins from one level to the next.
        EXPECT_EQ(g.replay.coinsAtStart, coins);
        const int tier = g.replay.tier;
        EXPECT_GE(g.coins - g.replay.coinsAtStart, 200 * tier + 60);
        EXPECT_LE(g.coins - g.replay.coinsAtStart, 200 * tier + 100);
        coins = g.coins;
    }
}

} // namespace
