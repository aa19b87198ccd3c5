#include "app/Presentation.h"

#include "engine/app/Config.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <algorithm>

// Each presentation subsystem joins once its header exists in the engine.
#if __has_include("engine/ui/UiSystem.h")
#include "engine/ui/UiSystem.h"
#define TARVELO_APP_HAS_UI 1
#endif
#if __has_include("engine/render/RenderSystem.h")
#include "engine/render/RenderSystem.h"
#define TARVELO_APP_HAS_RENDER 1
#endif
#if __has_include("engine/audio/AudioSystem.h")
#include "engine/audio/AudioSystem.h"
#define TARVELO_APP_HAS_AUDIO 1
#endif

namespace app {

namespace {

/// Window pixels to the 1080 x 1920 reference, letterboxed at a uniform scale.
[[maybe_unused]] engine::Vec2 letterbox(SDL_Window* window, engine::Vec2 p) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    const float scale = std::max(1e-6f, std::min(float(w) / 1080.f, float(h) / 1920.f));
    const float ox = (float(w) - 1080.f * scale) / 2, oy = (float(h) - 1920.f * scale) / 2;
    return {(p.x - ox) / scale, (p.y - oy) / scale};
}

} // namespace

Presentation addPresentation(engine::World& world, bool windowed) {
    Presentation p;
    auto* input = world.subsystem<engine::Input>();
#ifdef TARVELO_APP_HAS_UI
    world.addSubsystem(std::make_unique<engine::UiSystem>(world));
#endif
#ifdef TARVELO_APP_HAS_RENDER
    engine::RenderOptions options;
    options.mode = windowed ? engine::RenderMode::Window : engine::RenderMode::Offscreen;
    // Headless frames come from SDL's software renderer: the same pixels on every machine,
    // and no GL driver loaded for nothing.
    options.software = !windowed;
    const auto& config = engine::Config::of(world);
    options.fontPath = config.getString("FontPath", "");
    options.frameCache = config.getBool("FrameCache", true);
    if (!windowed) // keeps SDL from backing the software frame with a GL texture after all
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto& render = world.addSubsystem(std::make_unique<engine::RenderSystem>(world, options));
    p.window = windowed ? render.window() : nullptr;
    p.canScreenshot = render.mode() != engine::RenderMode::Recording;
    p.handleEvent = [&render](const SDL_Event& e) { return render.handleEvent(e); };
    if (input)
        input->setScreenMapping(
            [&render](engine::Vec2 px) { return render.windowToReference(px); });
#else
    if (windowed) {
        p.window = SDL_CreateWindow("Tarvelo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                    960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        p.ownsWindow = p.window != nullptr;
        if (input && p.window)
            input->setScreenMapping(
                [window = p.window](engine::Vec2 px) { return letterbox(window, px); });
    }
#endif
#ifdef TARVELO_APP_HAS_AUDIO
    world.addSubsystem(std::make_unique<engine::AudioSystem>(world));
#endif
    return p;
}

} // namespace app
