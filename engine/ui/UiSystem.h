#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/AimMemory.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

struct Touch;
class Button;
class TouchCaster;
class Widget;

/// Routes the touches of engine::Input to the UI: each touch goes to the topmost widget
/// under it and from there to the nearest handler among it and its ancestors. Buttons
/// click on a release inside, sliders follow a press and a drag, and a drag that moves
/// past a small threshold goes to the nearest draggable (a scroll view), cancelling the
/// press. Add it after Input so it sees each frame's touches.
class UiSystem final : public Subsystem {
public:
    explicit UiSystem(World& world) : m_world(world) {}

    /// Movement in reference pixels that turns a press into a drag.
    float dragThreshold = 20.f;

    void beginFrame() override;
    /// Feeds one touch (the frame's touches from Input arrive through here).
    void handleTouch(const Touch& touch);

    /// The back key: clicks the topmost back-key Button (Button::backKey) that a tap at its
    /// centre would reach. A covered one is never clicked, but it still takes the key (an ad
    /// or a loading screen lies over the screen). False when the screen has no back button.
    bool pressBack();
    /// True in a frame whose back key no button took: the screen decides (a menu quits).
    bool backUnhandled() const { return m_backUnhandled; }

    /// Clicks the Button on the first active object with this name, as a listener call;
    /// false when there is no such object or its button cannot be clicked now.
    bool click(std::string_view objectName);
    /// Presses that Button as a tap at its centre would, under the same rules: false, with
    /// the reason in `why`, when there is no such button, it cannot be clicked, something
    /// lies over it or it has only just shown where the player had something else to tap.
    bool tapClick(std::string_view objectName, std::string& why);
    /// True while a touch at this point on `b` would be taken as meant for what was there
    /// before it showed (see Button): no press, no tint, no click.
    bool guardHolds(const Button& b, Vec2 screen) const;
    /// Whether the UI owns a touch beginning at this reference point: true when an active
    /// widget that takes touches lies under it, so the touch must not reach the scene behind.
    /// The same rule that routes presses: the topmost such widget in canvas order.
    bool ownsTouch(Vec2 screen) const;
    /// The topmost widget that catches touches at this point, or null.
    Widget* widgetAt(Vec2 screen) const;
    /// The widget of the object or of its nearest ancestor that would take a press starting
    /// on `hit` (a button under a label), or null.
    static Widget* pressHandlerFor(Widget* hit);

private:
    TouchCaster* caster() const;
    void remember();
    /// A press the player made: what was on screen before it no longer explains a tap.
    void pressed();

    struct Pointer {
        Ref<Widget> press;
        Ref<Widget> dragTarget;
        Vec2 start;
        Vec2 last;
        bool dragging = false;
    };
    World& m_world;
    std::map<int, Pointer> m_pointers;
    bool m_backUnhandled = false;
    AimMemory m_aim;
    uint64_t m_seenChanges = ~uint64_t(0);
};

} // namespace engine
