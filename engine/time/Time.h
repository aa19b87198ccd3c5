#pragma once

#include <cstdint>

namespace engine {

/// Clocks of the frame loop. Game time is scaled by timeScale; real time is not.
struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;
    /// A frame never advances game time by more than this, as after a stall.
    static constexpr float kMaximumDeltaTime = 1.f / 3.f;
    /// Waits and delays compare deadlines with this slack, since accumulated frame times
    /// otherwise land a hair short and wake a frame late.
    static constexpr double kTolerance = 1e-5;

    double time = 0;         ///< game time since start
    double unscaledTime = 0; ///< real time since start
    float deltaTime = 0;     ///< game time of this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = kFixedDeltaTime;
    float timeScale = 1;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
};

} // namespace engine
