/*
 * Rasterises shapes by sampling their signed distance at texel centres, and caches the results by
 * frame of last use. ShapeMasks::get hands out a white or textured bake that does not depend on
 * tint; flattened takes such a bake with two colours and caches the blended picture. Both stamp
 * what they return with m_frame, which endFrame advances before it ages entries out, so it has to
 * run once per frame.
 */
#include "engine/render/ShapeMasks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

BakedShape bakeShape(const Shape& shape, const Sprite* texture, float outlineWidth, int texels) {
    Vec2 lo, hi;
    shape.bounds(lo, hi);
    // The floor keeps a shape without extent from making the texel size zero, which is divided by
    // below.
    float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
    texels = std::clamp(texels, 4, 4096);
    float ts = extent / float(texels);
    // Two texels of margin so the anti-aliased edge is not cut off.
    lo = lo - Vec2{2 * ts, 2 * ts};
    hi = hi + Vec2{2 * ts, 2 * ts};
    int w = std::max(4, int(std::ceil((hi.x - lo.x) / ts)));
    int h = std::max(4, int(std::ceil((hi.y - lo.y) / ts)));
    // Rounding up to whole texels can pass the padded edge, so the far corner is moved to keep
    // texels square and the stored area matched to the picture. Bounds of 2 by 1 at 64 texels give
    // ts 0.03125 and a 68 by 36 picture.
    hi = {lo.x + float(w) * ts, lo.y + float(h) * ts};

    BakedShape out;
    out.min = lo;
    out.max = hi;
    out.fill = Sprite::make(w, h);
    if (outlineWidth > 0)
        out.outline = Sprite::make(w, h);
    bool tex = texture && texture->width > 0 && texture->height > 0 &&
               texture->rgba.size() >= size_t(texture->width) * size_t(texture->height) * 4;
    Vec2 slo, shi;
    shape.bounds(slo, shi);
    for (int y = 0; y < h; ++y) {
        // Picture rows run top down; local y runs up.
        float py = hi.y - (float(y) + 0.5f) * ts;
        for (int x = 0; x < w; ++x) {
            float px = lo.x + (float(x) + 0.5f) * ts;
            float d = shape.distance({px, py});
            // Coverage is half on the edge and reaches 1 half a texel inside and 0 half a texel
            // outside.
            float cover = std::clamp(0.5f - d / ts, 0.f, 1.f);
            uint8_t* f = out.fill->pixel(x, y);
            uint8_t rgba[4] = {255, 255, 255, 255};
            if (tex) {
                // The texture spans the unpadded bounds; the clamp repeats its border texels into
                // the margin.
                float u = std::clamp((px - slo.x) / std::max(shi.x - slo.x, 1e-6f), 0.f, 1.f);
                float v = std::clamp((shi.y - py) / std::max(shi.y - slo.y, 1e-6f), 0.f, 1.f);
                int tx = std::min(texture->width - 1, int(u * float(texture->width)));
                int ty = std::min(texture->height - 1, int(v * float(texture->height)));
                std::copy_n(texture->pixel(tx, ty), 4, rgba);
            }
            f[0] = rgba[0];
            f[1] = rgba[1];
            f[2] = rgba[2];
            f[3] = uint8_t(float(rgba[3]) * cover + 0.5f);
            if (out.outline) {
                // Coverage of the same shape shrunk by the outline width; taking it from the full
                // coverage leaves the band just inside the edge.
                float innerCover = std::clamp(0.5f - (d + outlineWidth) / ts, 0.f, 1.f);
                uint8_t* o = out.outline->pixel(x, y);
                o[0] = o[1] = o[2] = 255;
                o[3] = uint8_t(std::clamp(cover - innerCover, 0.f, 1.f) * 255.f + 0.5f);
            }
        }
    }
    return out;
}

std::shared_ptr<Sprite> flattenShape(const BakedShape& baked, Color fill, Color outline) {
    const Sprite& f = *baked.fill;
    auto out = Sprite::make(f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const uint8_t* fp = f.pixel(x, y);
            const float fa = float(fp[3]) / 255.f * fill.a;
            const float oa =
                baked.outline ? float(baked.outline->pixel(x, y)[3]) / 255.f * outline.a : 0.f;
            // The outline over the fill, as a blend of the two in turn would leave them.
            const float a = fa + oa - fa * oa;
            uint8_t* o = out->pixel(x, y);
            const float tint[3] = {fill.r, fill.g, fill.b},
                        line[3] = {outline.r, outline.g, outline.b};
            // Colour is stored unmultiplied, hence the division by the joint alpha. With both
            // alphas 0.5 the result is 0.75, and the outline weighs 2/3 against the fill's 1/3.
            for (int k = 0; k < 3; ++k) {
                const float c =
                    a > 0 ? (line[k] * oa + float(fp[k]) / 255.f * tint[k] * fa * (1 - oa)) / a
                          : 0.f;
                o[k] = uint8_t(std::clamp(c, 0.f, 1.f) * 255.f + 0.5f);
            }
            o[3] = uint8_t(std::clamp(a, 0.f, 1.f) * 255.f + 0.5f);
        }
    return out;
}

std::shared_ptr<const Sprite> ShapeMasks::flattened(const std::shared_ptr<const BakedShape>& baked,
                                                    Color fill, Color outline) {
    // An equal address is not enough: an expired bake's entry must not answer for a newer bake
    // placed there.
    for (Flat& f : m_flat)
        if (f.key == baked.get() && f.fill == fill && f.outline == outline && !f.baked.expired()) {
            f.lastUsed = m_frame;
            return f.picture;
        }
    m_flat.push_back(
        {baked.get(), baked, fill, outline, flattenShape(*baked, fill, outline), m_frame});
    return m_flat.back().picture;
}

std::shared_ptr<const BakedShape> ShapeMasks::get(const Shape& shape,
                                                  const std::shared_ptr<const Sprite>& texture,
                                                  float outlineWidth, int texels) {
    // The texture's revision is part of the key, so a changed revision misses and bakes anew while
    // the old entry ages out.
    uint64_t key = shape.hash();
    auto mix = [&key](uint64_t v) { key = (key ^ v) * 0x100000001B3ull + (key >> 17); };
    mix(uint64_t(reinterpret_cast<uintptr_t>(texture.get())));
    mix(texture ? texture->revision : 0);
    uint32_t ow;
    static_assert(sizeof ow == sizeof outlineWidth);
    std::memcpy(&ow, &outlineWidth, sizeof ow);
    mix(ow);
    mix(uint64_t(texels));
    auto it = m_entries.find(key);
    // A texture that died and whose address came back is a different picture.
    if (it != m_entries.end() && texture && it->second.texture.lock() != texture)
        it = (m_entries.erase(it), m_entries.end());
    // Also reached when the stale entry was erased above, since the iterator was then set to the
    // end.
    if (it == m_entries.end()) {
        Entry e;
        e.baked = std::make_shared<const BakedShape>(
            bakeShape(shape, texture.get(), outlineWidth, texels));
        e.texture = texture;
        ++m_bakes;
        it = m_entries.emplace(key, std::move(e)).first;
    }
    it->second.lastUsed = m_frame;
    return it->second.baked;
}

void ShapeMasks::endFrame(int keepFrames) {
    ++m_frame;
    // Bakes go first, so pictures whose bake had no other owner are seen as expired just below.
    std::erase_if(m_entries, [&](auto& kv) { return m_frame - kv.second.lastUsed > keepFrames; });
    // A colour that changes every frame (a tween) leaves one picture a frame behind: those
    // go within a few frames, the steady ones with their bake.
    std::erase_if(m_flat, [&](const Flat& f) {
        // A picture last used in frame 10 survives the calls that reach 11 and 12 and goes at 13,
        // given keepFrames of 2 or more.
        return f.baked.expired() || m_frame - f.lastUsed > std::min(keepFrames, 2);
    });
}

} // namespace engine
