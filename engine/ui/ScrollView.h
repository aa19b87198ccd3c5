#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"

namespace engine {

class GameObject;

/// A vertical scrolling viewport (its own rectangle) over `content`. Dragging moves the
/// content; on release it glides on with the drag's speed and slows down. The content
/// stays within bounds: its top never comes below the viewport's top, and its bottom never
/// above the viewport's bottom while it is taller than the viewport. Descendants are
/// clipped to the viewport, for drawing and for touches.
class ScrollView final : public Widget {
public:
    using Widget::Widget;

    Ref<GameObject> content;
    /// Fraction of the glide speed left after one second.
    float decelerationRate = 0.135f;
    bool inertia = true;

    Vec2 velocity() const { return m_velocity; }
    bool dragging() const { return m_dragging; }
    /// Height of the content: its Widget's height, else the extent of its child widgets.
    float contentHeight() const;
    /// 1 at the top, 0 at the bottom.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);

    void Update() override;
    bool clipsChildren() const override { return true; }
    bool acceptsDrag() const override { return true; }
    void beginDrag(Vec2) override;
    void drag(Vec2, Vec2 delta) override;
    void endDrag(Vec2) override;

private:
    /// Content top in reference pixels, and the range it may take.
    float contentTop() const;
    void setContentTop(float top);
    void limits(float& minTop, float& maxTop) const;

    Vec2 m_velocity{};
    bool m_dragging = false;
};

} // namespace engine
