/*
 * Maps sprite addresses to SDL textures and brings an entry up to date when get() asks for it: a
 * reused address, a changed size and a changed revision are tested in that order. Entries hold
 * their sprites weakly, so the cache keeps none alive, and dropDead() sweeps out those that
 * expired.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>

namespace engine {

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [key, t] : m_textures)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    m_textures.clear();
}

SDL_Texture* TextureCache::get(const std::shared_ptr<const Sprite>& sprite) {
    // The upload reads height rows of width * 4 bytes, so a shorter buffer would be overrun: 2 x 3
    // pixels need 24 bytes.
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->rgba.size() < size_t(sprite->width) * size_t(sprite->height) * 4)
        return nullptr;
    auto it = m_textures.find(sprite.get());
    if (it != m_textures.end() && it->second.sprite.lock() != sprite) {
        // Same address, new sprite: the old one died.
        SDL_DestroyTexture(it->second.texture);
        m_textures.erase(it);
        it = m_textures.end();
    }
    if (it == m_textures.end()) {
        Entry t;
        t.sprite = sprite;
        it = m_textures.emplace(sprite.get(), t).first;
        it->second.revision = sprite->revision + 1; // forces the upload below
    }
    Entry& t = it->second;
    if (t.texture && (t.width != sprite->width || t.height != sprite->height)) {
        SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
    }
    if (!t.texture) {
        t.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      sprite->width, sprite->height);
        // The entry stays with a null texture, so the next get() tries again.
        if (!t.texture)
            return nullptr;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        t.width = sprite->width;
        t.height = sprite->height;
        // A new texture has no defined pixels yet; a revision one off makes the test below upload
        // them, even when the sum wraps to 0.
        t.revision = sprite->revision + 1;
    }
    if (t.revision != sprite->revision) {
        SDL_UpdateTexture(t.texture, nullptr, sprite->rgba.data(), sprite->width * 4);
        t.revision = sprite->revision;
    }
    return t.texture;
}

void TextureCache::dropDead() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
