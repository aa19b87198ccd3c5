#include "engine/render/ShapeRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeMasks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

static constexpr float kBiasStep = 0.001f;

Color ShapeRenderer::drawColor() const {
    if (!material)
        return color;
    Color m = material->color;
    return {color.r * m.r, color.g * m.g, color.b * m.b, color.a * m.a};
}

float ShapeRenderer::sortDistance(const CameraView& view) const {
    return view.worldToScreenPoint(transform().position()).z - float(sortBias) * kBiasStep;
}

// Rounds up to a power of two from 16 to 4096: 100 gives 128, 128 stays 128 and 5000 gives 4096.
static int nextPow2(float v) {
    int p = 16;
    while (float(p) < v && p < 4096)
        p *= 2;
    return p;
}

template <class Project>
bool ShapeRenderer::drawSliced(BoardDrawContext& ctx, const BakedShape& baked, Color c,
                               const Project& project) {
    // A plain panel (a backdrop) facing the camera: only its rim needs the baked picture
    // for the rounded, smoothed edge; the middle is one flat quad, which is far cheaper to
    // fill than a stretched picture (the software renderer spends most of a frame on those).
    const float ts = (baked.max.x - baked.min.x) / float(std::max(1, baked.fill->width));
    // Puts the cuts past the corner arcs and the smoothed edge, so the middle cell is fully
    // covered and can be filled without a picture. A 10 x 6 panel of radius 0.5 baked at 128
    // texels has ts of about 0.078 and an inset of about 0.73.
    const float inset = std::max(shape.radius, 0.f) + 3 * ts;
    Vec2 lo, hi;
    shape.bounds(lo, hi);
    // Too small to leave a middle wider than a texel. Nothing has been added to the list yet, so
    // the caller can still draw the plain grid.
    if (hi.x - lo.x <= 2 * inset + ts || hi.y - lo.y <= 2 * inset + ts)
        return false;
    const float xs[4] = {baked.min.x, lo.x + inset, hi.x - inset, baked.max.x};
    // Runs from top to bottom, because picture rows do and v must be 0 at the top.
    const float ys[4] = {baked.max.y, hi.y - inset, lo.y + inset, baked.min.y};
    const float w = baked.max.x - baked.min.x, h = baked.max.y - baked.min.y;
    DrawVertex verts[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            Vec3 p = project({xs[i], ys[j]});
            verts[j * 4 + i] =
                makeVertex({p.x, p.y}, c, {(xs[i] - baked.min.x) / w, (baked.max.y - ys[j]) / h});
        }
    int rim[48], centre[6];
    int* out = rim;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // k is the cell's top left corner in a row of four vertices: the middle cell has k = 5
            // and the triangles 5, 6, 10 and 5, 10, 9. The other eight cells fill the 48 rim
            // indices.
            int k = j * 4 + i;
            int* dst = (i == 1 && j == 1) ? centre : out;
            const int quad[6] = {k, k + 1, k + 5, k, k + 5, k + 4};
            std::copy(quad, quad + 6, dst);
            if (dst == out)
                out += 6;
        }
    ctx.list.addTriangles(baked.fill, verts, rim);
    ctx.list.addTriangles(nullptr, verts, centre);
    return true;
}

void ShapeRenderer::drawBoard(BoardDrawContext& ctx) {
    Color fillColor = drawColor();
    bool outline = outlineWidth > 0 && outlineColor.a > 0;
    if (fillColor.a <= 0 && !outline)
        return;
    Vec2 lo, hi;
    shape.bounds(lo, hi);
    if (hi.x <= lo.x && hi.y <= lo.y)
        return;
    const Transform& t = transform();
    const Camera& cam = ctx.camera;
    const CameraView& view = ctx.view;
    auto project = [&](Vec2 local) {
        return view.worldToScreenPoint(t.transformPoint({local.x, local.y, 0}));
    };

    // Size on screen picks the bake resolution; it only changes on a real jump (a lifted
    // screw), so a shape moving a little is not baked again.
    Vec3 a = project(lo), b = project({hi.x, lo.y}), c = project({lo.x, hi.y});
    if (a.z <= cam.nearClip || b.z <= cam.nearClip || c.z <= cam.nearClip)
        return;
    float screen =
        std::max(Vec2{b.x - a.x, b.y - a.y}.length(), Vec2{c.x - a.x, c.y - a.y}.length()) *
        ctx.pixelScale;
    int want = std::min(nextPow2(screen), std::max(16, ctx.maxMaskTexels));
    if (m_texels == 0 || want > m_texels || want * 2 < m_texels)
        m_texels = want;
    m_baked = ctx.masks.get(shape, texture, outline ? outlineWidth : 0.f, m_texels);
    const BakedShape& baked = *m_baked;

    // The plane is projected per grid point; a tilted shape gets a finer grid since each
    // triangle maps its texture affinely.
    Vec3 normal = t.transformDirection({0, 0, 1});
    Vec3 axis = cam.transform().transformDirection({0, 0, 1});
    int n = std::fabs(dot(normal.normalized(), axis.normalized())) > 0.999f ? 1 : 6;
    if (n == 1 && shape.kind == Shape::Kind::RoundedRect && shape.openings.empty() && !texture &&
        !outline && drawSliced(ctx, baked, fillColor, project))
        return;
    std::vector<DrawVertex> verts;
    std::vector<int> idx;
    verts.reserve(size_t((n + 1) * (n + 1)));
    idx.reserve(size_t(n * n * 6));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = float(i) / float(n), v = float(j) / float(n);
            Vec2 local{lerp(baked.min.x, baked.max.x, u), lerp(baked.max.y, baked.min.y, v)};
            Vec3 s = project(local);
            if (s.z <= cam.nearClip)
                return;
            verts.push_back(makeVertex({s.x, s.y}, fillColor, {u, v}));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int k = j * (n + 1) + i;
            idx.insert(idx.end(), {k, k + 1, k + n + 2, k, k + n + 2, k + n + 1});
        }
    if (fillColor.a > 0 && outline && baked.outline) {
        // One picture of both in their colours: each pixel blended once, not twice.
        const DrawVertex white = makeVertex({}, Color{});
        for (auto& v : verts) {
            v.r = white.r;
            v.g = white.g;
            v.b = white.b;
            v.a = white.a;
        }
        ctx.list.addTriangles(ctx.masks.flattened(m_baked, fillColor, outlineColor), verts, idx);
        return;
    }
    if (fillColor.a > 0)
        ctx.list.addTriangles(baked.fill, verts, idx);
    if (outline && baked.outline) {
        DrawVertex tint = makeVertex({}, outlineColor);
        for (auto& v : verts) {
            v.r = tint.r;
            v.g = tint.g;
            v.b = tint.b;
            v.a = tint.a;
        }
        ctx.list.addTriangles(baked.outline, verts, idx);
    }
}

} // namespace engine
