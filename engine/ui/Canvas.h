#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Root of a UI tree drawn over the board. Canvases draw by ascending sortingOrder (ad
/// overlays use a high one), equal orders in creation order; their widgets in hierarchy
/// order. A canvas below another canvas is part of its parent's tree.
class Canvas final : public Component {
public:
    using Component::Component;
    int sortingOrder = 0;
};

} // namespace engine
