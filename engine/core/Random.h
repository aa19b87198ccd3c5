#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// Seedable uniform random numbers.
class Random final {
public:
    explicit Random(uint64_t seed = 5489u) : m_engine(seed) {}
    void seed(uint64_t s) { m_engine.seed(s); }
    /// Integer in [min, max); returns min when the range is empty.
    int range(int min, int max);
    /// Float in [min, max], both ends included.
    float range(float min, float max);

private:
    std::mt19937_64 m_engine;
};

} // namespace engine
