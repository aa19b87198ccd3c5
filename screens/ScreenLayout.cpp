/*
 * Fits a screen around the banners. Start() and Update() read which banners are shown, and a
 * change runs apply(), which shifts the listed objects and then reframes the board camera. setUp()
 * runs once, before the first layout, whether that comes from Start() or a direct apply(), and
 * records the unshifted positions that later layouts start from.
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
    // At 90 degrees the tangent is 1, so the result is kHalfHeight: a point as far off axis as it
    // is distant lands on the screen's edge.
    return kHalfHeight / std::tan(fieldOfView * 0.5f * engine::kDeg2Rad);
}
float fieldOfViewFor(float focalLength) {
    return 2 * std::atan(kHalfHeight / focalLength) * engine::kRad2Deg;
}

// The point of `range` nearest to `wanted`; the middle of it when it is empty.
float clampInto(float wanted, float low, float high) {
    // For 5 in 8..10 this gives 8; for low 10 and high 6 it also gives 8, the middle, where
    // std::clamp would be undefined.
    return low <= high ? std::clamp(wanted, low, high) : (low + high) / 2;
}

} // namespace

void ScreenLayout::Start() {
    m_seen = ShownBanners::now(world());
    apply(m_seen);
}

void ScreenLayout::Update() {
    ShownBanners now = ShownBanners::now(world());
    // Compares with m_seen, not m_applied, so a layout forced through apply() is not undone on the
    // next frame.
    if (now == m_seen)
        return;
    m_seen = now;
    apply(now);
}

void ScreenLayout::setUp() {
    // Set before prepare runs, so an apply() called from it does not enter setUp() again.
    m_started = true;
    if (prepare)
        prepare(*this);
    auto record = [](const std::vector<engine::Ref<engine::GameObject>>& from,
                     std::vector<Moved>& to) {
        for (const auto& ref : from)
            if (auto* g = ref.getOrNull())
                to.push_back({ref, g->transform().localPosition()});
    };
    // Recorded after prepare, which may add to both lists.
    record(belowTop, m_top);
    record(aboveSmart, m_smart);
    if (pieces)
        m_pieces = pieces();
    // Must be read before frameBoard() first overwrites the camera's field of view.
    if (auto* cam = camera.getOrNull(); cam && defaultFieldOfView <= 0)
        defaultFieldOfView = cam->fieldOfView;
}

void ScreenLayout::apply(ShownBanners banners) {
    if (!m_started)
        setUp();
    // boardArea() reads this, so it must be set before frameBoard() runs.
    m_applied = banners;
    auto* top = topStrip.getOrNull();
    auto* smart = smartStrip.getOrNull();
    const float down = banners.top && top ? top->screenRect().bottom() : 0;
    const float up =
        banners.smart && smart ? engine::Camera::kReferenceHeight - smart->screenRect().y : 0;
    // Offsets start from the recorded base, so repeated layouts do not add up and a hidden
    // banner's 0 restores the original place.
    for (auto& m : m_top)
        if (auto* g = m.object.getOrNull())
            g->transform().setLocalPosition(m.base + engine::Vec3{0, down, 0});
    for (auto& m : m_smart)
        if (auto* g = m.object.getOrNull())
            g->transform().setLocalPosition(m.base - engine::Vec3{0, up, 0});
    // Follows the moves because boardArea() measures widgets that may have just shifted.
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
    // With top 100, bottom 900 and margin 30, the height is 740.
    return {margin, top + margin, engine::Camera::kReferenceWidth - 2 * margin,
            bottom - top - 2 * margin};
}

void ScreenLayout::frameBoard() {
    auto* cam = camera.getOrNull();
    if (!cam || m_pieces.empty())
        return;
    // Each piece as offsets over distance from the camera, which the field of view scales
    // into pixels and the view centre places.
    const engine::Vec3 eye = cam->transform().position();
    constexpr float inf = std::numeric_limits<float>::infinity();
    float left = inf, right = -inf, low = inf, high = -inf;
    for (const BoardPiece& p : m_pieces) {
        const float d = p.centre.z - eye.z;
        // A piece level with or behind the camera has no usable projection, and 0 would divide by
        // zero.
        if (d <= 0)
            continue;
        // A centre 1 right of the eye with half width 0.5 at distance 10 spans 0.05 to 0.15.
        left = std::min(left, (p.centre.x - p.half.x - eye.x) / d);
        right = std::max(right, (p.centre.x + p.half.x - eye.x) / d);
        low = std::min(low, (p.centre.y - p.half.y - eye.y) / d);
        high = std::max(high, (p.centre.y + p.half.y - eye.y) / d);
    }
    // The infinities are still in place when no piece lies ahead; the camera then stays as it was.
    if (left > right)
        return;
    const engine::Rect area = boardArea();
    // Never closer than the scene's framing, so a level that fits looks as designed.
    float f = focal(defaultFieldOfView);
    // A spread of 0.1 in an area 500 wide caps f at 5000; a smaller f means a wider view. The
    // check avoids dividing by a zero spread.
    if (right > left)
        f = std::min(f, area.w / (right - left));
    if (high > low)
        f = std::min(f, area.h / (high - low));
    cam->fieldOfView = fieldOfViewFor(f);
    // The centre moves from the middle of the screen only as far as the pieces need.
    cam->viewCentre.x =
        clampInto(engine::Camera::kReferenceWidth / 2, area.x - f * left, area.right() - f * right);
    // Screen y grows downward and world y upward, so a piece lies at centre minus f times its
    // offset; the highest piece therefore sets the lower limit.
    cam->viewCentre.y = clampInto(kHalfHeight, area.y + f * high, area.bottom() + f * low);
}
