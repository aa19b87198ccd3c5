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

RenderSystem::Backend::Backend(Log& l, const RenderOptions& options) : log(l) {
    bool offscreen = options.mode == RenderMode::Offscreen;
    if (offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (offscreen)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
        log.error(std::string("Render: SDL video failed to start: ") + SDL_GetError());
        return;
    }
    videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (offscreen && (!driver || std::string(driver) != "offscreen"))
        log.warning(std::string("Render: offscreen asked for, video driver is ") +
                    (driver ? driver : "none"));
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, options.width), std::max(1, options.height), flags);
    if (!window) {
        log.error(std::string("Render: cannot open a window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (!options.software) {
        if (offscreen)
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        Uint32 rf = SDL_RENDERER_ACCELERATED |
                    (options.vsync && !offscreen ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer = SDL_CreateRenderer(window, -1, rf);
        if (offscreen)
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log.error(std::string("Render: no SDL renderer: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name)
        name = info.name;
    software = name == "software";
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    log.info("Render: " + std::string(driver ? driver : "?") + " video, " + name + " renderer");
}

RenderSystem::Backend::~Backend() {
    dropFrame();
    for (auto& [key, t] : textures)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Rect RenderSystem::Backend::viewport() const {
    int w = 0, h = 0;
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &w, &h);
    float s = std::min(float(w) / Camera::kReferenceWidth, float(h) / Camera::kReferenceHeight);
    float vw = Camera::kReferenceWidth * s, vh = Camera::kReferenceHeight * s;
    return {std::floor((float(w) - vw) / 2), std::floor((float(h) - vh) / 2), vw, vh};
}

SDL_Texture* RenderSystem::Backend::texture(const std::shared_ptr<const Sprite>& sprite) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->rgba.size() < size_t(sprite->width) * size_t(sprite->height) * 4)
        return nullptr;
    auto it = textures.find(sprite.get());
    if (it != textures.end() && it->second.sprite.lock() != sprite) {
        // Same address, new sprite: the old one died.
        SDL_DestroyTexture(it->second.texture);
        textures.erase(it);
        it = textures.end();
    }
    if (it == textures.end()) {
        CachedTexture t;
        t.sprite = sprite;
        it = textures.emplace(sprite.get(), t).first;
        it->second.revision = sprite->revision + 1; // forces the upload below
    }
    CachedTexture& t = it->second;
    if (t.texture && (t.width != sprite->width || t.height != sprite->height)) {
        SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
    }
    if (!t.texture) {
        t.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      sprite->width, sprite->height);
        if (!t.texture)
            return nullptr;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        t.width = sprite->width;
        t.height = sprite->height;
        t.revision = sprite->revision + 1;
    }
    if (t.revision != sprite->revision) {
        SDL_UpdateTexture(t.texture, nullptr, sprite->rgba.data(), sprite->width * 4);
        t.revision = sprite->revision;
    }
    return t.texture;
}

void RenderSystem::Backend::dropDeadTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool RenderSystem::Backend::drawQuad(SDL_Texture* tex, const SDL_Vertex* v, const int* i) {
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
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, a.color.r, a.color.g, a.color.b, a.color.a);
        SDL_RenderFillRectF(renderer, &dst);
        if (opaque)
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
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
    SDL_RenderCopyF(renderer, tex, &src, &dst);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

SDL_Rect RenderSystem::Backend::dirtyArea(const DrawList& list, const Rect& dirty, const Rect& vp,
                                          float s, uint32_t from) const {
    auto toPixels = [](float l, float t, float r, float b) {
        const int x = int(std::floor(l)), y = int(std::floor(t));
        return SDL_Rect{x, y, int(std::ceil(r)) - x, int(std::ceil(b)) - y};
    };
    constexpr float kMargin = 2; // rounding and cutting of edges to whole pixels
    SDL_Rect area =
        toPixels(vp.x + dirty.x * s - kMargin, vp.y + dirty.y * s - kMargin,
                 vp.x + dirty.right() * s + kMargin, vp.y + dirty.bottom() * s + kMargin);
    if (!software)
        return area; // a clip changes no pixel inside it there: no picture is copied in part
    const int* indices = list.indices().data();
    for (bool grown = true; grown;) {
        grown = false;
        for (auto& c : list.commands()) {
            if (!c.texture)
                continue;
            const SDL_Vertex* v = scratch.data() + c.firstVertex;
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

void RenderSystem::Backend::prepareVertices(const DrawList& list) {
    Rect vp = viewport();
    float s = vp.w / Camera::kReferenceWidth;
    auto& verts = list.vertices();
    scratch.resize(verts.size());
    // An accelerated renderer draws into a render target upside down, which turns its rule
    // for a horizontal edge on a row of pixel centres the other way: moved off the centres
    // by a little more than its sub-pixel step, such an edge covers the same rows in the
    // frame cache and in the window.
    auto row = [this](float y) {
        if (software)
            return y;
        const float f = y - std::floor(y);
        return std::fabs(f - 0.5f) <= 1.f / 256 ? y + 1.f / 64 : y;
    };
    for (size_t i = 0; i < verts.size(); ++i) {
        const DrawVertex& v = verts[i];
        scratch[i] = SDL_Vertex{{vp.x + v.position.x * s, row(vp.y + v.position.y * s)},
                                {v.r, v.g, v.b, v.a},
                                {v.uv.x, v.uv.y}};
    }
}

SDL_Rect RenderSystem::Backend::pixelsOf(const Rect& r) const {
    const Rect vp = viewport();
    const float s = vp.w / Camera::kReferenceWidth;
    Rect c = Rect{vp.x + r.x * s, vp.y + r.y * s, r.w * s, r.h * s}.intersect(vp);
    return {int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.w)), int(std::ceil(c.h))};
}

uint32_t RenderSystem::Backend::groupStart(const DrawList& list, uint32_t index) {
    for (auto& c : list.commands())
        if (index < c.firstIndex + c.indexCount)
            return index <= c.firstIndex ? c.firstIndex
                                         : c.firstIndex + (index - c.firstIndex) / 6 * 6;
    return uint32_t(list.indices().size());
}

void RenderSystem::Backend::draw(const DrawList& list, std::optional<std::vector<Rect>> dirty,
                                 uint32_t firstChanged) {
    if (bindFrame() && !frameValid)
        dirty.reset(); // a new cache holds nothing yet
    if (frame)
        frameValid = true;
    prepareVertices(list);
    const auto end = uint32_t(list.indices().size());
    if (!dirty) {
        baseValid = false;
        drawRange(list, nullptr, 0, end);
    } else {
        // Only the changed part, over the last frame: the letterbox bars are as they were.
        // With the cache, what lies below the first drawable that changed is copied from
        // the base layer instead of being drawn again.
        uint32_t from = 0;
        if (frame && bindBase(list, groupStart(list, firstChanged)))
            from = baseIndex;
        const Rect vp = viewport();
        const SDL_Rect full = pixelsOf({0, 0, Camera::kReferenceWidth, Camera::kReferenceHeight});
        // Each area whole from the base up: where two meet, both draw the same pixels.
        for (const Rect& changed : *dirty) {
            SDL_Rect area = dirtyArea(list, changed, vp, vp.w / Camera::kReferenceWidth, from);
            if (!SDL_IntersectRect(&area, &full, &area))
                continue;
            if (from > 0) {
                SDL_RenderSetClipRect(renderer, nullptr);
                SDL_RenderCopy(renderer, base, &area, &area);
            }
            drawRange(list, &area, from, end);
        }
    }
    if (++frames % 60 == 0)
        dropDeadTextures();
}

bool RenderSystem::Backend::bindBase(const DrawList& list, uint32_t from) {
    // The base is made again when something below it changed, and moved up to what
    // changes now once it has served a while below it.
    constexpr int kBaseUses = 30;
    if (baseValid && baseIndex <= from && (baseIndex == from || ++baseUses < kBaseUses))
        return baseIndex > 0;
    baseValid = false;
    if (from == 0)
        return false;
    if (base && (baseWidth != frameWidth || baseHeight != frameHeight)) {
        SDL_DestroyTexture(base);
        base = nullptr;
    }
    if (!base) {
        base = SDL_CreateTexture(renderer, SDL_GetWindowPixelFormat(window),
                                 SDL_TEXTUREACCESS_TARGET, frameWidth, frameHeight);
        if (!base)
            return false;
        SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(base, SDL_ScaleModeNearest);
        baseWidth = frameWidth, baseHeight = frameHeight;
    }
    if (SDL_SetRenderTarget(renderer, base) != 0)
        return false;
    drawRange(list, nullptr, 0, from);
    SDL_SetRenderTarget(renderer, frame);
    baseValid = true;
    baseIndex = from;
    baseUses = 0;
    return true;
}

void RenderSystem::Backend::drawRange(const DrawList& list, const SDL_Rect* area, uint32_t from,
                                      uint32_t to) {
    const Rect vp = viewport();
    SDL_Rect full = pixelsOf({0, 0, Camera::kReferenceWidth, Camera::kReferenceHeight});
    if (area)
        full = *area;
    SDL_RenderSetClipRect(renderer, area);
    if (from == 0) {
        // Opaque fills without blending: on the software renderer each full-screen pass
        // counts.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        auto byte = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
        SDL_SetRenderDrawColor(renderer, byte(list.background.r), byte(list.background.g),
                               byte(list.background.b), 255);
        // The letterbox bars continue the screen's own background (the sky), not black.
        if (!area && (vp.x > 0 || vp.y > 0 || vp.w < float(ow) || vp.h < float(oh)))
            SDL_RenderClear(renderer);
        SDL_FRect bg{vp.x, vp.y, vp.w, vp.h};
        SDL_RenderFillRectF(renderer, &bg);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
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
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_Texture* tex = c.texture ? texture(c.texture) : nullptr;
        if (c.texture && !tex)
            continue;
        const SDL_Vertex* v = scratch.data() + c.firstVertex;
        const int* idx = indices + c.firstIndex;
        if (!software) {
            SDL_RenderGeometry(renderer, tex, v, int(c.vertexCount), idx + first,
                               int(count - first));
            continue;
        }
        // The software rasteriser fills triangles pixel by pixel but blits rectangles fast:
        // hand it every axis-aligned quad as a copy, the rest as geometry, in order.
        uint32_t runStart = first;
        auto flush = [&](uint32_t stop) {
            if (stop > runStart)
                SDL_RenderGeometry(renderer, tex, v, int(c.vertexCount), idx + runStart,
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
    SDL_RenderSetClipRect(renderer, nullptr);
}

void RenderSystem::Backend::useFrameCache(bool on) {
    if (on && !SDL_RenderTargetSupported(renderer)) {
        log.info("Render: " + name + " keeps no render target: each frame is drawn whole");
        on = false;
    }
    if (on && kTargetSwitchWaits && !software) {
        log.info("Render: " + name +
                 " waits at each render-target switch: each frame is drawn whole");
        on = false;
    }
    frameWanted = on;
    if (!on)
        dropFrame();
}

void RenderSystem::Backend::dropFrame() {
    if (!frame)
        return;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(frame);
    frame = nullptr;
    frameValid = false;
    if (base)
        SDL_DestroyTexture(base);
    base = nullptr;
    baseValid = false;
}

void RenderSystem::Backend::targetsLost(bool devices) {
    log.warning(std::string("Render: the renderer lost its ") +
                (devices ? "device" : "render targets") + "; drawing each frame to the window");
    if (devices) {
        // Every texture died with the device: made again from their sprites when next drawn.
        for (auto& [key, t] : textures)
            if (t.texture)
                SDL_DestroyTexture(t.texture);
        textures.clear();
    }
    frameWanted = false;
    dropFrame();
}

bool RenderSystem::Backend::bindFrame() {
    if (!frameWanted)
        return false;
    SDL_SetRenderTarget(renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (frame && (w != frameWidth || h != frameHeight))
        dropFrame();
    if (!frame && w > 0 && h > 0) {
        // The window's own format, so drawing into the cache blends as drawing into the
        // window would, and the copy at present changes no pixel.
        frame = SDL_CreateTexture(renderer, SDL_GetWindowPixelFormat(window),
                                  SDL_TEXTUREACCESS_TARGET, w, h);
        if (!frame) {
            log.warning(std::string("Render: no frame cache: ") + SDL_GetError());
            frameWanted = false;
            return false;
        }
        SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
        frameWidth = w, frameHeight = h;
        frameValid = false;
    }
    if (!frame || SDL_SetRenderTarget(renderer, frame) != 0) {
        log.warning(std::string("Render: cannot draw into the frame cache: ") + SDL_GetError());
        frameWanted = false;
        dropFrame();
        return false;
    }
    return true;
}

void RenderSystem::Backend::present() {
    if (frame) {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
}

bool RenderSystem::Backend::readShown(std::vector<Uint8>& rgba, int& width, int& height) {
    const bool cached = frame && frameValid;
    if (!cached && !software)
        return false;
    if (cached)
        SDL_SetRenderTarget(renderer, frame);
    SDL_GetRendererOutputSize(renderer, &width, &height);
    rgba.resize(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4);
    const bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                         width * 4) == 0;
    if (cached)
        SDL_SetRenderTarget(renderer, nullptr);
    return ok;
}

SDL_Surface* RenderSystem::Backend::readPixels() {
    Rect vp = viewport();
    SDL_Rect r{int(vp.x), int(vp.y), int(std::lround(vp.w)), int(std::lround(vp.h))};
    if (r.w <= 0 || r.h <= 0)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

} // namespace engine
