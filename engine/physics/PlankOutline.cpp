/*
 * Cuts a plank with round openings into convex polygons. outline supplies a counter-clockwise
 * border, taken to be convex, and decompose relies on that order when it clips against the edges.
 * decompose puts a square cell around each opening, fills the cell with wedges that stay off the
 * circle, and covers the rest with vertical slabs split around the cells. Pieces go through keep,
 * which drops the tiny ones.
 */
#include "engine/physics/PlankOutline.h"

#include <algorithm>
#include <cmath>

namespace engine::plank {

namespace {

constexpr float kEps = 1e-5f;

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Keeps the part of a convex polygon where dot(n, p) >= d.
Polygon clip(const Polygon& in, Vec2 n, float d) {
    Polygon out;
    for (size_t i = 0; i < in.size(); ++i) {
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        float fa = dot(n, a) - d, fb = dot(n, b) - d;
        if (fa >= 0)
            out.push_back(a);
        // The edge crosses the line. fa and fb lie on different sides, so the divisor is not zero;
        // with fa 3 and fb -1 the cut is 3/4 of the way to b.
        if ((fa >= 0) != (fb >= 0))
            out.push_back(a + (b - a) * (fa / (fa - fb)));
    }
    return out;
}

Polygon clipToOutline(Polygon p, const Polygon& outline) {
    for (size_t i = 0; i < outline.size() && p.size() >= 3; ++i) {
        Vec2 a = outline[i], e = outline[(i + 1) % outline.size()] - a;
        Vec2 n{-e.y, e.x}; // inside is to the left of a counter-clockwise edge
        p = clip(p, n, dot(n, a));
    }
    return p;
}

Polygon box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

struct Cell {
    float x0, y0, x1, y1;
};

bool overlaps(float a0, float a1, float b0, float b1) {
    return a0 < b1 - kEps && b0 < a1 - kEps;
}

void keep(std::vector<Polygon>& out, Polygon p) {
    if (p.size() >= 3 && area(p) > 1e-7f)
        out.push_back(std::move(p));
}

} // namespace

// Shoelace sum: positive for counter-clockwise points and negative for clockwise ones, which is
// how outline decides whether to reverse a polygon.
float area(const Polygon& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += cross(p[i], p[(i + 1) % p.size()]);
    return 0.5f * a;
}

Polygon outline(Vec2 size, float cornerRadius, const Polygon& polygon) {
    if (polygon.size() >= 3) {
        Polygon p = polygon;
        if (area(p) < 0)
            std::reverse(p.begin(), p.end());
        return p;
    }
    float hw = std::fabs(size.x) * 0.5f, hh = std::fabs(size.y) * 0.5f;
    float r = std::clamp(cornerRadius, 0.f, std::min(hw, hh));
    if (r < 1e-4f)
        return box(-hw, -hh, hw, hh);
    const Vec2 centres[4] = {
        {hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
    constexpr int kArc = 4;
    Polygon p;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= kArc; ++i) {
            // Corner k sweeps a quarter turn from (k - 1) * 90 degrees: -90 to 0 for k 0, 180 to
            // 270 for k 3, in step with the order of centres.
            float a = (float(k) - 1 + float(i) / kArc) * 0.5f * kPi;
            Vec2 q = centres[k] + Vec2{std::cos(a), std::sin(a)} * r;
            if (p.empty() || (q - p.back()).length() > kEps)
                p.push_back(q);
        }
    // On a 2 by 4 plank with radius 1 the last arc ends where the first began; the repeated point
    // would make an edge of no length.
    if ((p.front() - p.back()).length() <= kEps)
        p.pop_back();
    return p;
}

std::vector<Polygon> decompose(const Polygon& outline, const std::vector<Circle>& openings,
                               int segments, float clearance) {
    std::vector<Polygon> pieces;
    if (outline.size() < 3)
        return pieces;
    float bx0 = outline[0].x, bx1 = bx0, by0 = outline[0].y, by1 = by0;
    for (Vec2 v : outline) {
        bx0 = std::min(bx0, v.x), bx1 = std::max(bx1, v.x);
        by0 = std::min(by0, v.y), by1 = std::max(by1, v.y);
    }

    // A square cell around each opening holds its ring; neighbours split the gap between them.
    std::vector<Circle> holes;
    for (auto& o : openings)
        if (o.radius > 0)
            holes.push_back(o);
    std::vector<float> half(holes.size());
    for (size_t i = 0; i < holes.size(); ++i) {
        half[i] = holes[i].radius * 1.5f + clearance;
        for (size_t j = 0; j < holes.size(); ++j) {
            if (i == j)
                continue;
            Vec2 d = holes[j].center - holes[i].center;
            // Measured along the larger axis distance, and each cell gets at most half of it:
            // radii 1 and 2 with centres 4 apart leave a gap of 1, so the cells reach 1.5 and 2.5
            // at most and just meet.
            float gap =
                std::max(std::fabs(d.x), std::fabs(d.y)) - holes[i].radius - holes[j].radius;
            half[i] = std::min(half[i], holes[i].radius + std::max(gap, 0.f) * 0.5f);
        }
    }
    std::vector<Cell> cells;
    for (size_t i = 0; i < holes.size(); ++i) {
        Vec2 c = holes[i].center;
        cells.push_back({c.x - half[i], c.y - half[i], c.x + half[i], c.y + half[i]});
    }
    // Stretch a cell to the outline's edge rather than leave a sliver beside it.
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell& c = cells[i];
        float r = holes[i].radius;
        bool aloneInX = true, aloneInY = true;
        for (size_t j = 0; j < cells.size(); ++j)
            if (j != i) {
                aloneInX = aloneInX && !overlaps(c.x0, c.x1, cells[j].x0, cells[j].x1);
                aloneInY = aloneInY && !overlaps(c.y0, c.y1, cells[j].y0, cells[j].y1);
            }
        // Alone in x means no other cell lies above or below, so growing in y hits none. With the
        // edge at 10, a cell ending at 9.5 and a radius of 1, the cell grows to 10.
        if (aloneInX && by1 - c.y1 < r)
            c.y1 = std::max(c.y1, by1);
        if (aloneInX && c.y0 - by0 < r)
            c.y0 = std::min(c.y0, by0);
        if (aloneInY && bx1 - c.x1 < r)
            c.x1 = std::max(c.x1, bx1);
        if (aloneInY && c.x0 - bx0 < r)
            c.x0 = std::min(c.x0, bx0);
    }

    int n = std::max(segments, 3);
    for (size_t i = 0; i < holes.size(); ++i) {
        Vec2 c = holes[i].center;
        float inner = holes[i].radius + clearance;
        Polygon cell =
            clipToOutline(box(cells[i].x0, cells[i].y0, cells[i].x1, cells[i].y1), outline);
        for (int k = 0; k < n; ++k) {
            float a0 = 2 * kPi * float(k) / float(n), a1 = 2 * kPi * float(k + 1) / float(n);
            Vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
            Vec2 mid{std::cos((a0 + a1) / 2), std::sin((a0 + a1) / 2)};
            // The first two cuts leave the wedge between the angles a0 and a1. That works only
            // below a half turn, which the minimum of 3 segments ensures.
            Polygon p = clip(cell, {-d0.y, d0.x}, dot({-d0.y, d0.x}, c));
            p = clip(p, {d1.y, -d1.x}, dot({d1.y, -d1.x}, c));
            // The inner edge is a straight line touching the circle of radius inner at the middle
            // angle, so the wedge stays outside the circle; with 8 segments the sides of the wedge
            // start about 1.08 times as far out.
            p = clip(p, mid, dot(mid, c) + inner);
            keep(pieces, std::move(p));
        }
    }

    // Solid slabs between the cells' x edges, cut around the cells that span them.
    std::vector<float> xs{bx0, bx1};
    for (auto& c : cells)
        for (float x : {c.x0, c.x1})
            xs.push_back(std::clamp(x, bx0, bx1));
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return b - a < kEps; }),
             xs.end());
    for (size_t s = 0; s + 1 < xs.size(); ++s) {
        float a = xs[s], b = xs[s + 1];
        std::vector<std::pair<float, float>> free{{by0, by1}};
        for (auto& c : cells) {
            // Cell edges are themselves slab edges, so up to kEps a cell either spans the whole
            // slab or misses it.
            if (c.x0 > a + kEps || c.x1 < b - kEps)
                continue;
            std::vector<std::pair<float, float>> next;
            for (auto [lo, hi] : free) {
                if (!overlaps(lo, hi, c.y0, c.y1)) {
                    next.emplace_back(lo, hi);
                    continue;
                }
                // A free range 0..10 and a cell 4..6 leave 0..4 and 6..10; a cell covering the
                // range leaves nothing.
                if (c.y0 > lo + kEps)
                    next.emplace_back(lo, std::min(hi, c.y0));
                if (c.y1 < hi - kEps)
                    next.emplace_back(std::max(lo, c.y1), hi);
            }
            free = std::move(next);
        }
        for (auto [lo, hi] : free) {
            if (hi - lo < kEps)
                continue;
            keep(pieces, clipToOutline(box(a, lo, b, hi), outline));
        }
    }
    return pieces;
}

} // namespace engine::plank
