#pragma once

#include "engine/core/Math.h"
#include "engine/render/PixelGrid.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"

#include <memory>

namespace engine {

/// A coloured rectangle, or a sprite tinted by `color`. `fill` shows part of it by
/// `fillAmount` (0..1): Horizontal from the left, Vertical from the bottom, Radial clockwise
/// from twelve o'clock. `rounded` rounds the corners by `cornerRadius` reference pixels.
class Image final : public Widget {
public:
    using Widget::Widget;
    enum class Fill { None, Horizontal, Vertical, Radial };

    Color color{1, 1, 1, 1};
    std::shared_ptr<Sprite> sprite;
    float fillAmount = 1;
    Fill fill = Fill::None;
    bool rounded = false;
    float cornerRadius = 24;
    /// Keeps the sprite's aspect ratio inside the rectangle.
    bool preserveAspect = false;

    void draw(UiDrawContext& ctx) override;

    /// The rectangle drawn in: the widget's, fitted to the sprite with preserveAspect.
    Rect drawRect() const;
    /// The fill amount as drawn: a straight fill's edge moves in whole window pixels, so a
    /// bar that runs down continuously changes its look, and the frame, only when a pixel
    /// changes.
    float shownFillAmount(const Rect& r, const PixelGrid& grid) const;

    /// The colour it draws with: `color` times the tint a Button puts on it.
    Color drawColor() const;
    void setTint(Color tint) { m_tint = tint; }
    Color tint() const { return m_tint; }

private:
    Color m_tint{1, 1, 1, 1};
};

} // namespace engine
