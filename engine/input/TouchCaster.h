#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// Implemented by a component that casts the touches no UI element took into the scene
/// (a level controller's ray). Lets the headless driver ask what a touch would reach
/// without making one, and the UI tell a tap aimed at the scene from one aimed at a button.
class TouchCaster {
public:
    virtual ~TouchCaster() = default;
    /// The object a touch beginning at this reference point would act on, or null when the
    /// UI owns the touch or it reaches nothing.
    virtual GameObject* touchTarget(Vec2 screen) = 0;
    /// What a touch at this point would reach in the scene, whatever the UI holds there.
    virtual GameObject* boardTarget(Vec2 screen) = 0;
    /// Whether touches the UI leaves reach the scene now (false while play is paused).
    virtual bool acceptsTouches() const = 0;

protected:
    TouchCaster() = default;
    TouchCaster(const TouchCaster&) = default;
    TouchCaster& operator=(const TouchCaster&) = default;
};

} // namespace engine
