#pragma once

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

/// One corner of a triangle in reference pixels. Laid out like SDL_Vertex, so the list is
/// handed to SDL_RenderGeometry without copying.
struct DrawVertex {
    Vec2 position;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Vec2 uv;
};

/// A run of triangles sharing one texture (or none) and one clip rectangle.
struct DrawCommand {
    std::shared_ptr<const Sprite> texture;
    std::optional<Rect> clip;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0; ///< indices count from firstVertex
};

/// Everything one frame draws, in order: back end independent, so tests and benchmarks can
/// read it without a display.
class DrawList final {
public:
    Color background{0, 0, 0, 1};

    void clear();
    /// Appends triangles; merges with the previous command when texture and clip match.
    void addTriangles(const std::shared_ptr<const Sprite>& texture, std::span<const DrawVertex> v,
                      std::span<const int> indices, const std::optional<Rect>& clip = {});
    /// An axis-aligned rectangle, optionally textured with the uv rectangle `uv`.
    void addRect(const Rect& r, Color c, const std::shared_ptr<const Sprite>& texture = {},
                 const Rect& uv = {0, 0, 1, 1}, const std::optional<Rect>& clip = {});

    const std::vector<DrawVertex>& vertices() const { return m_vertices; }
    const std::vector<int>& indices() const { return m_indices; }
    const std::vector<DrawCommand>& commands() const { return m_commands; }
    size_t triangleCount() const { return m_indices.size() / 3; }
    /// Fingerprint of the whole frame (geometry, colours, textures and their revisions).
    uint64_t fingerprint() const;

private:
    std::vector<DrawVertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<DrawCommand> m_commands;
};

DrawVertex makeVertex(Vec2 position, Color c, Vec2 uv = {});

} // namespace engine
