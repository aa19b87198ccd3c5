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
    const int steps = 6;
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

void emitFan(UiDrawContext& ctx, const std::vector<Vec2>& poly, Vec2 center, const Rect& r,
             const Rect& uv, Color c, const std::shared_ptr<const Sprite>& tex) {
    if (poly.size() < 3)
        return;
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    v.reserve(poly.size() + 1);
    auto uvOf = [&](Vec2 p) {
        return Vec2{uv.x + (p.x - r.x) / r.w * uv.w, uv.y + (p.y - r.y) / r.h * uv.h};
    };
    v.push_back(makeVertex(center, c, uvOf(center)));
    for (auto p : poly)
        v.push_back(makeVertex(p, c, uvOf(p)));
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

void Image::draw(UiDrawContext& ctx) {
    Color c = drawColor();
    Rect r = screenRect();
    if (c.a <= 0 || r.empty())
        return;
    if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
        float aspect = float(sprite->width) / float(sprite->height);
        Rect fit = r;
        if (r.w / r.h > aspect)
            fit.w = r.h * aspect;
        else
            fit.h = r.w / aspect;
        fit.x = r.center().x - fit.w / 2;
        fit.y = r.center().y - fit.h / 2;
        r = fit;
    }
    float amount = fill == Fill::None ? 1.f : std::clamp(fillAmount, 0.f, 1.f);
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
    std::vector<Vec2> poly = outline(r, rounded ? cornerRadius : 0);
    if (fill == Fill::Horizontal)
        poly = clipHalf(poly, {1, 0}, r.x + r.w * amount);
    else if (fill == Fill::Vertical)
        poly = clipHalf(poly, {0, -1}, -(r.bottom() - r.h * amount));
    if (fill != Fill::Radial || amount >= 1) {
        Vec2 center{0, 0};
        for (auto p : poly)
            center = center + p;
        if (!poly.empty())
            center = center * (1.f / float(poly.size()));
        emitFan(ctx, poly, center, r, uv, c, tex);
        return;
    }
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
        emitFan(ctx, part, o, r, uv, c, tex);
    }
}

} // namespace engine
