#pragma once

#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <functional>
#include <vector>

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// A finger (or the left mouse button, as finger 0) in reference-resolution screen
/// coordinates: 1080 x 1920, origin top left, y down.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

/// Touches of the current frame. Phases advance at the start of each frame: a touch that
/// began last frame is Stationary (or Moved) now, an ended one is gone.
class Input final : public Subsystem {
public:
    int touchCount() const { return int(m_touches.size()); }
    /// Throws std::out_of_range past touchCount().
    const Touch& touch(int index) const;
    const std::vector<Touch>& touches() const { return m_touches; }

    /// Tests and the headless driver: a touch that begins at `position` this frame and
    /// ends on the next.
    void injectTap(Vec2 position, int fingerId = 0);
    void injectTouch(Touch touch);
    /// Window events (finger and mouse); window pixels are mapped through the screen mapping.
    void handleEvent(const SDL_Event& event);
    void setScreenMapping(std::function<Vec2(Vec2)> windowToReference);

    void beginFrame() override;

private:
    std::vector<Touch> m_touches;
    std::vector<Touch> m_pending;
    std::vector<int> m_endNext;
    std::function<Vec2(Vec2)> m_map;
};

} // namespace engine
