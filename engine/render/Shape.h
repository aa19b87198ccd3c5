#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

/// A round hole cut out of a shape, in the shape's local plane.
struct Opening {
    Vec2 center;
    float radius = 0;
    bool operator==(const Opening&) const = default;
};

/// A flat outline in an object's local XY plane (y up), in world units, with round
/// openings cut out of it.
struct Shape {
    enum class Kind { RoundedRect, Polygon, Circle, Ring };

    Kind kind = Kind::RoundedRect;
    Vec2 size{1, 1};          ///< RoundedRect: full width and height, centred on the origin
    float radius = 0;         ///< RoundedRect: corner radius; Circle: radius
    float inner = 0;          ///< Ring
    float outer = 0.5f;       ///< Ring
    std::vector<Vec2> points; ///< Polygon, either winding
    std::vector<Opening> openings;

    static Shape roundedRect(Vec2 size, float radius, std::vector<Opening> openings = {});
    static Shape polygon(std::vector<Vec2> points, std::vector<Opening> openings = {});
    static Shape circle(float radius, std::vector<Opening> openings = {});
    static Shape ring(float inner, float outer, std::vector<Opening> openings = {});

    /// Signed distance to the edge: negative inside, positive outside and in openings.
    float distance(Vec2 p) const;
    /// Bounding box of the outline.
    void bounds(Vec2& min, Vec2& max) const;
    uint64_t hash() const;
};

} // namespace engine
