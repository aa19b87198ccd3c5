#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

struct UiDrawContext;

/// Base of UI elements. The object's world position is in canvas reference pixels (1080 x
/// 1920, origin top left, y down; z ignored) and its lossy scale scales the widget, so a
/// scale tween to 0 shrinks it away. A plain Widget draws nothing but still catches touches
/// (a transparent blocker or container). Later siblings draw on top.
class Widget : public Component {
public:
    using Component::Component;

    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    bool raycastTarget = true;

    /// The rectangle in reference pixels: `size` times the lossy scale, placed so that the
    /// pivot lies on the object's position. Negative scales mirror to a positive size.
    Rect screenRect() const;

    /// Appends the widget's look to the draw list; the base draws nothing.
    virtual void draw(UiDrawContext&) {}
    /// True for widgets that clip what their descendants draw and catch (scroll views).
    virtual bool clipsChildren() const { return false; }

    // Pointer events, sent by UiSystem to the nearest handler above the touched widget.
    virtual bool acceptsPress() const { return false; }
    virtual bool acceptsDrag() const { return false; }
    virtual void pointerDown(Vec2) {}
    /// The press ends; `inside` tells whether it ended over this widget.
    virtual void pointerUp(Vec2, bool /*inside*/) {}
    /// The press was taken over by a drag or cancelled; no click follows.
    virtual void pointerCancel() {}
    virtual void beginDrag(Vec2) {}
    virtual void drag(Vec2 /*position*/, Vec2 /*delta*/) {}
    virtual void endDrag(Vec2) {}
};

} // namespace engine
