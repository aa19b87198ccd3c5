#include "engine/core/Random.h"

namespace engine {

int Random::range(int min, int max) {
    if (max <= min)
        return min;
    return std::uniform_int_distribution<int>(min, max - 1)(m_engine);
}

float Random::range(float min, float max) {
    if (max <= min)
        return min;
    // uniform_real_distribution excludes max; draw on a grid that includes both ends.
    constexpr uint32_t kSteps = 1u << 24;
    uint32_t k = std::uniform_int_distribution<uint32_t>(0, kSteps)(m_engine);
    return min + (max - min) * (float(k) / float(kSteps));
}

} // namespace engine
