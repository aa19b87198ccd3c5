#pragma once

#include "engine/core/Math.h"

#include <cmath>

namespace engine {

/// How reference pixels land on the window's pixels: `scale` window pixels per reference
/// pixel, and whether the renderer cuts triangle corners down to whole pixels before it
/// fills them (SDL's software renderer does; a GPU samples pixel centres).
struct PixelGrid {
    float scale = 1;
    Vec2 origin; ///< the game area's top left corner in window pixels
    bool truncatesTriangles = false;

    /// A reference x or y moved to the spot inside its window pixel where it covers the
    /// same pixels as unsnapped: filled rectangles and GPU triangles round an edge to the
    /// nearest pixel boundary, the software renderer's triangles cut it down. The result
    /// sits clear of the boundaries, so float error in the renderer's own scaling cannot
    /// tip it over.
    float snap(float x, bool triangles) const {
        if (scale <= 0)
            return x;
        const float px = x * scale;
        const float cell = triangles && truncatesTriangles ? std::floor(px) : std::round(px);
        return triangles && truncatesTriangles ? (cell + 0.5f) / scale : cell / scale;
    }
};

} // namespace engine
