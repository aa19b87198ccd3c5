#pragma once

#include "content/level/LevelFile.h"
#include "engine/core/Math.h"

#include <vector>

// Flat geometry of the board in board units (y up), for the checker's model of the level.
namespace levelcheck {

/// A convex polygon, segment or point (points in order, counter-clockwise for polygons)
/// grown by `radius`: a disc is one point with a radius.
struct Hull {
    std::vector<engine::Vec2> points;
    float radius = 0;
};

/// Where something may be: the union of its hulls.
using Region = std::vector<Hull>;

/// Distance between the two grown shapes; 0 or less when they overlap.
float distance(const Hull& a, const Hull& b);
bool touches(const Region& a, const Region& b);
bool touches(const Region& a, engine::Vec2 centre, float radius);

/// The plank's outline on the board at its start pose: a polygon as it is, a rounded
/// rectangle as its inner rectangle grown by the corner radius.
Hull plankHull(const content::PlankDesc& plank);
/// Signed distance from a board point to the plank's outline, openings ignored: negative
/// inside. Exact inside; outside a polygon it may read a little short, never long.
float plankDistance(const content::PlankDesc& plank, engine::Vec2 point);
/// The hull turned by `radians` counter-clockwise about `pivot`.
Hull rotated(const Hull& hull, engine::Vec2 pivot, float radians);
/// Centre of mass of the plank (openings ignored).
engine::Vec2 plankCentroid(const content::PlankDesc& plank);
/// Farthest point of the outline from a board point.
float farthestReach(const content::PlankDesc& plank, engine::Vec2 from);

} // namespace levelcheck
