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
    /// Draws the list; with `dirty` (reference pixels) only there, over the last frame.
    void draw(const DrawList& list, const std::optional<Rect>& dirty = std::nullopt);
    /// The window pixels to draw again for a change within `dirty`: a little wider, and
    /// grown over every textured triangle it touches, since a picture copied in part may
    /// sample its texels differently from one copied whole.
    SDL_Rect dirtyArea(const DrawList& list, const Rect& dirty, const Rect& vp, float scale) const;
    void present() { SDL_RenderPresent(renderer); }
    /// Reads the game area of what was last drawn (before present).
    SDL_Surface* readPixels();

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
    std::unordered_map<const Sprite*, CachedTexture> textures;
    std::vector<SDL_Vertex> scratch;
    int frames = 0;
};

} // namespace engine
