#pragma once

#include "content/level/LevelFile.h"

#include <cstdint>
#include <utility>
#include <vector>

// What the camera shows of the planks: each plank's area, less its openings, seen from the
// level camera past the planks in front of it. The banner styles only change the camera's
// field of view and view centre, which scale and move the picture whole, so one projection
// holds under all three.
namespace levelcheck {

class BoardView final {
public:
    explicit BoardView(const content::LevelDesc& level);

    /// Share of the plank's area that shows while the planks of `up` (a bit per plank) stand
    /// in their start poses; the others are gone or have swung away.
    float shownShare(int plank, std::uint32_t up) const;
    float shownShareAtStart(int plank) const { return shownShare(plank, allPlanks()); }
    std::uint32_t allPlanks() const;
    /// Pairs (back, front) of planks of which the front one hides part of the back one at
    /// the start.
    std::vector<std::pair<int, int>> overlaps() const;

private:
    /// Per plank, per sample point of its area: the planks in front that hide it.
    std::vector<std::vector<std::uint32_t>> m_hiddenBy;
};

} // namespace levelcheck
