/*
 * Turns the world into a draw list and passes it to the SDL back end when the frame cache finds a
 * difference. buildDrawList records the board first and the widgets over it; render then asks the
 * cache whether to skip the frame, submit the changed areas or submit the whole list. m_backend is
 * null when recording, so methods that need SDL test it first. m_forceDraw carries a request from
 * window events, cache switches and screenshots to the next render.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ChangeKey.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widget.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

RenderSystem::RenderSystem(World& world, RenderOptions options)
    : m_world(world), m_options(std::move(options)), m_mode(m_options.mode),
      m_fakeWidth(m_options.width), m_fakeHeight(m_options.height) {
    m_fonts = std::make_unique<Fonts>(world.log(), m_options.fontPath);
    if (m_mode != RenderMode::Recording) {
        m_backend = std::make_unique<SdlBackend>(world.log(), m_options);
        if (!m_backend->ok()) {
            // Dropping the failed back end leaves the same state as a requested recording mode, so
            // later code needs only the null test.
            m_backend.reset();
            m_mode = RenderMode::Recording;
            world.log().error("Render: drawing nothing, recording the draw list only");
        } else {
            setFrameCache(m_options.frameCache);
        }
    }
}

void RenderSystem::setFrameCache(bool on) {
    if (m_backend)
        m_backend->useFrameCache(on);
    m_forceDraw = true;
}

bool RenderSystem::frameCached() const {
    return m_backend && m_backend->frameCacheWanted();
}

bool RenderSystem::shownFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    return m_backend && m_backend->readShown(rgba, width, height);
}

// Defined here because the unique_ptr members need the complete Fonts and SdlBackend types, which
// the header only forward declares.
RenderSystem::~RenderSystem() = default;

std::string RenderSystem::rendererName() const {
    return m_backend ? m_backend->name() : "recording";
}

SDL_Window* RenderSystem::window() const {
    return m_backend ? m_backend->window() : nullptr;
}
SDL_Renderer* RenderSystem::sdlRenderer() const {
    return m_backend ? m_backend->renderer() : nullptr;
}

Vec2 RenderSystem::windowSize() const {
    if (m_backend) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_backend->renderer(), &w, &h);
        return {float(w), float(h)};
    }
    return {float(m_fakeWidth), float(m_fakeHeight)};
}

void RenderSystem::setWindowSize(int width, int height) {
    m_fakeWidth = std::max(1, width);
    m_fakeHeight = std::max(1, height);
}

Rect RenderSystem::viewport() const {
    if (m_backend)
        return m_backend->viewport();
    float w = float(m_fakeWidth), h = float(m_fakeHeight);
    // The smaller ratio fits both axes: with ratios 0.5 across and 0.6 down, s is 0.5, the width
    // is filled and the spare height is split into two bars. Flooring the corner keeps it on a
    // whole pixel. SdlBackend::viewport uses the same formula, so recording maps points alike.
    float s = std::min(w / Camera::kReferenceWidth, h / Camera::kReferenceHeight);
    float vw = Camera::kReferenceWidth * s, vh = Camera::kReferenceHeight * s;
    return {std::floor((w - vw) / 2), std::floor((h - vh) / 2), vw, vh};
}

Vec2 RenderSystem::windowToReference(Vec2 p) const {
    // Events come in window coordinates, which differ from output pixels on high-DPI
    // screens.
    float sx = 1, sy = 1;
    if (m_backend && m_backend->window()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_backend->window(), &ww, &wh);
        Vec2 out = windowSize();
        if (ww > 0 && wh > 0) {
            // With a window 400 units wide and an output of 800 pixels, sx is 2, so an event at x
            // 100 lies at pixel 200. If the game area spans the full width, that is a quarter of
            // the reference width. Points over the bars are not clamped and fall outside the
            // reference range.
            sx = out.x / float(ww);
            sy = out.y / float(wh);
        }
    }
    Rect vp = viewport();
    if (vp.w <= 0 || vp.h <= 0)
        return {};
    return {(p.x * sx - vp.x) / vp.w * Camera::kReferenceWidth,
            (p.y * sy - vp.y) / vp.h * Camera::kReferenceHeight};
}

bool RenderSystem::handleEvent(const SDL_Event& e) {
    // These events are handled before the window test below, since they concern the renderer and
    // carry no window ID to compare.
    if (m_backend && (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)) {
        m_backend->targetsLost(e.type == SDL_RENDER_DEVICE_RESET);
        m_forceDraw = true;
        return true;
    }
    if (e.type != SDL_WINDOWEVENT || !m_backend ||
        e.window.windowID != SDL_GetWindowID(m_backend->window()))
        return false;
    m_forceDraw = true;
    return true;
}

const DrawList& RenderSystem::buildDrawList() {
    m_list.clear();
    Camera* cam = Camera::main(m_world);
    m_list.background = cam ? cam->background : Color{0, 0, 0, 1};
    // The background must already be in m_list here, because frameKey reads it from there.
    m_cache.beginFrame(m_list, frameKey());
    const PixelGrid grid = pixelGrid();
    try {
        if (cam) {
            struct Item {
                BoardRenderer* renderer;
                float distance;
            };
            const CameraView view = cam->view();
            std::vector<Item> items;
            for (auto* s : m_world.findObjectsOfType<ShapeRenderer>())
                items.push_back({s, s->sortDistance(view)});
            for (auto* p : m_world.findObjectsOfType<ParticleSystem>())
                items.push_back({p, p->sortDistance(view)});
            // Farthest first, so nearer drawables cover those behind them. Equal distances keep
            // the order of collection, shapes before particles: distances 5, 9, 5 become 9, 5, 5
            // with the two fives in their first order.
            std::stable_sort(items.begin(), items.end(),
                             [](const Item& a, const Item& b) { return a.distance > b.distance; });
            BoardDrawContext ctx{m_list, *cam, view, m_masks, grid.scale, m_options.maxMaskTexels};
            for (auto& it : items) {
                m_cache.beginDrawable(m_list);
                it.renderer->drawBoard(ctx);
            }
        }
        UiDrawContext ui{m_list, m_fonts->available() ? m_fonts.get() : nullptr, std::nullopt,
                         grid};
        for (auto& e : collectWidgets(m_world)) {
            m_cache.beginDrawable(m_list);
            // Set anew for each widget, so that one widget's clip does not carry over to the next.
            ui.clip = e.clip;
            e.widget->draw(ui);
        }
    } catch (const std::exception& e) {
        // An exception ends recording for this frame, but what was recorded before it stays in the
        // list and is still returned.
        m_world.reportException("RenderSystem.render", e.what());
    }
    m_masks.endFrame();
    ++m_framesBuilt;
    return m_list;
}

PixelGrid RenderSystem::pixelGrid() const {
    Rect vp = viewport();
    // The width alone gives the scale, as viewport sizes both axes by one factor.
    return {vp.w / Camera::kReferenceWidth, {vp.x, vp.y}, m_backend && m_backend->software()};
}

uint64_t RenderSystem::frameKey() const {
    ChangeKey key;
    key.add(viewport());
    key.add(m_list.background);
    return key.value();
}

void RenderSystem::render() {
    buildDrawList();
    // m_forceDraw is cleared only past the skip below, so a pending request survives until a frame
    // is submitted. The drawn counters also advance when recording, where submit returns at once.
    const FrameCache::Change change = m_cache.endFrame(m_list, m_forceDraw);
    if (change.kind == FrameCache::Change::Kind::None) {
        m_lastDrawn = false;
        ++m_framesSkipped;
        return;
    }
    m_forceDraw = false;
    m_lastDrawn = true;
    ++m_framesDrawn;
    if (change.kind == FrameCache::Change::Kind::Areas)
        submit(change.areas, change.firstChanged);
    else
        submit();
}

void RenderSystem::submit(const std::optional<std::vector<Rect>>& dirty, uint32_t firstChanged) {
    if (!m_backend)
        return;
    // Changed areas are enough only if the back end still holds the last frame; otherwise the rest
    // of the picture would be undefined, so the whole list is drawn.
    const bool over = dirty && m_backend->keepsFrame();
    m_framesPartial += over;
    m_backend->draw(m_list, over ? dirty : std::nullopt, firstChanged);
    m_backend->present();
}

bool RenderSystem::screenshot(const std::string& path) {
    if (!m_backend) {
        m_world.log().error("Render: no screenshot without a renderer (recording mode)");
        return false;
    }
    // The back buffer is undefined after present: draw the frame again and read it first.
    buildDrawList();
    m_backend->draw(m_list);
    SDL_Surface* s = m_backend->readPixels();
    m_backend->present();
    // This frame went past m_cache.endFrame, so the cache has not compared it with what the window
    // now shows; the next render must submit.
    m_forceDraw = true;
    if (!s) {
        m_world.log().error(std::string("Render: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    std::string error;
    bool ok = savePngFile(s, path, error);
    SDL_FreeSurface(s);
    if (!ok)
        m_world.log().error("Render: cannot write screenshot \"" + path + "\": " + error);
    else
        m_world.log().info("Render: screenshot \"" + path + "\"");
    return ok;
}

} // namespace engine
