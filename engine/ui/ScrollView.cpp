/*
 * Scrolls by moving the content object's transform; no separate scroll offset is stored. Both
 * dragging and the glide in Update read the present top with contentTop, clamp the new one to the
 * range from limits, and hand it to setContentTop. drag also measures the speed that Update uses
 * once endDrag has cleared m_dragging. Y grows downwards, so scrolling towards the end makes the
 * top smaller.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float ScrollView::contentHeight() const {
    auto* c = content.getOrNull();
    if (!c)
        return 0;
    if (auto* w = c->get<Widget>())
        return w->screenRect().h;
    float top = std::numeric_limits<float>::max(), bottom = -top;
    for (auto* child : c->transform().children())
        for (auto* w : child->gameObject().getAll<Widget>()) {
            Rect r = w->screenRect();
            top = std::min(top, r.y);
            bottom = std::max(bottom, r.bottom());
        }
    return bottom > top ? bottom - top : 0;
}

float ScrollView::contentTop() const {
    auto* c = content.getOrNull();
    if (!c)
        return 0;
    if (auto* w = c->get<Widget>())
        return w->screenRect().y;
    float top = std::numeric_limits<float>::max();
    for (auto* child : c->transform().children())
        for (auto* w : child->gameObject().getAll<Widget>())
            top = std::min(top, w->screenRect().y);
    return top == std::numeric_limits<float>::max() ? c->transform().position().y : top;
}

void ScrollView::setContentTop(float top) {
    auto* c = content.getOrNull();
    if (!c)
        return;
    // Moves by a difference, because the content's position need not coincide with its top edge.
    float dy = top - contentTop();
    Vec3 p = c->transform().position();
    c->transform().setPosition({p.x, p.y + dy, p.z});
}

void ScrollView::limits(float& minTop, float& maxTop) const {
    Rect view = screenRect();
    maxTop = view.y;
    // A view from 100 to 500 over content 1000 high gives tops from -500 to 100. Content shorter
    // than the view gets minTop equal to maxTop and cannot move.
    minTop = std::min(view.y, view.bottom() - contentHeight());
}

float ScrollView::verticalNormalizedPosition() const {
    float lo, hi;
    limits(lo, hi);
    return hi > lo ? (contentTop() - lo) / (hi - lo) : 1.f;
}

void ScrollView::setVerticalNormalizedPosition(float v) {
    float lo, hi;
    limits(lo, hi);
    setContentTop(lo + (hi - lo) * std::clamp(v, 0.f, 1.f));
}

void ScrollView::beginDrag(Vec2) {
    m_dragging = true;
    m_velocity = {};
}

void ScrollView::drag(Vec2, Vec2 delta) {
    float lo, hi;
    limits(lo, hi);
    float before = contentTop();
    // The speed below is taken from the clamped movement, so pulling against an end adds none.
    setContentTop(std::clamp(before + delta.y, lo, hi));
    float dt = time().unscaledDeltaTime;
    if (dt > 0) {
        // Smoothed, so one uneven frame does not decide the glide.
        float v = (contentTop() - before) / dt;
        m_velocity.y = m_velocity.y * 0.5f + v * 0.5f;
    }
}

void ScrollView::endDrag(Vec2) {
    m_dragging = false;
    if (!inertia)
        m_velocity = {};
}

void ScrollView::Update() {
    // UI runs on real time: a paused game (time scale 0) still scrolls.
    float dt = time().unscaledDeltaTime;
    // A glide slower than 1 unit per second stops here. During a drag the speed is kept, as drag
    // is still averaging it for the release.
    if (m_dragging || dt <= 0 || std::fabs(m_velocity.y) < 1.f) {
        if (!m_dragging)
            m_velocity = {};
        return;
    }
    float lo, hi;
    limits(lo, hi);
    float top = contentTop() + m_velocity.y * dt;
    if (top <= lo || top >= hi)
        m_velocity = {};
    setContentTop(std::clamp(top, lo, hi));
    // Raising to dt makes the slowdown independent of frame rate: at a rate of 0.135, half a
    // second leaves about 0.37 of the speed, in however many frames.
    m_velocity.y *= std::pow(decelerationRate, dt);
}

} // namespace engine
