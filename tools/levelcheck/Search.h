#pragma once

#include "content/level/LevelFile.h"
#include "tools/levelcheck/Difficulty.h"
#include "tools/levelcheck/Solver.h"

#include <cstddef>
#include <string>
#include <vector>

// The search part of a level's check: the shortest win without tools, the board's figures
// and the bomb tutorial's lines. It depends on the level's content and the checker alone,
// so its results may be kept by content hash (SearchCache.h).
namespace levelcheck {

/// A move list that starts with the bomb on a screw.
struct BombLine {
    std::string bomb; ///< the screw the bomb takes first; empty: taps alone
    Solution solution;
    std::vector<std::string> moveNames; ///< "s1 -> h3" per move
};

struct SearchFault {
    std::string field; ///< empty: the whole level
    std::string message;
};

struct SearchResult {
    Solution solution;
    std::vector<std::string> moveNames; ///< "s1 -> h3" per move, when found
    Difficulty difficulty;              ///< when found
    std::vector<BombLine> bombLines;    ///< the bomb tutorial: one per screw it may take
    std::vector<SearchFault> faults;
};

/// Names of the moves ("s1 -> h3"), each screw followed from where it is in `from`.
std::vector<std::string> moveNames(const BoardModel& model, const State& from, const Solution& s);
/// Searches a level that has passed the loader and the checker's own checks.
SearchResult searchLevel(const content::LevelDesc& level, size_t maxStates);

} // namespace levelcheck
