/*
 * Measures which banners are on screen, shifts widgets clear of their strips, then picks the board
 * camera's field of view and view centre for the area that is left. A change of banners goes from
 * Update() to apply(), which moves the recorded objects first and frames the board afterwards,
 * since boardArea() reads widget rectangles that the move may have changed. Framing works with
 * offsets divided by distance: a focal length in pixels multiplies them, so fitting the board
 * becomes a division of area size by span. The first apply() runs setUp(), whichever caller it
 * comes from.
 */
#include "screens/ScreenLayout.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kHalfHeight = engine::Camera::kReferenceHeight / 2;

// Pixels per unit of offset-over-distance for a vertical field of view, and back.
float focal(float fieldOfView) {
    // A 90 degree field of view gives tan(45°) = 1, so the focal length equals kHalfHeight; a
    // narrower view gives a longer one and a larger picture.
    return kHalfHeight / std::tan(fieldOfView * 0.5f * engine::kDeg2Rad);
}
float fieldOfViewFor(float focalLength) {
    return 2 * std::atan(kHalfHeight / focalLength) * engine::kRad2Deg;
}

// The point of `range` nearest to `wanted`; the middle of it when it is empty.
float clampInto(float wanted, float low, float high) {
    return low <= high ? std::clamp(wanted, low, high) : (low + high) / 2;
}

} // namespace

void ScreenLayout::Start() {
    m_seen = ShownBanners::now(world());
    apply(m_seen);
}

void ScreenLayout::Update() {
    ShownBanners now = ShownBanners::now(world());
    // Compared with m_seen rather than m_applied, so a layout that a tool requested through
    // apply() stays until the real banners change.
    if (now == m_seen)
        return;
    m_seen = now;
    apply(now);
}

void ScreenLayout::setUp() {
    m_started = true;
    // Must run before the lists are recorded below, or the objects it adds to them would not be
    // moved.
    if (prepare)
        prepare(*this);
    auto record = [](const std::vector<engine::Ref<engine::GameObject>>& from,
                     std::vector<Moved>& to) {
        // The untouched positions are kept as bases, so repeated layouts offset from the same
        // place instead of adding up.
        for (const auto& ref : from)
            if (auto* g = ref.getOrNull())
                to.push_back({ref, g->transform().localPosition()});
    };
    record(belowTop, m_top);
    record(aboveSmart, m_smart);
    if (pieces)
        m_pieces = pieces();
    m_board = m_pieces;
    if (scenery)
        for (const BoardPiece& p : scenery())
            m_board.push_back(p);
    // Read before frameBoard() first overwrites the camera's field of view; later it would no
    // longer be the scene's own framing.
    if (auto* cam = camera.getOrNull(); cam && defaultFieldOfView <= 0)
        defaultFieldOfView = cam->fieldOfView;
}

void ScreenLayout::apply(ShownBanners banners) {
    if (!m_started)
        setUp();
    // Set before frameBoard(), because boardArea() decides from it which strips count.
    m_applied = banners;
    auto* top = topStrip.getOrNull();
    auto* smart = smartStrip.getOrNull();
    const float down = banners.top && top ? top->screenRect().bottom() : 0;
    // Screen y grows downward, so the smart strip's depth is the distance from its upper edge to
    // the bottom of the screen.
    const float up =
        banners.smart && smart ? engine::Camera::kReferenceHeight - smart->screenRect().y : 0;
    for (auto& m : m_top)
        if (auto* g = m.object.getOrNull())
            g->transform().setLocalPosition(m.base + engine::Vec3{0, down, 0});
    for (auto& m : m_smart)
        if (auto* g = m.object.getOrNull())
            g->transform().setLocalPosition(m.base - engine::Vec3{0, up, 0});
    frameBoard();
    if (laidOut)
        laidOut();
}

engine::Rect ScreenLayout::boardArea() const {
    float top = 0, bottom = engine::Camera::kReferenceHeight;
    if (auto* band = hudBand.getOrNull())
        top = band->screenRect().bottom();
    if (auto* row = toolRow.getOrNull())
        bottom = row->screenRect().y;
    for (const auto& ref : belowBoard)
        if (auto* w = ref.getOrNull())
            bottom = std::min(bottom, w->screenRect().y);
    if (m_applied.top)
        if (auto* s = topStrip.getOrNull())
            top = std::max(top, s->screenRect().bottom());
    if (m_applied.smart)
        if (auto* s = smartStrip.getOrNull())
            bottom = std::min(bottom, s->screenRect().y);
    // With a margin of 30, a top of 200 and a bottom of 1500, the area starts at y 230 and is 1240
    // high.
    return {margin, top + margin, engine::Camera::kReferenceWidth - 2 * margin,
            bottom - top - 2 * margin};
}

ScreenLayout::Extent ScreenLayout::extentOf(const std::vector<BoardPiece>& list) const {
    // Each piece as offsets over distance from the camera, which the field of view scales
    // into pixels and the view centre places.
    const engine::Vec3 eye = camera->transform().position();
    constexpr float inf = std::numeric_limits<float>::infinity();
    Extent e{inf, -inf, inf, -inf};
    for (const BoardPiece& p : list) {
        // The camera looks along +z, so a piece with d at or below zero is not in front of it and
        // is left out. If that drops every piece, the infinite start values remain and empty() is
        // true.
        const float d = p.centre.z - eye.z;
        if (d <= 0)
            continue;
        e.left = std::min(e.left, (p.centre.x - p.half.x - eye.x) / d);
        e.right = std::max(e.right, (p.centre.x + p.half.x - eye.x) / d);
        e.low = std::min(e.low, (p.centre.y - p.half.y - eye.y) / d);
        e.high = std::max(e.high, (p.centre.y + p.half.y - eye.y) / d);
    }
    return e;
}

float ScreenLayout::fit(const Extent& e, const engine::Rect& area) {
    // A span without width or height sets no limit in that direction; with neither, the result is
    // infinite and the caller's zoom limit decides.
    float f = std::numeric_limits<float>::infinity();
    if (e.right > e.left)
        f = std::min(f, area.w / (e.right - e.left));
    if (e.high > e.low)
        f = std::min(f, area.h / (e.high - e.low));
    return f;
}

void ScreenLayout::frameBoard() {
    auto* cam = camera.getOrNull();
    if (!cam || m_pieces.empty())
        return;
    const Extent pieceSpan = extentOf(m_pieces);
    if (pieceSpan.empty())
        return;
    const Extent boardSpan = extentOf(m_board);
    const engine::Rect area = boardArea();
    // Closer than the scene's framing as far as the whole board still fits, up to maxZoom;
    // wider than it only as far as the pieces need, never for the scenery.
    const float designed = focal(defaultFieldOfView);
    // With designed 1000 and maxZoom 1.5, a board that fits at 1200 gives closest 1200. Pieces
    // fitting at 1400 then yield f = 1200, while pieces fitting only at 900 yield 900, a wider
    // view.
    const float closest = std::max(designed, std::min(fit(boardSpan, area), designed * maxZoom));
    const float f = std::min(fit(pieceSpan, area), closest);
    cam->fieldOfView = fieldOfViewFor(f);
    // The board in the middle of the area: all of it where it fits, else its pieces.
    const Extent& keep = fit(boardSpan, area) >= f ? boardSpan : pieceSpan;
    // A point lands at viewCentre.x + f * offset. With f 2000, offsets -0.2 to 0.1 and an area
    // from 30 to 1050, the centre becomes 640 and the span covers 240 to 840, centred on 540.
    cam->viewCentre.x = clampInto(area.x + area.w / 2 - f * (keep.left + keep.right) / 2,
                                  area.x - f * keep.left, area.right() - f * keep.right);
    // The signs are turned against the x case because world y grows upward and screen y downward.
    cam->viewCentre.y = clampInto(area.y + area.h / 2 + f * (keep.low + keep.high) / 2,
                                  area.y + f * keep.high, area.bottom() + f * keep.low);
}
