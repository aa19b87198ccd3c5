#pragma once

#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <utility>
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

    /// Tests and the headless driver: a touch that begins at `position` in the next frame
    /// and ends in the frame after it.
    void injectTap(Vec2 position, int fingerId = 0);
    /// Tests and the headless driver: the back key goes down before the next frame.
    void injectBack() { m_backPending = true; }
    /// True in the frame after the back key (Escape, or the phone's back key, which SDL
    /// reports as AC Back) went down.
    bool backPressed() const { return m_back; }
    /// Queues one event for the next frame: Began puts a finger down, Moved moves it,
    /// Ended and Canceled lift it; Stationary changes nothing.
    void injectTouch(Touch touch);
    /// Window events (finger and mouse); window pixels are mapped through the screen mapping.
    void handleEvent(const SDL_Event& event);
    void setScreenMapping(std::function<Vec2(Vec2)> windowToReference);
    /// Window size in pixels, for finger events (SDL reports them in 0..1 of the window)
    /// when SDL cannot tell the window's size itself.
    void setWindowSize(Vec2 pixels) { m_windowSize = pixels; }

    void beginFrame() override;

private:
    Vec2 mapWindow(Vec2 pixels) const;
    int fingerFor(int64_t sdlFinger, bool create);
    Touch* find(int fingerId);

    std::vector<Touch> m_touches;
    std::vector<Touch> m_pending; ///< events since the last frame, as phases
    std::function<Vec2(Vec2)> m_map;
    std::vector<std::pair<int64_t, int>> m_fingers; ///< SDL finger -> fingerId
    Vec2 m_windowSize{1080, 1920};
    bool m_back = false;
    bool m_backPending = false;
};

} // namespace engine
