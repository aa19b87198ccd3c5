#pragma once

#include <cstdint>

// Occupancy of a hole.
enum class State : std::int32_t {
    Empty = 0,         // no screw belongs to the hole
    SpaceOccupied = 1, // a screw sits in it
    Selected = 2,      // its screw is lifted out and may be put back
};
