#include "engine/input/FingerReach.h"

#include <limits>

namespace engine {

std::optional<size_t> nearestInReach(Vec2 tap, std::span<const Vec2> points, float reach) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    float best = inf, second = inf;
    size_t at = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const float d = (points[i] - tap).length();
        if (d < best) {
            second = best;
            best = d;
            at = i;
        } else if (d < second) {
            second = d;
        }
    }
    // The runner-up counts even beyond the reach: a tap at the edge of one target's reach
    // and about as near another is no clearer for the second being a little farther out.
    if (best > reach || second <= best * kClearlyNearer)
        return std::nullopt;
    return at;
}

} // namespace engine
