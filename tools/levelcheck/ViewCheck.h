#pragma once

#include "ads/ShownBanners.h"
#include "content/level/LevelFile.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class World;
}
class ScreenLayout;

// Whether a player sees every piece: through the level scene's own camera and the level
// screen's own layout, read from the built scene.
namespace levelcheck {

struct ViewFault {
    std::string field; ///< the level file's field of the piece, "holes[3].position"
    std::string message;
    /// Wholly under the lifted screw's head, which keeps the taps on it: the player reaches
    /// the piece once that screw is put back or another is lifted. Reported, not a fault.
    bool underLiftedHead = false;
};

/// The level screen's layout (the one with a HUD band and a tool row), or nullptr.
ScreenLayout* levelLayout(engine::World& world);

/// The ways the level screen lays itself out, each looked at in turn.
struct BannerStyle {
    const char* name; ///< "no banner", "a top banner", "a smart banner"
    ShownBanners banners;
};
const std::array<BannerStyle, 3>& bannerStyles();

/// For each way the level screen lays itself out (no banner, a top banner, a smart banner),
/// every hole, screw head, fake hole, key and lock that lies off screen or under the HUD
/// band, the tool row or the shown banner's strip; and, with each screw lifted in turn,
/// every other screw, every free hole and the lifted screw's own hole that a tap where the
/// player sees it does not reach. The world must be on the level scene after its first
/// frame, with no screw lifted; the layout is left as the shown banners have it.
std::vector<ViewFault> viewFaults(engine::World& world, const content::LevelDesc& level);

} // namespace levelcheck
