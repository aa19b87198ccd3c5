#pragma once

namespace engine {
class World;
}

// Which banner strips are on screen now, for layouts that keep clear of them.
struct ShownBanners {
    bool top = false;   ///< the network's banner or the in-house top banner
    bool smart = false; ///< the in-house smart banner at the bottom

    bool operator==(const ShownBanners&) const = default;

    /// Reads the ad layer; none when the ad object or the network is missing.
    static ShownBanners now(engine::World& world);
};
