#include "engine/ui/AimMemory.h"

#include "engine/input/TouchCaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

namespace {

/// Whether a tap at the button's centre reaches it: nothing that takes touches lies above it
/// there. `index` is its place in `entries`, back to front.
bool reachable(const std::vector<WidgetEntry>& entries, size_t index, Vec2 centre) {
    const Widget* own = entries[index].widget;
    for (size_t i = entries.size(); i-- > index + 1;) {
        const WidgetEntry& e = entries[i];
        if (!e.widget->raycastTarget || (e.clip && !e.clip->contains(centre)))
            continue;
        if (e.widget->screenRect().contains(centre))
            return UiSystem::pressHandlerFor(e.widget) == own; // its own label lies above it
    }
    return true;
}

} // namespace

void AimMemory::record(const std::vector<WidgetEntry>& entries, const TouchCaster* board,
                       double now) {
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* b = dynamic_cast<Button*>(entries[i].widget);
        if (!b || !b->clickable())
            continue;
        Rect r = b->screenRect();
        if (entries[i].clip)
            r = r.intersect(*entries[i].clip);
        if (r.empty() || !reachable(entries, i, r.center()))
            continue;
        auto it = std::find_if(m_buttons.begin(), m_buttons.end(), [&](const Seen& s) {
            return s.button == b && s.last >= now - kReach;
        });
        if (it == m_buttons.end())
            m_buttons.push_back({Ref<Button>(*b), r, now, now});
        else {
            it->rect = r;
            it->last = now;
        }
    }
    std::erase_if(m_buttons, [now](const Seen& s) { return s.last < now - kReach; });
    m_lastLook = now;
    noteBoard(board, now);
}

void AimMemory::keep(const TouchCaster* board, double now) {
    for (Seen& s : m_buttons)
        if (s.last == m_lastLook) // in reach then, not only remembered
            s.last = now;
    m_lastLook = now;
    noteBoard(board, now);
}

void AimMemory::noteBoard(const TouchCaster* board, double now) {
    if (!board || !board->acceptsTouches())
        return;
    if (m_boardLast < now - kReach)
        m_boardFirst = now;
    m_boardLast = now;
}

void AimMemory::forget() {
    m_buttons.clear();
    m_boardFirst = m_boardLast = kNever;
}

bool AimMemory::meantForAnother(const Button& b, Vec2 p, TouchCaster* board, double now) const {
    // A look at a frame's start sees the screen before anything of that frame showed; the
    // board must have taken taps before the button came over it.
    const double shown = b.shownAt();
    for (const Seen& s : m_buttons)
        if (s.button != &b && s.first <= shown && s.last >= now - kReach && s.rect.contains(p))
            return true;
    return board && m_boardFirst < shown && m_boardLast >= now - kReach && board->boardTarget(p);
}

} // namespace engine
