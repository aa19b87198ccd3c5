#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Rect.h"

#include <limits>
#include <vector>

namespace engine {

class Button;
class TouchCaster;
class World;
struct WidgetEntry;

/// What the screen offered to tap a moment ago. A player picks a target, then reaches for it:
/// a button that comes up under the finger on its way must not take a tap meant for what was
/// there, yet one that comes up where nothing else could be tapped is what the player waits
/// for and takes the first tap. Fed once a frame with the screen the player saw.
class AimMemory {
public:
    /// How long a target last seen at a point still explains a tap landing there: the look,
    /// the decision and the reach of a slow player.
    static constexpr double kReach = 0.75;

    /// Notes the buttons a tap at their centre reaches and whether the board takes taps.
    void record(const std::vector<WidgetEntry>& entries, const TouchCaster* board, double now);
    /// The same screen as the last record: every button noted then is still in reach.
    void keep(const TouchCaster* board, double now);
    /// The player pressed something: what was seen before no longer explains a tap.
    void forget();
    /// True when a touch at `p` now was meant for another target, in view there before `b`
    /// showed and no longer ago than kReach: another button, or a board target.
    bool meantForAnother(const Button& b, Vec2 p, TouchCaster* board, double now) const;

private:
    void noteBoard(const TouchCaster* board, double now);

    struct Seen {
        Ref<Button> button;
        Rect rect;
        double first = 0; ///< when it came into reach
        double last = 0;  ///< the last frame it was in reach
    };
    static constexpr double kNever = -std::numeric_limits<double>::infinity();
    std::vector<Seen> m_buttons;
    double m_lastLook = kNever;
    double m_boardFirst = kNever;
    double m_boardLast = kNever;
};

} // namespace engine
