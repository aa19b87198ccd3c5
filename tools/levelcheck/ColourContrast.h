#pragma once

#include "engine/core/Math.h"

// How far apart two colours look: CIE 1976 ΔE*ab between sRGB colours, in CIELAB (D65).
// About 2 is the least difference an eye notices side by side; 20 reads as another colour.
namespace levelcheck {

struct Lab {
    double L = 0, a = 0, b = 0;
};
Lab toLab(engine::Color c);
double deltaE(engine::Color x, engine::Color y);

} // namespace levelcheck
