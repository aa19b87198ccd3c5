/*
 * Builds flat shapes and works out how far a point is from the edge, which box holds the outline,
 * and a hash of the geometry. `kind` decides which fields count, and each factory sets just those,
 * leaving the others at their defaults. Coordinates are local to the shape, and all kinds but the
 * polygon are centred on the origin. The box leaves openings out of account, while distance and
 * hash take them in.
 */
#include "engine/render/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

Shape Shape::roundedRect(Vec2 size, float radius, std::vector<Opening> openings) {
    Shape s;
    s.kind = Kind::RoundedRect;
    s.size = size;
    s.radius = radius;
    s.openings = std::move(openings);
    return s;
}

Shape Shape::polygon(std::vector<Vec2> points, std::vector<Opening> openings) {
    Shape s;
    s.kind = Kind::Polygon;
    s.points = std::move(points);
    s.openings = std::move(openings);
    return s;
}

Shape Shape::circle(float radius, std::vector<Opening> openings) {
    Shape s;
    s.kind = Kind::Circle;
    s.radius = radius;
    s.openings = std::move(openings);
    return s;
}

Shape Shape::ring(float inner, float outer, std::vector<Opening> openings) {
    Shape s;
    s.kind = Kind::Ring;
    s.inner = inner;
    s.outer = outer;
    s.openings = std::move(openings);
    return s;
}

// Clamping t keeps the nearest point between the two ends. Two equal points make len2 zero, and t
// = 0 then avoids a division by zero.
static float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a, ap = p - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
    return (ap - ab * t).length();
}

float Shape::distance(Vec2 p) const {
    float d = 0;
    switch (kind) {
    case Kind::RoundedRect: {
        float r = std::clamp(radius, 0.f, std::min(size.x, size.y) / 2);
        // Folds p into one quadrant and measures from the box shrunk by r. With size 4 x 2 and
        // radius 0.5, the point (2, 0) gives qx 0.5 and qy -0.5, so d = 0.5 + 0 - 0.5 = 0: on the
        // edge.
        float qx = std::fabs(p.x) - (size.x / 2 - r), qy = std::fabs(p.y) - (size.y / 2 - r);
        d = Vec2{std::max(qx, 0.f), std::max(qy, 0.f)}.length() + std::min(std::max(qx, qy), 0.f) -
            r;
        break;
    }
    case Kind::Circle:
        d = p.length() - radius;
        break;
    case Kind::Ring:
        d = std::max(p.length() - outer, inner - p.length());
        break;
    case Kind::Polygon: {
        if (points.size() < 3)
            return std::numeric_limits<float>::max();
        float best = std::numeric_limits<float>::max();
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            Vec2 a = points[i], b = points[j];
            best = std::min(best, segmentDistance(p, a, b));
            // Even-odd crossing test, so either winding works. The first half skips level edges,
            // which keeps b.y - a.y from being 0 in the division.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        d = inside ? -best : best;
        break;
    }
    }
    // The larger value wins, so a hole overrides the fill: at the centre of an opening of radius
    // 1, a d of -3 becomes +1, outside.
    for (auto& o : openings)
        d = std::max(d, o.radius - (p - o.center).length());
    return d;
}

void Shape::bounds(Vec2& min, Vec2& max) const {
    switch (kind) {
    case Kind::RoundedRect:
        min = {-size.x / 2, -size.y / 2};
        max = {size.x / 2, size.y / 2};
        return;
    case Kind::Circle:
        min = {-radius, -radius};
        max = {radius, radius};
        return;
    case Kind::Ring:
        min = {-outer, -outer};
        max = {outer, outer};
        return;
    case Kind::Polygon:
        // Starts inside out, so that the first point sets both corners.
        min = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        max = {-min.x, -min.y};
        for (auto p : points) {
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
        if (points.empty())
            min = max = {};
        return;
    }
}

// Works on raw bytes and includes fields the kind does not use, so 0 and -0 hash differently
// though they compare equal.
uint64_t Shape::hash() const {
    uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&h](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 0x100000001B3ull;
    };
    mix(&kind, sizeof kind);
    mix(&size, sizeof size);
    mix(&radius, sizeof radius);
    mix(&inner, sizeof inner);
    mix(&outer, sizeof outer);
    if (!points.empty())
        mix(points.data(), points.size() * sizeof(Vec2));
    if (!openings.empty())
        mix(openings.data(), openings.size() * sizeof(Opening));
    return h;
}

} // namespace engine
