#include "tests/content/support/BoardFixture.h"

#include "engine/core/Transform.h"
#include "game/Bolt.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"

#include <cstdio>
#include <sstream>

namespace {

struct Move {
    const char* screw;
    const char* hole;
    double pause = 0.2; // between lifting and tapping the hole: a freed plank may lie over it
};

struct Solution {
    int levelNumber; // stored "LevelNumber" + 1
    std::vector<Move> moves;
};

class PlayThrough : public boardtest::BoardFixture, public ::testing::WithParamInterface<Solution> {
protected:
    // Where every plank of the level is, for a failure message.
    std::string planks() {
        std::ostringstream out;
        for (auto* g : world->findAllWithTag("WoodenPiece")) {
            engine::Vec3 p = g->transform().position();
            out << g->name << " at (" << p.x << ", " << p.y << ") ";
        }
        return out.str();
    }
};

// Every shipped level is won by taps alone: each move lifts a screw and drives it into a
// free hole, and the broken-plank count reaches the level's plank number.
TEST_P(PlayThrough, WinsByTaps) {
    const Solution& solution = GetParam();
    store().setInt("LevelNumber", solution.levelNumber - 1);
    start(shippedLevels());
    char root[16];
    std::snprintf(root, sizeof root, "Level_%02d", solution.levelNumber);
    ASSERT_EQ(gm().level->name, root);
    const int target = gm().levelinfo->WoondenPieces;
    run(0.5);
    ASSERT_EQ(broken(), 0) << "a plank fell before any move: " << planks();

    for (const Move& m : solution.moves) {
        ASSERT_LT(broken(), target) << "won before " << m.screw;
        tap(m.screw);
        ASSERT_EQ(gm().Screw.getOrNull(), &object(m.screw)) << m.screw << " was not lifted";
        run(m.pause);
        if (&m == &solution.moves.back() && broken() == target)
            break; // the last plank is down: the won level takes no more taps
        tap(m.hole);
        auto& screw = component<Screw>(m.screw);
        ASSERT_EQ(screw.bolt.getOrNull(), &component<Bolt>(m.hole))
            << m.screw << " did not go into " << m.hole << "; " << planks();
        run(2.5);
    }
    for (int i = 0; i < 10 && broken() < target; ++i)
        run(0.5);
    EXPECT_EQ(broken(), target) << planks();
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, PlayThrough,
    ::testing::Values(Solution{1, {{"s1", "h3"}, {"s2", "h1"}}},
                      Solution{2, {{"sc", "g"}, {"sa", "c", 1.5}, {"sd", "f"}, {"sb", "d", 1.5}}},
                      Solution{3, {{"sk1", "f1"}, {"sk2", "k1"}, {"sv2", "L1"}, {"sv1", "L2"}}},
                      Solution{4,
                               {{"se", "i"},
                                {"sf", "e", 1.5},
                                {"sd", "g"},
                                {"sc", "h"},
                                {"sa", "f"},
                                {"sb", "a", 1.5}}},
                      Solution{160, // the largest hand-made board, moved to its place in the curve
                               {{"sv1b", "f1"},
                                {"sv1a", "v1b", 1.5},
                                {"sv2b", "f3"},
                                {"sv2a", "f2"},
                                {"sb1", "v1a"},
                                {"sb2", "b1", 1.5},
                                {"sd1a", "v2a"},
                                {"sd1b", "v2b"},
                                {"sd2b", "d1a"},
                                {"sd2a", "f4", 1.5},
                                {"st1", "b2"},
                                {"st2", "t1", 1.5},
                                {"st4", "d2b"},
                                {"st3", "t4", 1.5}}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.levelNumber); });

} // namespace
