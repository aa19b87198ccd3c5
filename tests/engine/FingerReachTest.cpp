/*
 * Checks the choice of a point for an imprecise tap: the nearest one within reach wins, but only
 * if the runner-up is clearly farther away. Otherwise the answer is empty, as a guess could pick
 * the wrong point.
 */
#include "engine/input/FingerReach.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vec2;

TEST(FingerReach, TheClearlyNearestPointWithinReachIsChosen) {
    struct Case {
        const char* name;
        Vec2 tap;
        std::vector<Vec2> points;
        std::optional<size_t> expected;
    };
    const float reach = 60;
    // With the nearest at 40 the limit is 40 * 1.25 = 50, so 49 is ambiguous and 51 is not. In the
    // case beyond reach, 66 is under 55 * 1.25 = 68.75.
    const std::vector<Case> cases = {
        {"nothing to reach", {0, 0}, {}, std::nullopt},
        {"one within reach", {0, 0}, {{0, 59}}, 0},
        {"one just beyond reach", {0, 0}, {{0, 61}}, std::nullopt},
        {"the nearer of two, clearly", {0, 0}, {{40, 0}, {-10, 0}}, 1},
        {"two equally near", {0, 0}, {{30, 0}, {-30, 0}}, std::nullopt},
        {"the runner-up within 25 %", {0, 0}, {{40, 0}, {0, 49}}, std::nullopt},
        {"the runner-up just past 25 %", {0, 0}, {{40, 0}, {0, 51}}, 0},
        // The runner-up beyond the reach still makes the nearest a guess.
        {"the runner-up beyond reach but nearly as near", {0, 0}, {{0, 55}, {66, 0}}, std::nullopt},
        {"on the point itself", {5, 5}, {{5, 5}, {5, 6}}, 0},
        {"two on the same spot", {0, 0}, {{3, 4}, {3, 4}, {200, 0}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::nearestInReach(c.tap, c.points, reach), c.expected);
    }
}

} // namespace
