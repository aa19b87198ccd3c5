#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ChangeKey.h"
#include "engine/render/DirtyAreas.h"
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
        m_backend = std::make_unique<Backend>(world.log(), m_options);
        if (!m_backend->ok()) {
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
    return m_backend && m_backend->frameWanted;
}

bool RenderSystem::shownFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    return m_backend && m_backend->readShown(rgba, width, height);
}

RenderSystem::~RenderSystem() = default;

std::string RenderSystem::rendererName() const {
    return m_backend ? m_backend->name : "recording";
}

SDL_Window* RenderSystem::window() const {
    return m_backend ? m_backend->window : nullptr;
}
SDL_Renderer* RenderSystem::sdlRenderer() const {
    return m_backend ? m_backend->renderer : nullptr;
}

Vec2 RenderSystem::windowSize() const {
    if (m_backend) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_backend->renderer, &w, &h);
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
    float s = std::min(w / Camera::kReferenceWidth, h / Camera::kReferenceHeight);
    float vw = Camera::kReferenceWidth * s, vh = Camera::kReferenceHeight * s;
    return {std::floor((w - vw) / 2), std::floor((h - vh) / 2), vw, vh};
}

Vec2 RenderSystem::windowToReference(Vec2 p) const {
    // Events come in window coordinates, which differ from output pixels on high-DPI
    // screens.
    float sx = 1, sy = 1;
    if (m_backend && m_backend->window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_backend->window, &ww, &wh);
        Vec2 out = windowSize();
        if (ww > 0 && wh > 0) {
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
    if (m_backend && (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)) {
        m_backend->targetsLost(e.type == SDL_RENDER_DEVICE_RESET);
        m_forceDraw = true;
        return true;
    }
    if (e.type != SDL_WINDOWEVENT || !m_backend ||
        e.window.windowID != SDL_GetWindowID(m_backend->window))
        return false;
    m_forceDraw = true;
    return true;
}

const DrawList& RenderSystem::buildDrawList() {
    m_list.clear();
    m_drawnBoard.clear();
    m_drawnWidgets.clear();
    m_drawnCanvases.clear();
    m_drawnBounds.clear();
    m_drawnLooks.clear();
    m_drawnFirstIndex.clear();
    Camera* cam = Camera::main(m_world);
    m_drawnCamera = cam;
    m_list.background = cam ? cam->background : Color{0, 0, 0, 1};
    const PixelGrid grid = pixelGrid();
    try {
        if (cam) {
            struct Item {
                BoardRenderer* renderer;
                float distance;
            };
            std::vector<Item> items;
            for (auto* s : m_world.findObjectsOfType<ShapeRenderer>())
                items.push_back({s, s->sortDistance(*cam)});
            for (auto* p : m_world.findObjectsOfType<ParticleSystem>())
                items.push_back({p, p->sortDistance(*cam)});
            std::stable_sort(items.begin(), items.end(),
                             [](const Item& a, const Item& b) { return a.distance > b.distance; });
            BoardDrawContext ctx{m_list, *cam, m_masks, grid.scale, m_options.maxMaskTexels};
            for (auto& it : items) {
                m_drawnBoard.push_back(it.renderer);
                const size_t first = m_list.vertices().size();
                const size_t firstIndex = m_list.indices().size();
                it.renderer->drawBoard(ctx);
                m_drawnBounds.push_back(boundsFrom(first));
                m_drawnLooks.push_back(lookFrom(first, firstIndex));
                m_drawnFirstIndex.push_back(uint32_t(firstIndex));
            }
        }
        UiDrawContext ui{m_list, m_fonts->available() ? m_fonts.get() : nullptr, std::nullopt,
                         grid};
        for (auto& e : collectWidgets(m_world, &m_drawnCanvases)) {
            m_drawnWidgets.push_back(e.widget);
            ui.clip = e.clip;
            const size_t first = m_list.vertices().size();
            const size_t firstIndex = m_list.indices().size();
            e.widget->draw(ui);
            m_drawnBounds.push_back(boundsFrom(first));
            m_drawnLooks.push_back(lookFrom(first, firstIndex));
            m_drawnFirstIndex.push_back(uint32_t(firstIndex));
        }
    } catch (const std::exception& e) {
        m_world.reportException("RenderSystem.render", e.what());
    }
    m_masks.endFrame();
    m_builtChanges = m_world.changeCount();
    m_builtFrameKey = frameKey();
    m_drawnKeys.clear();
    for (size_t i = 0; i < drawableCount(); ++i)
        m_drawnKeys.push_back(drawableKey(i));
    // A throwing drawable left its entries out.
    m_drawnBounds.resize(m_drawnKeys.size());
    m_drawnLooks.resize(m_drawnKeys.size());
    m_drawnFirstIndex.resize(m_drawnKeys.size());
    m_built = true;
    ++m_framesBuilt;
    return m_list;
}

PixelGrid RenderSystem::pixelGrid() const {
    Rect vp = viewport();
    return {vp.w / Camera::kReferenceWidth, {vp.x, vp.y}, m_backend && m_backend->software};
}

Rect RenderSystem::boundsFrom(size_t firstVertex) const {
    const auto& v = m_list.vertices();
    if (firstVertex >= v.size())
        return {};
    float l = v[firstVertex].position.x, r = l, t = v[firstVertex].position.y, b = t;
    for (size_t i = firstVertex + 1; i < v.size(); ++i) {
        l = std::min(l, v[i].position.x), r = std::max(r, v[i].position.x);
        t = std::min(t, v[i].position.y), b = std::max(b, v[i].position.y);
    }
    return {l, t, r - l, b - t};
}

uint64_t RenderSystem::lookFrom(size_t firstVertex, size_t firstIndex) const {
    ChangeKey key;
    const auto& v = m_list.vertices();
    const auto& indices = m_list.indices();
    key.addBytes(v.data() + firstVertex, (v.size() - firstVertex) * sizeof(DrawVertex));
    const auto& commands = m_list.commands();
    size_t c = commands.size();
    while (c > 0 && commands[c - 1].firstIndex + commands[c - 1].indexCount > firstIndex)
        --c;
    for (; c < commands.size(); ++c) {
        const DrawCommand& command = commands[c];
        key.add(command.texture.get());
        key.add(uint64_t(command.texture ? command.texture->revision : 0));
        key.add(command.clip.value_or(Rect{-1, -1, -1, -1}));
        // Indices count from the command's first vertex, which may be an earlier drawable's.
        const int shift = int(command.firstVertex) - int(firstVertex);
        for (size_t i = std::max<size_t>(command.firstIndex, firstIndex);
             i < command.firstIndex + command.indexCount; ++i)
            key.add(indices[i] + shift);
    }
    return key.value();
}

uint64_t RenderSystem::frameKey() const {
    ChangeKey key(pixelGrid());
    key.add(viewport());
    key.add(m_drawnCamera);
    if (m_drawnCamera) {
        key.add(m_drawnCamera->background);
        key.add(m_drawnCamera->fieldOfView);
        key.add(m_drawnCamera->nearClip);
        key.add(m_drawnCamera->farClip);
    }
    for (auto* c : m_drawnCanvases)
        key.add(c->sortingOrder);
    return key.value();
}

size_t RenderSystem::drawableCount() const {
    return m_drawnBoard.size() + m_drawnWidgets.size();
}

uint64_t RenderSystem::drawableKey(size_t i) const {
    ChangeKey key(pixelGrid());
    if (i < m_drawnBoard.size())
        m_drawnBoard[i]->addChangeKey(key);
    else
        m_drawnWidgets[i - m_drawnBoard.size()]->addChangeKey(key);
    return key.value();
}

bool RenderSystem::sameDrawables() const {
    // The pointers are only followed while the change count shows that nothing was made,
    // removed, moved, enabled or disabled since they were collected.
    return m_built && m_world.changeCount() == m_builtChanges && frameKey() == m_builtFrameKey;
}

bool RenderSystem::sameAsBuilt() const {
    if (!sameDrawables())
        return false;
    for (size_t i = 0; i < m_drawnKeys.size(); ++i)
        if (drawableKey(i) != m_drawnKeys[i])
            return false;
    return true;
}

void RenderSystem::render() {
    if (!m_forceDraw && sameAsBuilt()) {
        m_lastDrawn = false;
        ++m_framesSkipped;
        return;
    }
    // Drawables in the same order, some of them moved or with new looks: only where those
    // were and are now needs drawing again, over what the window still shows.
    const bool partial = !m_forceDraw && m_built;
    const uint64_t oldFrameKey = m_builtFrameKey;
    const std::vector<uint64_t> oldLooks = partial ? m_drawnLooks : std::vector<uint64_t>{};
    const std::vector<Rect> oldBounds = partial ? m_drawnBounds : std::vector<Rect>{};
    buildDrawList();
    uint64_t fp = m_list.fingerprint();
    Rect vp = viewport();
    fp ^= uint64_t(vp.w * 7919.f) * 31 + uint64_t(vp.h);
    if (!m_forceDraw && fp == m_lastFingerprint) {
        m_lastDrawn = false;
        ++m_framesSkipped;
        return;
    }
    m_forceDraw = false;
    m_lastFingerprint = fp;
    // The fingerprint knows textures by address: holding the drawn frame's sprites keeps
    // a new sprite from taking a dead one's address and passing for it.
    m_drawnTextures.clear();
    for (auto& c : m_list.commands())
        if (c.texture && (m_drawnTextures.empty() || m_drawnTextures.back() != c.texture))
            m_drawnTextures.push_back(c.texture);
    m_lastDrawn = true;
    ++m_framesDrawn;
    std::optional<std::vector<Rect>> dirty;
    uint32_t firstChanged = 0;
    if (partial && oldFrameKey == m_builtFrameKey && oldLooks.size() == m_drawnLooks.size())
        dirty = changedAreas(oldLooks, oldBounds, firstChanged);
    submit(dirty, firstChanged);
}

std::optional<std::vector<Rect>> RenderSystem::changedAreas(const std::vector<uint64_t>& oldLooks,
                                                            const std::vector<Rect>& oldBounds,
                                                            uint32_t& firstChanged) const {
    // A pass over the draw list costs about as much as drawing this many reference pixels
    // more (a tenth of a screen width squared), and more passes than this stop paying.
    constexpr float kPassCost = 108.f * 108.f;
    constexpr size_t kMostAreas = 4;
    std::vector<Rect> areas;
    bool changed = false;
    for (size_t i = 0; i < oldLooks.size(); ++i)
        if (oldLooks[i] != m_drawnLooks[i]) {
            if (!changed)
                firstChanged = m_drawnFirstIndex[i];
            changed = true;
            areas.push_back(oldBounds[i]);
            areas.push_back(m_drawnBounds[i]);
        }
    if (!changed)
        return std::nullopt; // something else differs: draw it all
    return mergeAreas(std::move(areas), kPassCost, kMostAreas);
}

void RenderSystem::submit(const std::optional<std::vector<Rect>>& dirty, uint32_t firstChanged) {
    if (!m_backend)
        return;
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
