#pragma once

#include "content/level/LevelFile.h"

#include <optional>
#include <string>

// Makes candidate boards from a seed: planks laid over a lattice of holes, each held by
// screws in its openings, with free holes, and as the target asks locked holes with a key,
// places for the drill's hole, polygons and planks that swing on a single screw.
namespace levelgen {

struct Target {
    int number = 1;    ///< the level's place: its colours follow the chapter
    int planks = 3;    ///< 1 to 24
    int depths = 2;    ///< 1 to 4
    int freeHoles = 2; ///< free holes besides empty openings
    bool lock = false; ///< locked holes, a key and a lock
    bool fakeHoles = false;
    bool polygons = false; ///< triangles and squares among the bars
    /// Share of planks held by one screw, which swing as it lifts (0 to 1).
    double swing = 0.25;
    /// The composition the board is laid as (Compositions.h); empty: planks scattered over a
    /// lattice of holes.
    std::string family;
};

/// A board for the target, or nothing when this seed's layout did not come together (planks
/// that could not be placed apart, a plank no screw can hold). The same seed makes the same
/// board. The board still has to pass the checker; `RewardTime` is left for its rule.
std::optional<content::LevelDesc> generateBoard(const Target& target, unsigned seed);

/// The level as a file in the format the game reads, one line per object.
std::string levelJson(const content::LevelDesc& level);

} // namespace levelgen
