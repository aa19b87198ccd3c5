#pragma once

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TargetLayer.h"
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The SDL2 window and renderer behind RenderSystem, with its three caches: the sprites'
/// textures, the frame cache (the whole output as last drawn, copied to the window at
/// present) and the base layer (the frame drawn up to below what changes from frame to
/// frame, copied under it where a frame is drawn in part).
class SdlBackend final {
public:
    SdlBackend(Log& log, const RenderOptions& options);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool ok() const { return m_renderer != nullptr; }
    SDL_Window* window() const { return m_window; }
    SDL_Renderer* renderer() const { return m_renderer; }
    /// The SDL renderer's name ("software", "opengl", ...).
    const std::string& name() const { return m_name; }
    bool software() const { return m_software; }

    /// Letterboxed game area in output pixels.
    Rect viewport() const;
    /// Draws the list; with `dirty` (areas in reference pixels) only there, over the last
    /// frame. `firstChanged`: the first index of the first drawable that changed (what lies
    /// before it is as last drawn).
    void draw(const DrawList& list, std::optional<std::vector<Rect>> dirty = std::nullopt,
              uint32_t firstChanged = 0);
    /// Shows the frame: the cached one copied to the window, or the window's own.
    void present();
    /// Reads the game area of what was last drawn (before present).
    SDL_Surface* readPixels();
    /// Reads the whole frame the window shows now, or false when the back end cannot
    /// tell (an accelerated renderer drawing without the cache after a present).
    bool readShown(std::vector<Uint8>& rgba, int& width, int& height);

    /// Whether the next draw may go over the last frame: the software renderer's window
    /// surface keeps it, and so does the frame cache once drawn whole.
    bool keepsFrame() const { return m_frame ? m_frame.holds() : m_software; }
    /// Draws into a render target from now on, where the renderer can keep one.
    void useFrameCache(bool on);
    /// Whether frames are to be drawn into the frame cache.
    bool frameCacheWanted() const { return m_frameWanted; }
    /// The render target's contents (`devices`: every texture too) were lost: the frame
    /// is drawn without the cache from now on, and whole at the next draw.
    void targetsLost(bool devices);

private:
    enum class Target { Window, Frame, Base };
    /// The one place the renderer's target is switched; false when SDL refuses.
    bool bindTarget(Target target);
    /// Makes the frame cache the render target, of the output's size; false without one.
    bool bindFrame();
    void dropFrame();
    /// Makes the base layer hold the frame drawn up to `from` (made again only when
    /// something below what it holds changed); false when there is none to copy from.
    bool bindBase(const DrawList& list, uint32_t from);
    /// Draws the list's indices [from, to) (from 0: the background first), within `area`
    /// (none: the whole output).
    void drawRange(const DrawList& list, const SDL_Rect* area, uint32_t from, uint32_t to);
    /// The window coordinates of the list's vertices, in `m_scratch`.
    void prepareVertices(const DrawList& list);
    /// Reference pixels to whole window pixels, inside the game area.
    SDL_Rect pixelsOf(const Rect& reference) const;
    /// The start of the group of six indices (a possible quad) that holds `index`.
    static uint32_t groupStart(const DrawList& list, uint32_t index);
    /// The window pixels to draw again for a change within `dirty`: a little wider, and on
    /// the software renderer grown over every textured triangle it touches, since a picture
    /// copied in part there may sample its texels differently from one copied whole.
    SDL_Rect dirtyArea(const DrawList& list, const Rect& dirty, const Rect& vp, float scale,
                       uint32_t from = 0) const;
    /// Joins the areas to draw again that overlap where their union covers no more pixels.
    static void joinOverlaps(std::vector<SDL_Rect>& areas);
    /// Draws the quad of indices i[0..5] as a rectangle copy when it is one; false if not.
    bool drawQuad(SDL_Texture* tex, const SDL_Vertex* v, const int* i);

    Log& m_log;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::string m_name = "none";
    bool m_software = false;
    bool m_videoStarted = false;
    std::unique_ptr<TextureCache> m_textures;
    TargetLayer m_frame;
    bool m_frameWanted = false;
    TargetLayer m_base;
    uint32_t m_baseIndex = 0; ///< the base holds the frame drawn up to this index
    int m_baseUses = 0;
    std::vector<SDL_Vertex> m_scratch;
    int m_frames = 0;
};

} // namespace engine
