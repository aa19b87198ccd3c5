#pragma once

#include "content/level/LevelFile.h"

#include <cstdint>
#include <string>
#include <vector>

// How alike two boards look: their plank and hole maps laid over each other, the second also
// mirrored and shifted, as a player who has seen one would recognise the other.
namespace levelcheck {

/// Two boards this alike or more are one board shipped twice.
inline constexpr double kNearCopy = 0.8;

/// A level's plank and hole maps on a grid of the board, one bit a cell, as it lies and in
/// every mirror and shift compared (the first is the board as it lies).
struct BoardPrint {
    struct Maps {
        std::vector<std::uint64_t> planks, holes;
        bool mirrored = false;
        float dx = 0, dy = 0;
    };
    std::vector<Maps> variants;
};

BoardPrint boardPrint(const content::LevelDesc& level);

struct Likeness {
    double sameness = 0; ///< 0 to 1: the shared cells of both maps over the cells of either
    bool mirrored = false;
    float dx = 0, dy = 0; ///< the second board's shift, in board units
};

/// The closest match of b onto a over mirrors and shifts of up to one unit each way.
Likeness likeness(const BoardPrint& a, const BoardPrint& b);

struct RunLikeness {
    /// A fault for every level whose board is a near copy of an earlier level's.
    std::vector<content::LevelError> nearCopies;
    Likeness closest; ///< the two most alike boards of the run
    std::string a, b; ///< their files
};

RunLikeness runLikeness(const std::vector<content::LevelDesc>& levels);

/// Faults for a composition family used twice within any eight levels in a row; levels
/// without a family (hand-made) are each a design of their own.
std::vector<content::LevelError> familyRepeats(const std::vector<content::LevelDesc>& levels);

/// Levels whose families may not repeat within this many in a row.
inline constexpr int kFamilyWindow = 8;

} // namespace levelcheck
