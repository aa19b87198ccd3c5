#pragma once

#include "engine/render/Sprite.h"

#include <cstdint>
#include <memory>

namespace content::art {

/// A light wood texture made at start-up: long grain lines with a little waviness, growth
/// rings and a knot or two. Near white on average, so a plank's colour tints it.
std::shared_ptr<engine::Sprite> makeWoodTexture(uint32_t seed = 7, int width = 256,
                                                int height = 96);

} // namespace content::art
