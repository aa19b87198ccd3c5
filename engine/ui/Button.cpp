/*
 * Turns a press and its release into listener calls and tints the target graphic to match.
 * pointerDown sets m_pressed unless the UiSystem's guard holds, and pointerUp calls click only if
 * that press still stands and ends inside. OnEnable stamps the real time from which guardLeft
 * counts.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

int Button::addListener(std::function<void()> listener) {
    // Ids are not reused after removal, so a stale id removes nothing.
    int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Button::removeListener(int id) {
    std::erase_if(m_listeners, [id](auto& l) { return l.first == id; });
}

void Button::removeAllListeners() {
    m_listeners.clear();
}

bool Button::clickable() const {
    return interactable && enabled() && gameObject().activeInHierarchy();
}

void Button::click() {
    if (!clickable())
        return;
    // A listener may rebind the button (remove all, add another): run the set taken now.
    auto listeners = m_listeners;
    // Goes null if a listener destroys the button; the loop itself walks the local copy.
    Ref<Button> self(*this);
    for (auto& [id, fn] : listeners) {
        if (!fn)
            continue;
        try {
            fn();
        } catch (const std::exception& e) {
            world().reportException(*this, "onClick", e.what());
        } catch (...) {
            world().reportException(*this, "onClick", "unknown exception");
        }
        if (!self)
            return; // a listener destroyed the button's object
    }
}

void Button::Awake() {
    if (!targetGraphic)
        targetGraphic = Ref<Image>(gameObject().get<Image>());
    applyTint();
}

void Button::OnEnable() {
    m_shownAt = world().time().unscaledTime;
}

double Button::guardLeft() const {
    // A microsecond's slack: frame times summed to the guard land a rounding short of it.
    const double left = m_shownAt + kShowGuard - world().time().unscaledTime;
    return left > 1e-6 ? left : 0;
}

void Button::OnDisable() {
    // Drops the press, so a release arriving after the button is hidden does not click.
    m_pressed = false;
    applyTint();
}

void Button::Update() {
    // Picks up direct writes to interactable and the colours, which have no setters.
    applyTint();
}

void Button::applyTint() {
    if (auto* g = targetGraphic.getOrNull())
        g->setTint(!interactable ? disabledColor : m_pressed ? pressedColor : normalColor);
}

void Button::pointerDown(Vec2 position) {
    auto* ui = world().subsystem<UiSystem>();
    m_pressed = interactable && !(ui && ui->guardHolds(*this, position));
    applyTint();
}

void Button::pointerUp(Vec2, bool inside) {
    bool was = m_pressed;
    m_pressed = false;
    applyTint();
    // Comes last because a listener may destroy this button.
    if (was && inside)
        click();
}

void Button::pointerCancel() {
    m_pressed = false;
    applyTint();
}

} // namespace engine
