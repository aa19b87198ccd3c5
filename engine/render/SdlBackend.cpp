#include "engine/render/SdlBackend.h"

#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, uv) == offsetof(SDL_Vertex, tex_coord));

// In the browser the accelerated renderer draws through WebGL, where SDL checks the
// framebuffer at each switch of render target (glCheckFramebufferStatus), a call that waits
// for the GPU process. Measured there, the frame cache's one switch a frame costs more than
// drawing each changed frame whole, at rest and far more while planks fall.
#ifdef __EMSCRIPTEN__
constexpr bool kTargetSwitchWaits = true;
#else
constexpr bool kTargetSwitchWaits = false;
#endif

SdlBackend::SdlBackend(Log& log, const RenderOptions& options) : m_log(log) {
    bool offscreen = options.mode == RenderMode::Offscreen;
    if (offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (offscreen)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
        m_log.error(std::string("Render: SDL video failed to start: ") + SDL_GetError());
        return;
    }
    m_videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (offscreen && (!driver || std::string(driver) != "offscreen"))
        m_log.warning(std::string("Render: offscreen asked for, video driver is ") +
                      (driver ? driver : "none"));
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    m_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!m_window) {
        m_log.error(std::string("Render: cannot open a window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(m_window, 180, 320);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (!options.software) {
        if (offscreen)
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        Uint32 rf = SDL_RENDERER_ACCELERATED |
                    (options.vsync && !offscreen ? SDL_RENDERER_PRESENTVSYNC : 0);
        m_renderer = SDL_CreateRenderer(m_window, -1, rf);
        if (offscreen)
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        m_log.error(std::string("Render: no SDL renderer: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name)
        m_name = info.name;
    m_software = m_name == "software";
    m_textures = std::make_unique<TextureCache>(m_renderer);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_log.info("Render: " + std::string(driver ? driver : "?") + " video, " + m_name + " renderer");
}

SdlBackend::~SdlBackend() {
    // Every texture before the renderer that made it.
    dropFrame();
    m_textures.reset();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Rect SdlBackend::viewport() const {
    int w = 0, h = 0;
    if (m_renderer)
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
    float s = std::min(float(w) / Camera::kReferenceWidth, float(h) / Camera::kReferenceHeight);
    float vw = Camera::kReferenceWidth * s, vh = Camera::kReferenceHeight * s;
    return {std::floor((float(w) - vw) / 2), std::floor((float(h) - vh) / 2), vw, vh};
}

bool SdlBackend::drawQuad(SDL_Texture* tex, const SDL_Vertex* v, const int* i) {
    // Two triangles (a, b, c) and (a, c, d) whose corners make an axis-aligned rectangle
    // of one colour, with the texture mapped along the axes without a flip.
    if (i[0] != i[3] || i[2] != i[4])
        return false;
    const SDL_Vertex& a = v[i[0]];
    const SDL_Vertex& b = v[i[1]];
    const SDL_Vertex& c = v[i[2]];
    const SDL_Vertex& d = v[i[5]];
    auto same = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    auto sameColor = [](const SDL_Color& x, const SDL_Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    if (!sameColor(a.color, b.color) || !sameColor(a.color, c.color) ||
        !sameColor(a.color, d.color))
        return false;
    if (same(a.position.x, c.position.x) || same(a.position.y, c.position.y))
        return false; // a and c must be opposite corners
    float l = std::min(a.position.x, c.position.x), r = std::max(a.position.x, c.position.x);
    float t = std::min(a.position.y, c.position.y), btm = std::max(a.position.y, c.position.y);
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    for (const SDL_Vertex* p : {&a, &b, &c, &d}) {
        bool left = same(p->position.x, l), top = same(p->position.y, t);
        if ((!left && !same(p->position.x, r)) || (!top && !same(p->position.y, btm)))
            return false;
        (left ? u0 : u1) = p->tex_coord.x;
        (top ? v0 : v1) = p->tex_coord.y;
    }
    for (const SDL_Vertex* p : {&a, &b, &c, &d}) {
        bool left = same(p->position.x, l), top = same(p->position.y, t);
        if (!same(p->tex_coord.x, left ? u0 : u1) || !same(p->tex_coord.y, top ? v0 : v1))
            return false;
    }
    if (same(b.position.x, d.position.x) && same(b.position.y, d.position.y))
        return false; // both triangles on one side of the diagonal
    // Edges snapped to whole pixels, each rounded once, so neighbouring quads (a sliced
    // panel) meet without a seam.
    float L = std::round(l), T = std::round(t);
    SDL_FRect dst{L, T, std::round(r) - L, std::round(btm) - T};
    if (dst.w <= 0 || dst.h <= 0)
        return true;
    if (!tex) {
        // An opaque fill needs no blending, and the software renderer then just stores.
        bool opaque = a.color.a == 255;
        if (opaque)
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, a.color.r, a.color.g, a.color.b, a.color.a);
        SDL_RenderFillRectF(m_renderer, &dst);
        if (opaque)
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        return true;
    }
    if (u1 <= u0 || v1 <= v0)
        return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Rect src{int(std::lround(u0 * float(tw))), int(std::lround(v0 * float(th))),
                 std::max(1, int(std::lround((u1 - u0) * float(tw)))),
                 std::max(1, int(std::lround((v1 - v0) * float(th))))};
    SDL_SetTextureColorMod(tex, a.color.r, a.color.g, a.color.b);
    SDL_SetTextureAlphaMod(tex, a.color.a);
    SDL_RenderCopyF(m_renderer, tex, &src, &dst);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

SDL_Rect SdlBackend::dirtyArea(const DrawList& list, const Rect& dirty, const Rect& vp, float s,
                               uint32_t from) const {
    auto toPixels = [](float l, float t, float r, float b) {
        const int x = int(std::floor(l)), y = int(std::floor(t));
        return SDL_Rect{x, y, int(std::ceil(r)) - x, int(std::ceil(b)) - y};
    };
    constexpr float kMargin = 2; // rounding and cutting of edges to whole pixels
    SDL_Rect area =
        toPixels(vp.x + dirty.x * s - kMargin, vp.y + dirty.y * s - kMargin,
                 vp.x + dirty.right() * s + kMargin, vp.y + dirty.bottom() * s + kMargin);
    if (!m_software)
        return area; // a clip changes no pixel inside it there: no picture is copied in part
    const int* indices = list.indices().data();
    for (bool grown = true; grown;) {
        grown = false;
        for (auto& c : list.commands()) {
            if (!c.texture)
                continue;
            const SDL_Vertex* v = m_scratch.data() + c.firstVertex;
            for (uint32_t i = from > c.firstIndex ? from - c.firstIndex : 0; i + 3 <= c.indexCount;
                 i += 3) {
                const int* t = indices + c.firstIndex + i;
                const SDL_FPoint &a = v[t[0]].position, &b = v[t[1]].position,
                                 &d = v[t[2]].position;
                SDL_Rect box = toPixels(std::min({a.x, b.x, d.x}), std::min({a.y, b.y, d.y}),
                                        std::max({a.x, b.x, d.x}), std::max({a.y, b.y, d.y}));
                SDL_Rect both, merged;
                if (!SDL_IntersectRect(&area, &box, &both) || (both.w == box.w && both.h == box.h))
                    continue;
                SDL_UnionRect(&area, &box, &merged);
                area = merged;
                grown = true;
            }
        }
    }
    return area;
}

void SdlBackend::prepareVertices(const DrawList& list) {
    Rect vp = viewport();
    float s = vp.w / Camera::kReferenceWidth;
    auto& verts = list.vertices();
    m_scratch.resize(verts.size());
    // An accelerated renderer draws into a render target upside down, which turns its rule
    // for a horizontal edge on a row of pixel centres the other way: moved off the centres
    // by a little more than its sub-pixel step, such an edge covers the same rows in the
    // frame cache and in the window.
    auto row = [this](float y) {
        if (m_software)
            return y;
        const float f = y - std::floor(y);
        return std::fabs(f - 0.5f) <= 1.f / 256 ? y + 1.f / 64 : y;
    };
    for (size_t i = 0; i < verts.size(); ++i) {
        const DrawVertex& v = verts[i];
        m_scratch[i] = SDL_Vertex{{vp.x + v.position.x * s, row(vp.y + v.position.y * s)},
                                  {v.r, v.g, v.b, v.a},
                                  {v.uv.x, v.uv.y}};
    }
}

SDL_Rect SdlBackend::pixelsOf(const Rect& r) const {
    const Rect vp = viewport();
    const float s = vp.w / Camera::kReferenceWidth;
    Rect c = Rect{vp.x + r.x * s, vp.y + r.y * s, r.w * s, r.h * s}.intersect(vp);
    return {int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.w)), int(std::ceil(c.h))};
}

uint32_t SdlBackend::groupStart(const DrawList& list, uint32_t index) {
    for (auto& c : list.commands())
        if (index < c.firstIndex + c.indexCount)
            return index <= c.firstIndex ? c.firstIndex
                                         : c.firstIndex + (index - c.firstIndex) / 6 * 6;
    return uint32_t(list.indices().size());
}

void SdlBackend::draw(const DrawList& list, std::optional<std::vector<Rect>> dirty,
                      uint32_t firstChanged) {
    if (bindFrame() && !m_frame.holds())
        dirty.reset(); // a new cache holds nothing yet
    m_frame.setHolds(true);
    prepareVertices(list);
    const auto end = uint32_t(list.indices().size());
    if (!dirty) {
        m_base.setHolds(false);
        drawRange(list, nullptr, 0, end);
    } else {
        // Only the changed part, over the last frame: the letterbox bars are as they were.
        // With the cache, what lies below the first drawable that changed is copied from
        // the base layer instead of being drawn again.
        uint32_t from = 0;
        if (m_frame && bindBase(list, groupStart(list, firstChanged)))
            from = m_baseIndex;
        const Rect vp = viewport();
        const SDL_Rect full = pixelsOf({0, 0, Camera::kReferenceWidth, Camera::kReferenceHeight});
        std::vector<SDL_Rect> areas;
        for (const Rect& changed : *dirty) {
            SDL_Rect area = dirtyArea(list, changed, vp, vp.w / Camera::kReferenceWidth, from);
            if (SDL_IntersectRect(&area, &full, &area))
                areas.push_back(area);
        }
        joinOverlaps(areas);
        // Each area whole from the base up: where two meet, both draw the same pixels.
        for (const SDL_Rect& area : areas) {
            if (from > 0) {
                SDL_RenderSetClipRect(m_renderer, nullptr);
                SDL_RenderCopy(m_renderer, m_base.texture(), &area, &area);
            }
            drawRange(list, &area, from, end);
        }
    }
    if (++m_frames % 60 == 0)
        m_textures->dropDead();
}

void SdlBackend::joinOverlaps(std::vector<SDL_Rect>& areas) {
    // Areas grown over the same textured triangles overlap, often wholly: one pass over
    // their union costs no more pixels than one over each.
    auto size = [](const SDL_Rect& r) { return int64_t(r.w) * r.h; };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size() && !joined; ++i)
            for (size_t j = i + 1; j < areas.size() && !joined; ++j) {
                SDL_Rect both;
                SDL_UnionRect(&areas[i], &areas[j], &both);
                if (!SDL_HasIntersection(&areas[i], &areas[j]) ||
                    size(both) > size(areas[i]) + size(areas[j]))
                    continue;
                areas[i] = both;
                areas.erase(areas.begin() + std::ptrdiff_t(j));
                joined = true;
            }
    }
}

bool SdlBackend::bindBase(const DrawList& list, uint32_t from) {
    // The base is made again when something below it changed, and moved up to what
    // changes now once it has served a while below it.
    constexpr int kBaseUses = 30;
    if (m_base.holds() && m_baseIndex <= from && (m_baseIndex == from || ++m_baseUses < kBaseUses))
        return m_baseIndex > 0;
    m_base.setHolds(false);
    if (from == 0)
        return false;
    int w = 0, h = 0;
    SDL_QueryTexture(m_frame.texture(), nullptr, nullptr, &w, &h);
    if (!m_base.fit(m_renderer, m_window, w, h) || !bindTarget(Target::Base))
        return false;
    drawRange(list, nullptr, 0, from);
    bindTarget(Target::Frame);
    m_base.setHolds(true);
    m_baseIndex = from;
    m_baseUses = 0;
    return true;
}

void SdlBackend::drawRange(const DrawList& list, const SDL_Rect* area, uint32_t from, uint32_t to) {
    const Rect vp = viewport();
    SDL_Rect full = pixelsOf({0, 0, Camera::kReferenceWidth, Camera::kReferenceHeight});
    if (area)
        full = *area;
    SDL_RenderSetClipRect(m_renderer, area);
    if (from == 0) {
        // Opaque fills without blending: on the software renderer each full-screen pass
        // counts.
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
        auto byte = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
        SDL_SetRenderDrawColor(m_renderer, byte(list.background.r), byte(list.background.g),
                               byte(list.background.b), 255);
        // The letterbox bars continue the screen's own background (the sky), not black.
        if (!area && (vp.x > 0 || vp.y > 0 || vp.w < float(ow) || vp.h < float(oh)))
            SDL_RenderClear(m_renderer);
        SDL_FRect bg{vp.x, vp.y, vp.w, vp.h};
        SDL_RenderFillRectF(m_renderer, &bg);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    }
    const int* indices = list.indices().data();
    for (auto& c : list.commands()) {
        // The part of the command in [from, to), cut at whole groups of six indices (the
        // quads below), as a whole frame groups them.
        const uint32_t first = std::max(c.firstIndex, from) - c.firstIndex;
        const uint32_t last = std::min(c.firstIndex + c.indexCount, to);
        if (last <= c.firstIndex + first)
            continue;
        const uint32_t count = last - c.firstIndex;
        SDL_Rect clip = c.clip ? pixelsOf(*c.clip) : full;
        if (c.clip && area && !SDL_IntersectRect(&clip, &full, &clip))
            continue;
        if (clip.w <= 0 || clip.h <= 0)
            continue;
        SDL_RenderSetClipRect(m_renderer, &clip);
        SDL_Texture* tex = c.texture ? m_textures->get(c.texture) : nullptr;
        if (c.texture && !tex)
            continue;
        const SDL_Vertex* v = m_scratch.data() + c.firstVertex;
        const int* idx = indices + c.firstIndex;
        if (!m_software) {
            SDL_RenderGeometry(m_renderer, tex, v, int(c.vertexCount), idx + first,
                               int(count - first));
            continue;
        }
        // The software rasteriser fills triangles pixel by pixel but blits rectangles fast:
        // hand it every axis-aligned quad as a copy, the rest as geometry, in order.
        uint32_t runStart = first;
        auto flush = [&](uint32_t stop) {
            if (stop > runStart)
                SDL_RenderGeometry(m_renderer, tex, v, int(c.vertexCount), idx + runStart,
                                   int(stop - runStart));
        };
        for (uint32_t i = first; i + 6 <= c.indexCount && i < count; i += 6) {
            if (!drawQuad(tex, v, idx + i))
                continue;
            flush(i);
            runStart = i + 6;
        }
        flush(count);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

void SdlBackend::useFrameCache(bool on) {
    if (on && !SDL_RenderTargetSupported(m_renderer)) {
        m_log.info("Render: " + m_name + " keeps no render target: each frame is drawn whole");
        on = false;
    }
    if (on && kTargetSwitchWaits && !m_software) {
        m_log.info("Render: " + m_name +
                   " waits at each render-target switch: each frame is drawn whole");
        on = false;
    }
    m_frameWanted = on;
    if (!on)
        dropFrame();
}

bool SdlBackend::bindTarget(Target target) {
    SDL_Texture* texture = target == Target::Frame  ? m_frame.texture()
                           : target == Target::Base ? m_base.texture()
                                                    : nullptr;
    if (target != Target::Window && !texture)
        return false;
    return SDL_SetRenderTarget(m_renderer, texture) == 0;
}

void SdlBackend::dropFrame() {
    if (!m_frame && !m_base)
        return;
    bindTarget(Target::Window);
    m_frame.drop();
    m_base.drop();
}

void SdlBackend::targetsLost(bool devices) {
    m_log.warning(std::string("Render: the renderer lost its ") +
                  (devices ? "device" : "render targets") + "; drawing each frame to the window");
    if (devices)
        m_textures->clear(); // made again from their sprites when next drawn
    m_frameWanted = false;
    dropFrame();
}

bool SdlBackend::bindFrame() {
    if (!m_frameWanted)
        return false;
    bindTarget(Target::Window);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (!m_frame.fit(m_renderer, m_window, w, h)) {
        m_log.warning(std::string("Render: no frame cache: ") + SDL_GetError());
        m_frameWanted = false;
        dropFrame();
        return false;
    }
    if (!bindTarget(Target::Frame)) {
        m_log.warning(std::string("Render: cannot draw into the frame cache: ") + SDL_GetError());
        m_frameWanted = false;
        dropFrame();
        return false;
    }
    return true;
}

void SdlBackend::present() {
    if (m_frame) {
        bindTarget(Target::Window);
        SDL_RenderCopy(m_renderer, m_frame.texture(), nullptr, nullptr);
    }
    SDL_RenderPresent(m_renderer);
}

bool SdlBackend::readShown(std::vector<Uint8>& rgba, int& width, int& height) {
    const bool cached = m_frame.holds();
    if (!cached && !m_software)
        return false;
    if (cached)
        bindTarget(Target::Frame);
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    rgba.resize(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4);
    const bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                         width * 4) == 0;
    if (cached)
        bindTarget(Target::Window);
    return ok;
}

SDL_Surface* SdlBackend::readPixels() {
    Rect vp = viewport();
    SDL_Rect r{int(vp.x), int(vp.y), int(std::lround(vp.w)), int(std::lround(vp.h))};
    if (r.w <= 0 || r.h <= 0)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    if (SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

} // namespace engine
