#pragma once

// The levels from which the later tools are offered without a video, and the chest's
// progress bars toward them. Levels here are one-based; the store holds the zero-based
// level being played.
namespace toolunlock {

/// The first level with the hammer's button.
inline constexpr int kHammerLevel = 16;
/// The first level with the drill's button; from here on every level has fake holes.
inline constexpr int kDrillLevel = 26;

/// Whether the zero-based level `played` is the one-based `level` or later.
constexpr bool reached(int played, int level) {
    return played >= level - 1;
}

/// The zero-based level at which a chest bar toward the one-based `level` is full.
constexpr float barEnd(int level) {
    return float(level - 1);
}

} // namespace toolunlock
