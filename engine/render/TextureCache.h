#pragma once

#include "engine/render/Sprite.h"

#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

/// The renderer's textures of the sprites drawn: made at a sprite's first draw, uploaded
/// again when its revision changes, and let go once the sprite is gone.
class TextureCache final {
public:
    explicit TextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The sprite's texture as it is now; null for an empty sprite or when the renderer
    /// cannot make one.
    SDL_Texture* get(const std::shared_ptr<const Sprite>& sprite);
    /// Lets go of the textures whose sprites died.
    void dropDead();
    /// Lets go of every texture (they died with the renderer's device): each is made again
    /// from its sprite when next drawn.
    void clear();

private:
    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture = nullptr;
        uint32_t revision = 0;
        int width = 0, height = 0;
    };
    SDL_Renderer* m_renderer;
    std::unordered_map<const Sprite*, Entry> m_textures;
};

} // namespace engine
