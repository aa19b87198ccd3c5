#include "content/level/LevelFile.h"
#include "tools/levelcheck/BoardModel.h"
#include "tools/levelcheck/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using levelcheck::BoardModel;
using levelcheck::Move;
using levelcheck::PlankState;
using levelcheck::State;

content::LevelDesc level(const std::string& body) {
    std::string json =
        R"({"format": 1, "levelinfo": {"WoondenPieces": 1, "RewardTime": 60}, )" + body + "}";
    auto parsed = content::parseLevel(json, "model.json", 7);
    for (const auto& e : parsed.errors)
        ADD_FAILURE() << e.text();
    return *parsed.level;
}

bool has(std::uint64_t mask, const BoardModel& m, const char* hole) {
    return (mask >> m.holeIndex(hole)) & 1;
}

Move move(const BoardModel& m, const char* from, const char* to) {
    return {m.holeIndex(from), to ? m.holeIndex(to) : -1};
}

// A bar on two screws at its ends, with holes under its solid middle, beside its end, above
// it and below its right screw.
const char* kBar = R"(
  "holes": [{"id": "a", "position": [-1.5, 0]}, {"id": "b", "position": [1.5, 0]},
            {"id": "under", "position": [0, 0]}, {"id": "edge", "position": [2.2, 0]},
            {"id": "above", "position": [0, 3]}, {"id": "below", "position": [1.5, -2.5]}],
  "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"}],
  "planks": [{"id": "p", "outline": {"size": [4, 0.9], "cornerRadius": 0.4},
              "openings": ["a", "b"], "position": [0, 0]}])";

TEST(LevelcheckModel, APlankCoversWhatLiesUnderItAndItsSwingCoversWhereItMayGo) {
    BoardModel m(level(kBar));
    State start = m.start();
    std::uint64_t fixed = m.covered(start);
    EXPECT_TRUE(has(fixed, m, "under"));
    EXPECT_TRUE(has(fixed, m, "edge")) << "within the play of its openings";
    EXPECT_FALSE(has(fixed, m, "above"));
    EXPECT_FALSE(has(fixed, m, "below"));

    // One screw out: it swings down about b, over the hole below b, never up.
    auto swinging = m.apply(start, move(m, "a", "above"));
    ASSERT_TRUE(swinging);
    EXPECT_EQ(swinging->planks[0].kind, PlankState::Swinging);
    EXPECT_TRUE(has(m.covered(*swinging), m, "below"));
    EXPECT_FALSE(m.apply(*swinging, move(m, "above", "below"))) << "the hole lies in the swing";

    // A screw back in one of its openings does not hold it still again.
    auto back = m.apply(*swinging, move(m, "above", "a"));
    EXPECT_FALSE(back) << "its own opening has swung away";
}

TEST(LevelcheckModel, ThePlankThatLosesItsLastScrewBreaksAndTheLastLiftNeedsNoHole) {
    BoardModel m(level(kBar));
    levelcheck::Solution s = levelcheck::solve(m);
    ASSERT_TRUE(s.found);
    EXPECT_TRUE(s.exhaustive);
    ASSERT_EQ(s.moves.size(), 2u);
    EXPECT_EQ(s.moves[1].to, -1);
    EXPECT_EQ(s.brokenAfter, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.dropped[1].planks, std::vector<int>{0});
    EXPECT_GT(s.branching, 1);
}

// A post hanging straight from its top screw, with a screw in a hole below it: the post's
// fall meets that screw until it moves away.
const char* kPostOverScrew = R"(
  "holes": [{"id": "top", "position": [0, 3]}, {"id": "low", "position": [0, 0.5]},
            {"id": "floorward", "position": [0, -3]}, {"id": "aside", "position": [3.5, 4]},
            {"id": "aside2", "position": [-3.5, 4]}],
  "screws": [{"id": "st", "hole": "top"}, {"id": "sl", "hole": "low"},
             {"id": "sf", "hole": "floorward"}],
  "planks": [{"id": "post", "outline": {"size": [0.9, 3.5], "cornerRadius": 0.4},
              "openings": ["top", "low"], "position": [0, 1.75]}])";

TEST(LevelcheckModel, AFallOntoAScrewIsCaughtUntilTheScrewMoves) {
    BoardModel m(level(kPostOverScrew));
    auto hanging = m.apply(m.start(), move(m, "low", "aside"));
    ASSERT_TRUE(hanging);
    ASSERT_EQ(hanging->planks[0].kind, PlankState::Swinging);
    EXPECT_FALSE(hanging->planks[0].disturbed) << "it already hangs straight down";

    auto caught = m.apply(*hanging, move(m, "top", "aside2"));
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->planks[0].kind, PlankState::Loose);
    EXPECT_EQ(m.brokenCount(*caught), 0);
    EXPECT_TRUE(has(m.covered(*caught), m, "top")) << "a caught plank may lie anywhere below";

    // The last screw in the way goes: the plank falls, and that lift alone wins.
    auto won = m.apply(*caught, move(m, "floorward", nullptr));
    ASSERT_TRUE(won);
    EXPECT_TRUE(m.won(*won));
}

// A short bar over the key and a post aside; a locked hole takes a screw once the bar has
// fallen on the key.
const char* kKey = R"(
  "holes": [{"id": "a", "position": [-2, 0]}, {"id": "b", "position": [0, 0]},
            {"id": "c", "position": [3.5, 4]}, {"id": "d", "position": [3.5, 1]},
            {"id": "free", "position": [-3, 4]}, {"id": "shut", "position": [-3, -3], "locked": true}],
  "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"},
             {"id": "sc", "hole": "c"}, {"id": "sd", "hole": "d"}],
  "planks": [{"id": "p", "outline": {"size": [3, 0.9], "cornerRadius": 0.4},
              "openings": ["a", "b"], "position": [-1, 0]},
             {"id": "post", "outline": {"size": [0.9, 4], "cornerRadius": 0.4},
              "openings": ["c", "d"], "position": [3.5, 2.5]}],
  "key": {"position": [0, -4.5]}, "lock": {"position": [1, 6]})";

TEST(LevelcheckModel, LockedHolesOpenOnlyOnceAPlankFallsOntoTheKey) {
    BoardModel m(level(kKey));
    State start = m.start();
    EXPECT_FALSE(m.apply(start, move(m, "a", "shut")));
    auto hanging = m.apply(start, move(m, "a", "free"));
    ASSERT_TRUE(hanging);
    EXPECT_FALSE(hanging->keyDelivered);
    // The bar hangs from b, straight above the key, and falls onto it as b's screw lifts.
    auto delivered = m.apply(*hanging, move(m, "b", "shut"));
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(delivered->keyDelivered);
    EXPECT_EQ(m.brokenCount(*delivered), 1);
}

TEST(LevelcheckModel, ABoardWithoutAFreeHoleCannotBeWon) {
    BoardModel m(level(R"(
      "holes": [{"id": "a", "position": [-1.5, 0]}, {"id": "b", "position": [1.5, 0]}],
      "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"}],
      "planks": [{"id": "p", "outline": {"size": [4, 0.9], "cornerRadius": 0.4},
                  "openings": ["a", "b"], "position": [0, 0]}])"));
    levelcheck::Solution s = levelcheck::solve(m);
    EXPECT_FALSE(s.found);
    EXPECT_TRUE(s.exhaustive);
    EXPECT_EQ(s.states, 1u);
}

TEST(LevelcheckModel, ABoardTooLargeToExploreWholeStillGetsItsShortestWin) {
    BoardModel m(level(kPostOverScrew));
    levelcheck::Solution whole = levelcheck::solve(m);
    levelcheck::Solution capped = levelcheck::solve(m, 3);
    ASSERT_TRUE(whole.found);
    ASSERT_TRUE(capped.found);
    EXPECT_FALSE(capped.exhaustive);
    EXPECT_EQ(capped.moves.size(), whole.moves.size());
}

// A board of more planks than the shortest search takes gets a win by the weighted one:
// marked as not the shortest, and a move list the model plays to the win.
TEST(LevelcheckModel, ADenseBoardGetsAWinByTheWeightedSearch) {
    content::LevelSet set = content::loadLevelDirectory(content::defaultLevelDirectory());
    ASSERT_TRUE(set.ok());
    auto dense = std::find_if(set.levels.begin(), set.levels.end(), [](const auto& l) {
        return int(l.planks.size()) > levelcheck::kShortestPlanks;
    });
    ASSERT_NE(dense, set.levels.end()) << "no shipped level has more than 12 planks";
    BoardModel m(*dense);
    levelcheck::Solution s = levelcheck::solve(m);
    ASSERT_TRUE(s.found);
    EXPECT_FALSE(s.exhaustive);
    EXPECT_FALSE(s.shortest);
    State at = m.start();
    for (const Move& mv : s.moves) {
        std::optional<State> next = m.apply(at, mv);
        ASSERT_TRUE(next) << "a move the game refuses";
        at = *next;
    }
    EXPECT_TRUE(m.won(at));
}

} // namespace
