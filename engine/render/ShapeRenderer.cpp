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

float ShapeRenderer::sortDistance(const Camera& camera) const {
    return camera.worldToScreenPoint(transform().position()).z - float(sortBias) * kBiasStep;
}

static int nextPow2(float v) {
    int p = 16;
    while (float(p) < v && p < 4096)
        p *= 2;
    return p;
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
    auto project = [&](Vec2 local) {
        return cam.worldToScreenPoint(t.transformPoint({local.x, local.y, 0}));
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
    Vec3 view = cam.transform().transformDirection({0, 0, 1});
    int n = std::fabs(dot(normal.normalized(), view.normalized())) > 0.999f ? 1 : 6;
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
