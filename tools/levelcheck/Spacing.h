#pragma once

#include <optional>
#include <string>

namespace engine {
class World;
}

// How far apart a finger finds the board's targets: through the level scene's own camera
// and the level screen's own layout, read from the built scene.
namespace levelcheck {

/// The least distance between the centres of two tap targets, in CSS pixels of a phone
/// page 390 x 844: two fingertips side by side.
inline constexpr float kMinTargetSpacing = 44.f;

struct TargetSpacing {
    float cssPixels = 0; ///< between the centres of the closest two
    std::string a, b;    ///< their names
    std::string style;   ///< the banner style that frames them closest
};

/// The closest two tap targets at the level's start (every screw by its head and every free
/// hole, covered or not, as they take taps) under each way the level screen lays itself
/// out; nothing when the level has fewer than two. The world must be on the level scene
/// after its first frame, with no screw lifted; the layout is left as the shown banners
/// have it.
std::optional<TargetSpacing> closestTargets(engine::World& world);

} // namespace levelcheck
