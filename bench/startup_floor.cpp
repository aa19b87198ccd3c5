// The floor under the game's start-up: the least an SDL2 program does to show its first
// frame as the game shows its own. It opens the window the game opens (540 x 960, hidden
// under SDL's offscreen driver, SDL's software renderer as headless frames have it), makes
// one texture, draws it over the window once and presents. bench_game times it beside the
// game.

#include <SDL.h>

#include <cstdint>
#include <vector>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("Tarvelo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer)
        return 1;
    constexpr int kSide = 256;
    std::vector<std::uint32_t> pixels(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels[size_t(y * kSide + x)] = 0xff000000u | std::uint32_t(x << 16 | y << 8 | (x ^ y));
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    if (!texture || SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4) != 0)
        return 1;
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
