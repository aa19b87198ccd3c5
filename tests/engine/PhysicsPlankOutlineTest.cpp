// The plank decomposition: its pieces cover the solid exactly once and keep out of the
// openings, whatever the outline and however the openings sit in it.

#include "engine/physics/PlankOutline.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace engine::plank;

namespace {

// Inside (or on the edge of) a counter-clockwise convex polygon, within `slack`.
bool inside(const Polygon& p, Vec2 q, float slack) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], e = p[(i + 1) % p.size()] - a;
        float cross = e.x * (q.y - a.y) - e.y * (q.x - a.x);
        if (cross < -slack * e.length())
            return false;
    }
    return true;
}

TEST(PhysicsPlankOutline, PiecesCoverTheSolidOnceAndKeepOutOfOpenings) {
    constexpr float kClearance = 0.005f;
    struct Case {
        const char* name;
        Polygon outline;
        std::vector<Circle> openings;
        int segments;
    };
    const Case cases[] = {
        {"rounded plank, openings near both ends",
         outline({3, 0.6f}, 0.2f, {}),
         {{{-1.1f, 0}, 0.15f}, {{1.1f, 0}, 0.15f}},
         16},
        {"square corners, coarse rings", outline({2, 1}, 0, {}), {{{0.3f, 0.1f}, 0.3f}}, 4},
        {"two openings side by side across the plank",
         outline({1.2f, 2}, 0.3f, {}),
         {{{-0.25f, 0.5f}, 0.2f}, {{0.25f, 0.5f}, 0.2f}},
         12},
        {"two openings one above the other",
         outline({1, 2.5f}, 0.2f, {}),
         {{{0, 0.6f}, 0.2f}, {{0.05f, -0.6f}, 0.25f}},
         16},
        {"clockwise hexagon, opening cut by an edge",
         {{0, 1}, {0.87f, 0.5f}, {0.87f, -0.5f}, {0, -1}, {-0.87f, -0.5f}, {-0.87f, 0.5f}},
         {{{0.8f, 0}, 0.25f}},
         16},
        {"no openings", outline({2, 0.5f}, 0.25f, {}), {}, 16},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon shape = outline({}, 0, c.outline); // makes the hexagon counter-clockwise
        ASSERT_GT(area(shape), 0);
        auto pieces = decompose(shape, c.openings, c.segments, kClearance);
        ASSERT_FALSE(pieces.empty());
        for (auto& p : pieces)
            ASSERT_GT(area(p), 0) << "a piece is not counter-clockwise";

        float lo = -2, hi = 2, step = 0.023f;
        for (float x = lo; x <= hi; x += step)
            for (float y = lo; y <= hi; y += step) {
                Vec2 q{x, y};
                int within = 0, onOrWithin = 0; // points on a shared edge touch two pieces
                for (auto& p : pieces) {
                    within += inside(p, q, -1e-4f);
                    onOrWithin += inside(p, q, 1e-4f);
                }
                // An opening is a polygon of `segments` sides around its circle.
                const float corner = 1 / std::cos(kPi / float(c.segments));
                bool solid = inside(shape, q, -0.02f), clear = !inside(shape, q, 0.001f);
                for (auto& o : c.openings) {
                    float d = (q - o.center).length();
                    solid = solid && d > (o.radius + kClearance) * corner + 0.02f;
                    clear = clear || d < o.radius + kClearance - 0.001f;
                }
                if (solid) {
                    ASSERT_GE(onOrWithin, 1) << "a gap at " << x << "," << y;
                    ASSERT_LE(within, 1) << "pieces overlap at " << x << "," << y;
                }
                if (clear)
                    ASSERT_EQ(within, 0) << "a piece reaches " << x << "," << y;
            }
    }
}

} // namespace
