#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Image;

/// A clickable widget. Clicks reach the listeners only while the button is interactable
/// and its object active in the hierarchy; a listener that throws is logged and the rest
/// still run. The target graphic (by default the Image on the same object) is tinted
/// by state: normal, pressed, disabled.
///
/// A touch presses it at once, unless the button has only just shown (less than kShowGuard
/// seconds of real time) and the touch lands where the player had something else to tap a
/// moment before (UiSystem::guardHolds): a panel that comes up under a tap aimed at the board
/// or at another button does not take it, while a button the player waits for, coming where
/// nothing else could be tapped, takes the first tap. A press is bound where its touch
/// begins, so a touch begun before the button showed never presses it either.
class Button final : public Widget {
public:
    using Widget::Widget;

    /// Longer than a tap already on its way when the button shows (a player sees something
    /// new and reaches for it in no less than about a quarter second).
    static constexpr double kShowGuard = 0.4;

    bool interactable = true;
    /// Pressed by the back key (Escape, the phone's back) when it is the topmost such
    /// button a tap could reach: the close of a panel, or a screen's pause.
    bool backKey = false;
    Ref<Image> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    /// Returns an id for removeListener.
    int addListener(std::function<void()> listener);
    void removeListener(int id);
    void removeAllListeners();
    size_t listenerCount() const { return m_listeners.size(); }
    /// Runs the listeners in the order added, if the button can be clicked now.
    void click();
    bool clickable() const;
    bool pressed() const { return m_pressed; }
    /// Real seconds left of its guard (0 once it has been shown kShowGuard).
    double guardLeft() const;
    /// Real time at which it last showed (its OnEnable).
    double shownAt() const { return m_shownAt; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool acceptsPress() const override { return true; }
    void pointerDown(Vec2 position) override;
    void pointerUp(Vec2, bool inside) override;
    void pointerCancel() override;

    /// Applies the state's tint to the target graphic now.
    void applyTint();

private:
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextId = 1;
    bool m_pressed = false;
    double m_shownAt = 0; ///< real time of the last OnEnable
};

} // namespace engine
