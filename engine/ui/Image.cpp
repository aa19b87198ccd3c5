#include "engine/ui/Image.h"

#include "engine/ui/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

/// Convex outline of the (rounded) rectangle, clockwise on screen.
std::vector<Vec2> outline(const Rect& r, float radius) {
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) / 2);
    if (radius < 0.5f)
        return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    std::vector<Vec2> pts;
    // Enough chords per corner that none strays more than a quarter pixel from the arc: six
    // for a button's corner, more for a large round shape, which read as straight segments.
    constexpr float kTolerance = 0.25f;
    const float chord = 2 * std::acos(std::max(0.f, 1 - kTolerance / radius));
    const int steps = std::clamp(int(std::ceil(90.f * kDeg2Rad / chord)), 6, 64);
    const Vec2 centers[4] = {{r.right() - radius, r.y + radius},
                             {r.right() - radius, r.bottom() - radius},
                             {r.x + radius, r.bottom() - radius},
                             {r.x + radius, r.y + radius}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= steps; ++i) {
            float a = (-90.f + 90.f * float(c) + 90.f * float(i) / steps) * kDeg2Rad;
            pts.push_back(
                {centers[c].x + radius * std::cos(a), centers[c].y + radius * std::sin(a)});
        }
    return pts;
}

/// Keeps the part of a convex polygon where dot(p, n) <= d.
std::vector<Vec2> clipHalf(const std::vector<Vec2>& poly, Vec2 n, float d) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float da = a.x * n.x + a.y * n.y - d, db = b.x * n.x + b.y * n.y - d;
        if (da <= 0)
            out.push_back(a);
        if ((da < 0) != (db < 0) && da != db) {
            float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

/// The outline of a straight (horizontal or vertical) fill of `amount`.
std::vector<Vec2> straightFill(const Rect& r, float radius, Image::Fill fill, float amount) {
    std::vector<Vec2> poly = outline(r, radius);
    if (fill == Image::Fill::Horizontal)
        return clipHalf(poly, {1, 0}, r.x + r.w * amount);
    if (fill == Image::Fill::Vertical)
        return clipHalf(poly, {0, -1}, -(r.bottom() - r.h * amount));
    return poly;
}

Vec2 fanCenter(const std::vector<Vec2>& poly) {
    Vec2 center{0, 0};
    for (auto p : poly)
        center = center + p;
    return poly.empty() ? center : center * (1.f / float(poly.size()));
}

/// `snapped`: each corner moved within its window pixel to the spot the renderer keeps of
/// it (see PixelGrid::snap), so that a fan whose edge moves within a pixel records the
/// same triangles, as it draws the same pixels. A picture's texels stay where they were.
void emitFan(UiDrawContext& ctx, const std::vector<Vec2>& poly, Vec2 center, const Rect& r,
             const Rect& uv, Color c, const std::shared_ptr<const Sprite>& tex, bool snapped) {
    if (poly.size() < 3)
        return;
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    v.reserve(poly.size() + 1);
    auto vertex = [&](Vec2 p) {
        const Vec2 at = snapped ? Vec2{ctx.grid.snap(p.x, true), ctx.grid.snap(p.y, true)} : p;
        const Vec2 mapped = tex ? p : at;
        return makeVertex(
            at, c, {uv.x + (mapped.x - r.x) / r.w * uv.w, uv.y + (mapped.y - r.y) / r.h * uv.h});
    };
    v.push_back(vertex(center));
    for (auto p : poly)
        v.push_back(vertex(p));
    for (int i = 1; i <= int(poly.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i % int(poly.size()) + 1);
    }
    ctx.list.addTriangles(tex, v, idx, ctx.clip);
}

} // namespace

Color Image::drawColor() const {
    return {color.r * m_tint.r, color.g * m_tint.g, color.b * m_tint.b, color.a * m_tint.a};
}

Rect Image::drawRect() const {
    Rect r = screenRect();
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.empty())
        return r;
    float aspect = float(sprite->width) / float(sprite->height);
    Rect fit = r;
    if (r.w / r.h > aspect)
        fit.w = r.h * aspect;
    else
        fit.h = r.w / aspect;
    fit.x = r.center().x - fit.w / 2;
    fit.y = r.center().y - fit.h / 2;
    return fit;
}

float Image::shownFillAmount(const Rect& r, const PixelGrid& grid) const {
    if (fill == Fill::None)
        return 1;
    float amount = std::clamp(fillAmount, 0.f, 1.f);
    // A rounded fill that the renderer cuts to whole pixels is drawn as it is: where its edge
    // crosses a rounded corner, rows change within a pixel of the edge.
    if (amount <= 0 || amount >= 1 || fill == Fill::Radial || r.empty() ||
        (rounded && grid.truncatesTriangles))
        return amount;
    // Rounded fills go out as triangles, square ones as rectangles (see draw).
    auto snap = [&grid, triangles = rounded](float x) { return grid.snap(x, triangles); };
    if (fill == Fill::Horizontal)
        return std::clamp((snap(r.x + r.w * amount) - r.x) / r.w, 0.f, 1.f);
    return std::clamp((r.bottom() - snap(r.bottom() - r.h * amount)) / r.h, 0.f, 1.f);
}

void Image::draw(UiDrawContext& ctx) {
    Color c = drawColor();
    Rect r = drawRect();
    if (c.a <= 0 || r.empty())
        return;
    float amount = shownFillAmount(r, ctx.grid);
    if (amount <= 0)
        return;
    std::shared_ptr<const Sprite> tex = sprite;
    const Rect uv{0, 0, 1, 1};
    if (!rounded && fill != Fill::Radial) {
        Rect part = r;
        if (fill == Fill::Horizontal)
            part.w = r.w * amount;
        if (fill == Fill::Vertical) {
            part.h = r.h * amount;
            part.y = r.bottom() - part.h;
        }
        Rect partUv{(part.x - r.x) / r.w, (part.y - r.y) / r.h, part.w / r.w, part.h / r.h};
        ctx.list.addRect(part, c, tex, partUv, ctx.clip);
        return;
    }
    if (fill != Fill::Radial || amount >= 1) {
        std::vector<Vec2> poly = straightFill(r, rounded ? cornerRadius : 0, fill, amount);
        // A rounded fill's edge the renderer cuts to whole pixels moves within them as the
        // amount runs down (see shownFillAmount).
        const bool snapped =
            fill != Fill::None && amount < 1 && rounded && ctx.grid.truncatesTriangles;
        emitFan(ctx, poly, fanCenter(poly), r, uv, c, tex, snapped);
        return;
    }
    std::vector<Vec2> poly = outline(r, rounded ? cornerRadius : 0);
    // Radial: each slice of at most 90 degrees is convex, so clip the outline by the two
    // half-planes of the slice's edges.
    Vec2 o = r.center();
    float sweep = amount * 360.f;
    for (float start = 0; start < sweep; start += 90.f) {
        float end = std::min(start + 90.f, sweep);
        auto dir = [](float deg) {
            float a = (deg - 90.f) * kDeg2Rad;
            return Vec2{std::cos(a), std::sin(a)};
        };
        Vec2 a = dir(start), b = dir(end);
        // Inside the slice: clockwise of the start edge and counter-clockwise of the end.
        Vec2 n1{a.y, -a.x}, n2{-b.y, b.x};
        auto part = clipHalf(poly, n1, n1.x * o.x + n1.y * o.y);
        part = clipHalf(part, n2, n2.x * o.x + n2.y * o.y);
        emitFan(ctx, part, o, r, uv, c, tex, false);
    }
}

} // namespace engine
