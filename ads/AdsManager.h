#pragma once

#include <string>

namespace engine {
class World;
}

// Entry points for callers that must never see an exception: each swallows whatever its
// target throws, without logging.
class AdsManager final {
public:
    AdsManager() = delete;

    static void Interstitial_Ad();
    static void Rewarded_Ad();
    static void Analytics(const std::string& str);
    static void Rate_Us();
    static void MoreGames();
    /// Full garbage collection, then release of unreferenced assets (not guarded).
    static void Unload_Resources(engine::World& world);
};
