#pragma once

#include <functional>

struct SDL_Window;
union SDL_Event;

namespace engine {
class World;
}

namespace app {

/// What the presentation subsystems give the app's loop.
struct Presentation {
    SDL_Window* window = nullptr; ///< the window on screen; null headless
    bool ownsWindow = false;      ///< made by the app because the build has no renderer
    bool canScreenshot = false;   ///< a renderer that draws real frames
    /// Window events for the renderer (resize, expose); true when it took the event.
    std::function<bool(const SDL_Event&)> handleEvent;
};

/// Adds the UI, render and audio subsystems the build has, after Input, and maps window
/// pixels to the reference screen for Input. `windowed`: a display exists to show a window
/// on; otherwise the renderer draws offscreen (frames for screenshots, no window).
Presentation addPresentation(engine::World& world, bool windowed);

} // namespace app
