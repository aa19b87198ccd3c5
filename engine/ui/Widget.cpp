/*
 * Works out a widget's rectangle from its transform, size and pivot afresh on each call.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace engine {

Rect Widget::screenRect() const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    float w = size.x * std::fabs(s.x);
    float h = size.y * std::fabs(s.y);
    // Width 100 at scale -2 gives w = 200; with pivot 0.5 at x = 500 the left edge is 400.
    return {p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

} // namespace engine
