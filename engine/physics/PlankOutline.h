#pragma once

// Convex decomposition of a plank: an outline with round openings becomes convex
// polygons (solid slabs plus a ring of wedges around each opening), each later extruded.

#include "engine/core/Math.h"

#include <vector>

namespace engine::plank {

using Polygon = std::vector<Vec2>;

struct Circle {
    Vec2 center;
    float radius;
};

/// The outline as a counter-clockwise convex polygon: `polygon` when it has three points or
/// more (reversed if clockwise), else a rectangle of `size` with arcs of `cornerRadius`.
Polygon outline(Vec2 size, float cornerRadius, const Polygon& polygon);

/// Convex pieces covering the outline minus the openings. Each opening is kept clear of
/// pieces out to radius + `clearance`, with `segments` wedges around it.
std::vector<Polygon> decompose(const Polygon& outline, const std::vector<Circle>& openings,
                               int segments, float clearance);

float area(const Polygon& p);

} // namespace engine::plank
