/*
 * Turns each frame's touches and back key into calls on widgets. beginFrame() first records what
 * the player saw, then feeds the touches to handleTouch() and last tries the back key. A touch is
 * resolved once, when it begins: widgetAt() finds the topmost widget, handlerAbove() climbs to the
 * press and drag handlers, and a Pointer keeps both per finger until the touch ends. Whatever
 * moves under the finger later does not change them. An accepted button press clears the aim
 * memory through pressed().
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/TouchCaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// The search starts with the components on the hit widget's own object, so a sibling component may
// answer first. Disabled widgets are passed over, and a null hit gives null.
template <class Pred> Widget* handlerAbove(Widget* hit, Pred accepts) {
    for (GameObject* g = hit ? &hit->gameObject() : nullptr; g; g = g->parentObject())
        for (auto* w : g->getAll<Widget>())
            if (w->enabled() && accepts(*w))
                return w;
    return nullptr;
}

} // namespace

Widget* UiSystem::widgetAt(Vec2 p) const {
    auto entries = collectWidgets(m_world);
    // Entries run back to front, so the reverse walk meets the topmost first. A widget with
    // raycastTarget off, or clipped away at this point, lets the touch through to those below.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Widget* w = it->widget;
        if (!w->raycastTarget || (it->clip && !it->clip->contains(p)))
            continue;
        if (w->screenRect().contains(p))
            return w;
    }
    return nullptr;
}

bool UiSystem::ownsTouch(Vec2 p) const {
    return widgetAt(p) != nullptr;
}

Widget* UiSystem::pressHandlerFor(Widget* hit) {
    return handlerAbove(hit, [](Widget& w) { return w.acceptsPress(); });
}

void UiSystem::beginFrame() {
    auto* input = m_world.subsystem<Input>();
    if (!input)
        return;
    // Must come before the touches, whose listeners may change the screen.
    remember();
    // Listeners may load scenes or add touches: work on this frame's copy.
    auto touches = input->touches();
    for (auto& t : touches)
        handleTouch(t);
    m_backUnhandled = input->backPressed() && !pressBack();
}

bool UiSystem::pressBack() {
    auto entries = collectWidgets(m_world);
    bool covered = false;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto* b = dynamic_cast<Button*>(it->widget);
        if (!b || !b->backKey || !b->clickable())
            continue;
        // Uses the same route as a touch, so a label on the button does not count as covering it.
        // The search goes on past a covered button, and a reachable one further back is still
        // clicked.
        if (pressHandlerFor(widgetAt(b->screenRect().center())) != b) {
            covered = true; // a panel or an ad lies over it
            continue;
        }
        pressed();
        b->click();
        return true;
    }
    return covered;
}

TouchCaster* UiSystem::caster() const {
    auto casters = m_world.findObjectsOfType<TouchCaster>();
    return casters.empty() ? nullptr : casters.front();
}

void UiSystem::remember() {
    // The world at the start of a frame is the screen the player saw. Unchanged, it needs no
    // second look at the widgets.
    const double now = m_world.time().unscaledTime;
    // The starting value of all ones makes the first frame record.
    if (m_world.changeCount() != m_seenChanges) {
        m_seenChanges = m_world.changeCount();
        m_aim.record(collectWidgets(m_world), caster(), now);
    } else {
        m_aim.keep(caster(), now);
    }
}

void UiSystem::pressed() {
    m_aim.forget();
    m_seenChanges = ~uint64_t(0); // what stays on screen is seen afresh at the next frame
}

bool UiSystem::guardHolds(const Button& b, Vec2 screen) const {
    // The time left is tested first, so the aim memory is asked only while the guard runs.
    return b.guardLeft() > 0 &&
           m_aim.meantForAnother(b, screen, caster(), m_world.time().unscaledTime);
}

void UiSystem::handleTouch(const Touch& t) {
    // Handlers run through World::guarded, with a label naming the event.
    auto run = [&](const char* what, auto&& fn) { m_world.guarded(what, fn); };
    switch (t.phase) {
    case TouchPhase::Began: {
        Pointer p;
        p.start = p.last = t.position;
        Widget* hit = widgetAt(t.position);
        // Press and drag are looked up separately: for a button in a scroll view, the button gets
        // the press and the scroll view the drag.
        p.press = Ref<Widget>(pressHandlerFor(hit));
        p.dragTarget = Ref<Widget>(handlerAbove(hit, [](Widget& w) { return w.acceptsDrag(); }));
        m_pointers[t.fingerId] = p;
        if (auto* w = p.press.getOrNull())
            run("UI pointer down", [&] { w->pointerDown(t.position); });
        break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
        auto it = m_pointers.find(t.fingerId);
        // A finger whose start was not seen here is ignored.
        if (it == m_pointers.end())
            break;
        Pointer& p = it->second;
        Vec2 delta = t.position - p.last;
        p.last = t.position;
        Widget* target = p.dragTarget.getOrNull();
        if (!target)
            break;
        // Measured from the start, not the last position, so slow steps add up: with a threshold
        // of 20, four steps of 5 in one direction begin a drag.
        if (!p.dragging && (t.position - p.start).length() >= dragThreshold) {
            p.dragging = true;
            // The press is dropped for good, so its release cannot click. A widget that takes
            // both, such as a slider, keeps its press.
            if (auto* w = p.press.getOrNull(); w && w != target) {
                run("UI pointer cancel", [&] { w->pointerCancel(); });
                p.press.reset();
            }
            run("UI begin drag", [&] { target->beginDrag(t.position); });
            // The first drag covers the whole way from the start: after moves to 12 and then 25, a
            // scroll view gets 25, not 13, and catches up with the finger.
            delta = t.position - p.start;
        }
        // A target that also holds the press follows the finger before the threshold is reached.
        if (p.dragging || target == p.press.getOrNull())
            run("UI drag", [&] { target->drag(t.position, delta); });
        break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
        auto it = m_pointers.find(t.fingerId);
        if (it == m_pointers.end())
            break;
        // Copied and erased before any handler runs, so the finger is already free if a listener
        // feeds in new touches.
        Pointer p = it->second;
        m_pointers.erase(it);
        bool ended = t.phase == TouchPhase::Ended;
        // A cancelled touch ends its drag as well, so the target is not left dragging.
        if (p.dragging)
            if (auto* w = p.dragTarget.getOrNull())
                run("UI end drag", [&] { w->endDrag(t.position); });
        if (auto* w = p.press.getOrNull()) {
            if (!ended) {
                run("UI pointer cancel", [&] { w->pointerCancel(); });
            } else {
                bool inside = w->screenRect().contains(t.position);
                // Decided before pointerUp, whose listeners may change or remove the button.
                if (auto* b = dynamic_cast<Button*>(w); b && b->pressed() && inside)
                    pressed();
                run("UI pointer up", [&] { w->pointerUp(t.position, inside); });
            }
        }
        break;
    }
    }
}

bool UiSystem::click(std::string_view objectName) {
    GameObject* g = m_world.find(objectName);
    Button* b = g ? g->get<Button>() : nullptr;
    if (!b || !b->clickable())
        return false;
    // Neither covering widgets nor the guard are checked here, unlike in tapClick().
    b->click();
    return true;
}

bool UiSystem::tapClick(std::string_view objectName, std::string& why) {
    GameObject* g = m_world.find(objectName);
    Button* b = g ? g->get<Button>() : nullptr;
    if (!b || !b->clickable()) {
        why = "no active, interactable button";
        return false;
    }
    const Vec2 centre = b->screenRect().center();
    Widget* hit = widgetAt(centre);
    if (Widget* taker = pressHandlerFor(hit); taker != b) {
        // Names the widget that would take the press or, when none would, the one that merely
        // blocks it.
        Widget* over = taker ? taker : hit;
        why = over ? "a tap at its centre goes to \"" + over->gameObject().name + "\""
                   : "a tap at its centre reaches nothing";
        return false;
    }
    if (guardHolds(*b, centre)) {
        why = "it has only just shown where something else was to tap";
        return false;
    }
    pressed();
    b->click();
    return true;
}

} // namespace engine
