#pragma once

#include "engine/core/Math.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

/// A shape rasterised in its own plane: the fill (texture times coverage, edges
/// anti-aliased) and, when asked for, the outline band, both over the padded bounds.
struct BakedShape {
    std::shared_ptr<Sprite> fill;
    std::shared_ptr<Sprite> outline; ///< null without an outline
    Vec2 min, max;                   ///< local area the pictures cover
};

/// Rasterises a shape into pictures `texels` wide along its longer side.
BakedShape bakeShape(const Shape& shape, const Sprite* texture, float outlineWidth, int texels);

/// The fill tinted by `fill` with the outline tinted by `outline` over it, as one picture:
/// drawn once with white corners it blends to what the two pictures drawn in turn give,
/// at half the blending.
std::shared_ptr<Sprite> flattenShape(const BakedShape& baked, Color fill, Color outline);

/// Baked shapes shared by every renderer with the same geometry, texture and size, and
/// dropped once no frame has used them for a while.
class ShapeMasks final {
public:
    std::shared_ptr<const BakedShape> get(const Shape& shape,
                                          const std::shared_ptr<const Sprite>& texture,
                                          float outlineWidth, int texels);
    /// The bake's fill and outline in their colours as one picture (see flattenShape), made
    /// once for each bake and pair of colours.
    std::shared_ptr<const Sprite> flattened(const std::shared_ptr<const BakedShape>& baked,
                                            Color fill, Color outline);
    /// Ends a frame: forgets bakes unused for `keepFrames` frames.
    void endFrame(int keepFrames = 300);
    size_t size() const { return m_entries.size(); }
    size_t bakes() const { return m_bakes; }

private:
    struct Entry {
        std::shared_ptr<const BakedShape> baked;
        std::weak_ptr<const Sprite> texture;
        int64_t lastUsed = 0;
    };
    struct Flat {
        const BakedShape* key = nullptr; ///< compared first: a build asks for every shape
        std::weak_ptr<const BakedShape> baked;
        Color fill, outline;
        std::shared_ptr<const Sprite> picture;
        int64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, Entry> m_entries;
    std::vector<Flat> m_flat;
    int64_t m_frame = 0;
    size_t m_bakes = 0;
};

} // namespace engine
