#pragma once

#include "engine/core/Math.h"

namespace engine {

/// Surface settings shared by every renderer that holds the same std::shared_ptr, so one
/// colour change (a pulse tween) shows on all of them.
struct Material {
    Color color{1, 1, 1, 1};
};

} // namespace engine
