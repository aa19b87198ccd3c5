/*
 * Gathers a frame's triangles into shared vertex and index arrays, cut into commands by texture
 * and clip. Rectangles go through addTriangles too, so the merging rule and the index bases are
 * kept in one place. fingerprint then hashes the result to tell frames apart.
 */
#include "engine/render/DrawList.h"

#include "engine/render/ChangeKey.h"

#include <algorithm>

namespace engine {

static uint8_t toByte(float v) {
    return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

DrawVertex makeVertex(Vec2 position, Color c, Vec2 uv) {
    return {position, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a), uv};
}

void DrawList::clear() {
    m_vertices.clear();
    m_indices.clear();
    m_commands.clear();
}

void DrawList::addTriangles(const std::shared_ptr<const Sprite>& texture,
                            std::span<const DrawVertex> v, std::span<const int> indices,
                            const std::optional<Rect>& clip) {
    if (v.empty() || indices.empty())
        return;
    // Looking at the last command alone keeps the drawing order: merging into an older one would
    // move triangles beneath later ones.
    bool merge = !m_commands.empty() && m_commands.back().texture == texture &&
                 m_commands.back().clip == clip;
    if (!merge) {
        DrawCommand c;
        c.texture = texture;
        c.clip = clip;
        c.firstVertex = uint32_t(m_vertices.size());
        c.firstIndex = uint32_t(m_indices.size());
        m_commands.push_back(std::move(c));
    }
    DrawCommand& c = m_commands.back();
    // Indices are relative to the command's first vertex. A second rectangle merged into a command
    // gets base 4, so its 0, 1, 2 become 4, 5, 6.
    int base = int(m_vertices.size() - c.firstVertex);
    m_vertices.insert(m_vertices.end(), v.begin(), v.end());
    for (int i : indices)
        m_indices.push_back(base + i);
    c.vertexCount += uint32_t(v.size());
    c.indexCount += uint32_t(indices.size());
}

void DrawList::addRect(const Rect& r, Color c, const std::shared_ptr<const Sprite>& texture,
                       const Rect& uv, const std::optional<Rect>& clip) {
    if (r.empty() || c.a <= 0)
        return;
    const DrawVertex v[4] = {
        makeVertex({r.x, r.y}, c, {uv.x, uv.y}),
        makeVertex({r.right(), r.y}, c, {uv.right(), uv.y}),
        makeVertex({r.right(), r.bottom()}, c, {uv.right(), uv.bottom()}),
        makeVertex({r.x, r.bottom()}, c, {uv.x, uv.bottom()}),
    };
    static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
    addTriangles(texture, v, idx, clip);
}

uint64_t DrawList::fingerprint() const {
    ChangeKey h;
    h.add(background);
    h.addBytes(m_vertices.data(), m_vertices.size() * sizeof(DrawVertex));
    h.addBytes(m_indices.data(), m_indices.size() * sizeof(int));
    for (auto& c : m_commands) {
        const Sprite* s = c.texture.get();
        h.add(s);
        // The revision tells apart two states of one sprite at the same address.
        h.add(uint64_t(s ? s->revision : 0));
        // No clip is hashed as a rectangle of width -1, which differs from an empty clip of width
        // 0.
        h.add(c.clip.value_or(Rect{-1, -1, -1, -1}));
        h.add(c.firstIndex);
    }
    return h.value();
}

} // namespace engine
