/*
 * Measures flat convex shapes, held as a few points grown by a radius, and turns plank
 * descriptions into such shapes on the board. A plank's outline starts in its own frame, is turned
 * by its rotation and moved to its position, and the hull that results feeds the distance and
 * overlap tests. The containment and polygon distance code reads signs of cross products, so it
 * depends on counter-clockwise corners. Nothing is kept between calls.
 */
#include "tools/levelcheck/Geometry.h"

#include "content/level/LevelSchema.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace levelcheck {

using engine::Vec2;

namespace {

// Positive when b points counter-clockwise of a: (1, 0) and (0, 1) give 1, swapped they give -1.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float pointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    // The clamp keeps the nearest point on the segment. A zero-length edge, as forEdges passes for
    // a disc, takes t = 0 and avoids a division by zero.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0;
    return (p - (a + ab * t)).length();
}

// Collinear segments give four zeros and so false; where they overlap, shapeDistance still gets 0
// from its endpoint distances.
bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
    float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool inside(Vec2 p, const std::vector<Vec2>& poly) {
    // Without this a one-point hull would seem to contain everything, because the cross product
    // with its zero-length edge is not below 0.
    if (poly.size() < 3)
        return false;
    for (size_t i = 0; i < poly.size(); ++i)
        if (cross(poly[(i + 1) % poly.size()] - poly[i], p - poly[i]) < 0)
            return false;
    return true;
}

// Edges of a hull: a point is one degenerate edge, a segment one edge.
template <class F> void forEdges(const std::vector<Vec2>& pts, F&& f) {
    if (pts.size() == 1)
        f(pts[0], pts[0]);
    else if (pts.size() == 2)
        f(pts[0], pts[1]);
    else
        for (size_t i = 0; i < pts.size(); ++i)
            f(pts[i], pts[(i + 1) % pts.size()]);
}

float shapeDistance(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    for (Vec2 p : a)
        if (inside(p, b))
            return 0;
    for (Vec2 p : b)
        if (inside(p, a))
            return 0;
    // Corners alone do not settle it: two bars laid as a plus sign overlap with no corner inside
    // the other, so crossing edges are tested too.
    float best = std::numeric_limits<float>::max();
    forEdges(a, [&](Vec2 a0, Vec2 a1) {
        forEdges(b, [&](Vec2 b0, Vec2 b1) {
            if (segmentsCross(a0, a1, b0, b1))
                best = 0;
            best = std::min({best, pointSegment(a0, b0, b1), pointSegment(a1, b0, b1),
                             pointSegment(b0, a0, a1), pointSegment(b1, a0, a1)});
        });
    });
    return best;
}

Vec2 toBoard(const content::PlankDesc& plank, Vec2 local) {
    float a = plank.rotation * engine::kDeg2Rad;
    return plank.position + Vec2{local.x * std::cos(a) - local.y * std::sin(a),
                                 local.x * std::sin(a) + local.y * std::cos(a)};
}

} // namespace

// Discs of radius 1 with centres 3 apart give 1, and 1.5 apart give -0.5. Once the ungrown shapes
// overlap, the result stays at minus the sum of the radii, so it is no measure of depth.
float distance(const Hull& a, const Hull& b) {
    return shapeDistance(a.points, b.points) - a.radius - b.radius;
}

bool touches(const Region& a, const Region& b) {
    for (const Hull& x : a)
        for (const Hull& y : b)
            if (distance(x, y) < 0)
                return true;
    return false;
}

bool touches(const Region& a, Vec2 centre, float radius) {
    return touches(a, Region{Hull{{centre}, radius}});
}

Hull plankHull(const content::PlankDesc& plank) {
    Hull out;
    std::vector<Vec2> local = plank.polygon;
    if (!plank.polygonOutline) {
        float c = plank.cornerRadius;
        // A 4 by 2 plank with corner radius 0.5 gets corners at (±1.5, ±0.5), and the hull's
        // radius gives the 0.5 back.
        float hx = plank.size.x / 2 - c, hy = plank.size.y / 2 - c;
        local = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        out.radius = c;
    }
    for (Vec2 p : local)
        out.points.push_back(toBoard(plank, p));
    return out;
}

float plankDistance(const content::PlankDesc& plank, Vec2 point) {
    Vec2 p = content::plankLocal(plank, point);
    if (plank.polygonOutline) {
        const auto& poly = plank.polygon;
        // Inside, the largest of the negative edge distances belongs to the nearest edge. Past a
        // corner it measures to an edge's line instead of the corner, hence the short reading.
        float d = -std::numeric_limits<float>::max();
        for (size_t i = 0; i < poly.size(); ++i) {
            Vec2 a = poly[i], e = poly[(i + 1) % poly.size()] - a;
            float len = e.length();
            if (len > 0)
                d = std::max(d, cross(p - a, e) / len); // right of a counter-clockwise edge
        }
        return d;
    }
    float c = plank.cornerRadius;
    // For a 4 by 2 plank with corner radius 0.5, the point (3, 0) gives qx = 1.5, qy = -0.5 and a
    // result of 1; the centre gives -1.
    float qx = std::abs(p.x) - (plank.size.x / 2 - c), qy = std::abs(p.y) - (plank.size.y / 2 - c);
    float outside = Vec2{std::max(qx, 0.f), std::max(qy, 0.f)}.length();
    return outside + std::min(std::max(qx, qy), 0.f) - c;
}

Hull rotated(const Hull& hull, Vec2 pivot, float radians) {
    Hull out = hull;
    float c = std::cos(radians), s = std::sin(radians);
    for (Vec2& p : out.points) {
        Vec2 d = p - pivot;
        p = pivot + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
    return out;
}

Vec2 plankCentroid(const content::PlankDesc& plank) {
    if (!plank.polygonOutline)
        return plank.position;
    const auto& poly = plank.polygon;
    // This sums twice the signed area, so the centroid divides by 3 times it. With zero area the
    // first corner stands in, so the polygon must have one.
    float area = 0, cx = 0, cy = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float w = cross(a, b);
        area += w;
        cx += (a.x + b.x) * w;
        cy += (a.y + b.y) * w;
    }
    Vec2 local = area != 0 ? Vec2{cx / (3 * area), cy / (3 * area)} : poly.front();
    return toBoard(plank, local);
}

float farthestReach(const content::PlankDesc& plank, Vec2 from) {
    Hull hull = plankHull(plank);
    float r = 0;
    for (Vec2 p : hull.points)
        r = std::max(r, (p - from).length());
    return r + hull.radius;
}

} // namespace levelcheck
