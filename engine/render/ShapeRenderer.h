#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/BoardDraw.h"
#include "engine/render/Material.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

struct BakedShape;

/// Draws a flat shape in the object's local XY plane at its world transform, projected
/// through the main camera, so it grows as it nears the camera and foreshortens as it
/// tilts. Colour is `color` times the shared material's colour when one is set; an
/// optional texture (wood grain) is stretched over the shape's bounds.
class ShapeRenderer final : public Component, public BoardRenderer {
public:
    using Component::Component;

    Shape shape;
    Color color{1, 1, 1, 1};
    std::shared_ptr<Material> material;
    std::shared_ptr<Sprite> texture;
    float outlineWidth = 0; ///< world units, drawn inside the edge
    Color outlineColor{0, 0, 0, 1};
    /// Moves the sort point toward the camera by sortBias x 0.001 units, to order shapes
    /// that lie in one plane (a slot on a screw head).
    int sortBias = 0;

    /// Colour after the material.
    Color drawColor() const;

    float sortDistance(const CameraView& view) const override;
    void drawBoard(BoardDrawContext& ctx) override;

private:
    template <class Project>
    bool drawSliced(BoardDrawContext& ctx, const BakedShape& baked, Color c,
                    const Project& project);

    std::shared_ptr<const BakedShape> m_baked;
    int m_texels = 0;
};

} // namespace engine
