#pragma once

#include "engine/render/Rect.h"

#include <cstddef>
#include <vector>

namespace engine {

/// The areas to draw again for the changed rectangles: each pass over the draw list costs
/// `passCost` (in the rectangles' units squared) on top of its area, so rectangles are
/// joined while their union costs less than drawing them apart, and down to `maxAreas`
/// by the joins that add least. Two planks moving far apart stay two small areas; a
/// cluster of changes becomes one.
std::vector<Rect> mergeAreas(std::vector<Rect> areas, float passCost, size_t maxAreas);

/// The smallest rectangle holding both.
Rect unite(const Rect& a, const Rect& b);

} // namespace engine
