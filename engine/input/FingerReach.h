#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <optional>
#include <span>

namespace engine {

/// Reference pixels per CSS pixel on a phone page 390 CSS pixels wide, which shows the
/// 1080-pixel reference width.
inline constexpr float kPhonePagePixel = 1080.f / 390.f;
/// How far from a target a finger's tap still means it, in reference pixels: 22 CSS pixels
/// on that page.
inline constexpr float kFingerReach = 22.f * kPhonePagePixel;
/// How much nearer than every other the nearest target must be for a tap to choose it.
inline constexpr float kClearlyNearer = 1.25f;

/// The index of the point nearest to `tap` if it lies within `reach` and every other point
/// lies more than kClearlyNearer times as far; nothing otherwise, since a guess between two
/// about equally near would be a move the player may not have aimed at.
std::optional<size_t> nearestInReach(Vec2 tap, std::span<const Vec2> points,
                                     float reach = kFingerReach);

} // namespace engine
