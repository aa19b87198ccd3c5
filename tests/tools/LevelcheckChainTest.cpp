// A level plays the same whatever the session played before it: the chain that once lost
// level 186 (a plank caught on a screw after two or more earlier levels in one process) is
// won whole, in one process, at the reference timing.
#include "tools/levelcheck/Checker.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelcheckChain, LevelsPlayedOneAfterAnotherInOneProcessAreEachWon) {
    levelcheck::CheckOptions options;
    options.dir = content::defaultLevelDirectory();
    options.replay = false;
    options.only = {183, 184, 185, 186};
    levelcheck::CheckReport report = levelcheck::checkFolder(options);
    ASSERT_GE(report.levels.size(), 186u);
    std::vector<content::LevelDesc> levels;
    for (const auto& r : report.levels)
        levels.push_back(*r.level);
    std::vector<levelcheck::ReplayPlan> plans;
    for (size_t i = 182; i < 186; ++i) {
        const auto& r = report.levels[i];
        ASSERT_TRUE(r.solution.found) << r.file;
        plans.push_back(levelcheck::planFor(levels[i], r.solution, r.moveNames, "", levels, i));
    }
    const std::vector<levelcheck::ReplayResult> played = levelcheck::playChain(plans);
    ASSERT_EQ(played.size(), plans.size());
    for (size_t k = 0; k < played.size(); ++k) {
        SCOPED_TRACE("level " + std::to_string(183 + k));
        EXPECT_TRUE(played[k].won) << (played[k].faults.empty() ? "" : played[k].faults.front());
        EXPECT_TRUE(played[k].faults.empty()) << played[k].faults.front();
    }
}

} // namespace
