#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {
class GameObject;
}
class Game_Manager;

/// A board target where the player sees it: a screw by its head, a hole by its middle.
struct TapTarget {
    engine::GameObject* object;
    engine::Vec3 seen; ///< world position
};

/// What a finger may aim at on the board now: every screw of the level as drawn (the lifted
/// one too, whose head keeps its taps), every free hole no plank covers, the lifted screw's
/// own hole and the fake holes on show. A hole with a screw in it is no target: its screw is.
/// `coveredToo`: the free holes under a plank as well, which become targets once it falls.
std::vector<TapTarget> tapTargets(const Game_Manager& gm, bool coveredToo = false);
