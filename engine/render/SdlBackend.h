#pragma once

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// The SDL2 window, renderer and texture cache behind RenderSystem.
struct RenderSystem::Backend {
    Backend(Log& log, const RenderOptions& options);
    ~Backend();
    bool ok() const { return renderer != nullptr; }

    /// Letterboxed game area in output pixels.
    Rect viewport() const;
    /// Draws the list; with `dirty` (areas in reference pixels) only there, over the last
    /// frame. `firstChanged`: the first index of the first drawable that changed (what lies
    /// before it is as last drawn).
    void draw(const DrawList& list, std::optional<std::vector<Rect>> dirty = std::nullopt,
              uint32_t firstChanged = 0);
    /// Draws the list's indices [from, to) (from 0: the background first), within `area`
    /// (none: the whole output).
    void drawRange(const DrawList& list, const SDL_Rect* area, uint32_t from, uint32_t to);
    /// Makes the base layer hold the frame drawn up to `from` (made again only when
    /// something below what it holds changed); false when there is none to copy from.
    bool bindBase(const DrawList& list, uint32_t from);
    /// The window coordinates of the list's vertices, in `scratch`.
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
    /// Shows the frame: the cached one copied to the window, or the window's own.
    void present();
    /// Reads the game area of what was last drawn (before present).
    SDL_Surface* readPixels();
    /// Reads the whole frame the window shows now, or false when the back end cannot
    /// tell (an accelerated renderer drawing without the cache after a present).
    bool readShown(std::vector<Uint8>& rgba, int& width, int& height);

    /// Whether the next draw may go over the last frame: the software renderer's window
    /// surface keeps it, and so does the frame cache once drawn whole.
    bool keepsFrame() const { return frame ? frameValid : software; }
    /// Draws into a render target from now on, where the renderer can keep one.
    void useFrameCache(bool on);
    bool frameCached() const { return frame != nullptr; }
    /// The render target's contents (`devices`: every texture too) were lost: the frame
    /// is drawn without the cache from now on, and whole at the next draw.
    void targetsLost(bool devices);
    /// Makes the frame cache the render target, of the output's size; false without one.
    bool bindFrame();
    void dropFrame();

    SDL_Texture* texture(const std::shared_ptr<const Sprite>& sprite);
    /// Draws the quad of indices i[0..5] as a rectangle copy when it is one; false if not.
    bool drawQuad(SDL_Texture* tex, const SDL_Vertex* v, const int* i);
    void dropDeadTextures();

    struct CachedTexture {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture = nullptr;
        uint32_t revision = 0;
        int width = 0, height = 0;
    };

    Log& log;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string name = "none";
    bool software = false;
    bool videoStarted = false;
    /// The frame cache: the whole output as last drawn, copied to the window at present.
    SDL_Texture* frame = nullptr;
    bool frameValid = false;
    bool frameWanted = false;
    int frameWidth = 0, frameHeight = 0;
    /// The base layer: the frame drawn up to index `baseIndex` of the list, below what
    /// changes from frame to frame, copied under it where a frame is drawn in part.
    SDL_Texture* base = nullptr;
    bool baseValid = false;
    uint32_t baseIndex = 0;
    int baseUses = 0;
    int baseWidth = 0, baseHeight = 0;
    std::unordered_map<const Sprite*, CachedTexture> textures;
    std::vector<SDL_Vertex> scratch;
    int frames = 0;
};

} // namespace engine
