#pragma once

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameCache.h"
#include "engine/render/PixelGrid.h"
#include "engine/render/Rect.h"
#include "engine/render/ShapeMasks.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Fonts;
class SdlBackend;

enum class RenderMode {
    Window,    ///< a real SDL2 window (portrait, resizable, letterboxed, vsync)
    Offscreen, ///< SDL's "offscreen" video driver: real frames without a display
    Recording, ///< no SDL at all: builds and sorts the draw list only
};

struct RenderOptions {
    RenderMode mode = RenderMode::Recording;
    /// Window size in pixels; the default keeps the software renderer playable.
    int width = 540;
    int height = 960;
    std::string title = "Tarvelo";
    bool vsync = true;
    /// Forces SDL's "software" renderer when true; otherwise the accelerated one is
    /// preferred ("opengl" offscreen) and software is the fallback.
    bool software = false;
    /// Font file; empty: DejaVu Sans from the system. (The app passes the "FontPath" setting.)
    std::filesystem::path fontPath;
    /// Largest bake of a board shape, in texels along its longer side.
    int maxMaskTexels = 512;
    /// Draws each frame into a render target kept between frames (the app turns it off
    /// with the "FrameCache" setting), so that a changed frame is drawn only where it changed
    /// on every back end; without one (or once the renderer loses its targets) frames go
    /// straight to the window.
    bool frameCache = true;
};

/// Draws the world each frame: the background and the board's renderers through the main
/// camera, back to front, then every canvas by sortingOrder, recorded as a DrawList. The
/// frame cache compares what each drawable recorded with what it recorded for the frame the
/// window shows: the same, nothing is submitted; some drawables changed, only where they
/// were and are is drawn again. A mode whose SDL start fails logs one error line and goes on
/// recording.
class RenderSystem final : public Subsystem {
public:
    RenderSystem(World& world, RenderOptions options = {});
    ~RenderSystem() override;

    RenderMode mode() const { return m_mode; }
    /// "software", "opengl", ... or "recording".
    std::string rendererName() const;

    void render() override;
    /// Builds this frame's draw list without submitting it.
    const DrawList& buildDrawList();
    const DrawList& drawList() const { return m_list; }

    /// Writes a PNG of the current frame (the letterboxed game area); false (and a log
    /// line) without a renderer or when the file cannot be written.
    bool screenshot(const std::string& path);

    /// Maps window pixels (events) to reference pixels through the letterbox.
    Vec2 windowToReference(Vec2 windowPixels) const;
    /// The game area inside the window, in window pixels.
    Rect viewport() const;
    /// Window size in pixels (the configured size when recording).
    Vec2 windowSize() const;
    /// Recording only: pretends the window has this size (for the mapping).
    void setWindowSize(int width, int height);

    /// Window events: a resize or an expose forces the next frame to be drawn; a renderer
    /// that lost its render targets or device draws without the frame cache from then on.
    /// Returns true when the event was for the window or its renderer.
    bool handleEvent(const SDL_Event& event);
    /// Turns the frame cache on or off (the next frame is drawn whole).
    void setFrameCache(bool on);
    /// Whether frames are drawn into the frame cache now.
    bool frameCached() const;
    /// The whole frame the window shows now, as RGBA rows; false when the back end cannot
    /// read it back without drawing it again (accelerated, without the cache).
    bool shownFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Forces the next frame to be submitted even if it did not change.
    void invalidate() { m_forceDraw = true; }
    /// Whether the last render() submitted a frame (false: nothing had changed).
    bool lastFrameDrawn() const { return m_lastDrawn; }
    int framesDrawn() const { return m_framesDrawn; }
    int framesSkipped() const { return m_framesSkipped; }
    /// How many draw lists were built (each render() builds one).
    int framesBuilt() const { return m_framesBuilt; }

    Fonts* fonts() { return m_fonts.get(); }
    ShapeMasks& masks() { return m_masks; }
    SDL_Window* window() const;
    SDL_Renderer* sdlRenderer() const;

    /// How many drawn frames were drawn only where they changed, over the frame cache (or
    /// the software renderer's window without it).
    int framesPartial() const { return m_framesPartial; }

private:
    /// `dirty`: the part of the game area (reference pixels) that changed; none: all.
    void submit(const std::optional<std::vector<Rect>>& dirty = std::nullopt,
                uint32_t firstChanged = 0);
    PixelGrid pixelGrid() const;
    /// What the frame as a whole is drawn with: the viewport (and so the pixel grid) and the
    /// background.
    uint64_t frameKey() const;

    World& m_world;
    RenderOptions m_options;
    RenderMode m_mode;
    DrawList m_list;
    ShapeMasks m_masks;
    FrameCache m_cache;
    std::unique_ptr<Fonts> m_fonts;
    std::unique_ptr<SdlBackend> m_backend;
    int m_framesPartial = 0;
    int m_framesBuilt = 0;
    bool m_forceDraw = true;
    bool m_lastDrawn = false;
    int m_framesDrawn = 0;
    int m_framesSkipped = 0;
    int m_fakeWidth, m_fakeHeight;
};

} // namespace engine
