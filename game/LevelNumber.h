#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

// The stored "LevelNumber" as play reads it. A damaged store can hold any integer: a
// negative one plays the first level, and the largest one stays past the last level
// instead of overflowing when a win adds one.
namespace levelnumber {

/// The zero-based level to play: a negative stored number counts as 0.
inline std::int32_t played(std::int32_t stored) {
    return std::max<std::int32_t>(stored, 0);
}

/// The stored number after a win: one more, held at the largest integer.
inline std::int32_t afterWin(std::int32_t stored) {
    const std::int32_t n = played(stored);
    return n == std::numeric_limits<std::int32_t>::max() ? n : n + 1;
}

/// The one-based number shown and reported for the level played.
inline std::string shown(std::int32_t stored) {
    return std::to_string(std::int64_t(played(stored)) + 1);
}

} // namespace levelnumber
