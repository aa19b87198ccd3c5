/*
 * Keeps one render-target texture matched to the requested size: fit() returns early while the
 * size is unchanged, otherwise it goes through drop() before creating another.
 */
#include "engine/render/TargetLayer.h"

#include <SDL.h>

namespace engine {

bool TargetLayer::fit(SDL_Renderer* renderer, SDL_Window* window, int width, int height) {
    if (m_texture && m_width == width && m_height == height)
        return true;
    // Also clears m_holds, so a new texture never passes for one already drawn; if creation fails,
    // the layer stays empty.
    drop();
    if (width <= 0 || height <= 0)
        return false;
    m_texture = SDL_CreateTexture(renderer, SDL_GetWindowPixelFormat(window),
                                  SDL_TEXTUREACCESS_TARGET, width, height);
    if (!m_texture)
        return false;
    // Copied pixel for pixel: no blending, no filtering.
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest);
    m_width = width, m_height = height;
    return true;
}

void TargetLayer::drop() {
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_holds = false;
}

} // namespace engine
