#pragma once

#include "content/level/LevelFile.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

// Boards laid as pictures: each family draws its planks as one figure (a frame, a bridge, a
// ring, a house...), with the points its screws may take and the free holes it leaves as part
// of the figure. The builder then puts holes, screws and colours on the sketch.
namespace levelgen {

/// A plank of the sketch with the points where a screw may hold it (its openings there).
struct Piece {
    content::PlankDesc plank;
    std::vector<engine::Vec2> anchors;
};

struct Sketch {
    std::vector<Piece> pieces;
    std::vector<engine::Vec2> freeSpots; ///< free holes of the figure, in the order to use
};

/// The families by name, in a fixed order.
const std::vector<std::string>& families();

/// The figure of `family` for `planks` planks on `depths` depths (polygons only when
/// `polygons`): its pieces in the order to lay them, at least `planks` of them (the builder
/// skips those that do not fit), or nothing when the family cannot draw that many.
std::optional<Sketch> compose(const std::string& family, int planks, int depths, bool polygons,
                              std::mt19937& random);

// The pieces the families draw with, in board units.
namespace pieces {
/// A rounded bar from a to b, a screw point at each end (and one between when long).
Piece bar(engine::Vec2 a, engine::Vec2 b, int depth, bool middle = false);
/// A convex polygon through these board points (any order), a screw point inside each corner.
Piece polygon(std::vector<engine::Vec2> corners, int depth);
/// A regular polygon of `sides` corners at `radius` from `centre`, the first at `angle`.
Piece regular(engine::Vec2 centre, float radius, int sides, float angle, int depth);
/// A rounded plate with a screw point inside each corner.
Piece plate(engine::Vec2 centre, engine::Vec2 size, int depth);
} // namespace pieces

} // namespace levelgen
