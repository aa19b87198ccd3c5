#pragma once

#include "tools/levelcheck/BoardModel.h"

#include <cstddef>
#include <vector>

namespace levelcheck {

struct Solution {
    bool found = false;
    std::vector<Move> moves;               ///< shortest move list to the win
    std::vector<int> brokenAfter;          ///< planks broken after each move, by the model
    std::vector<BoardModel::Drop> dropped; ///< what falls as each move's screw lifts
    size_t states = 0;                     ///< states reached
    bool exhaustive = false;               ///< every reachable state was explored
    /// `moves` is the shortest win; else (more than kShortestPlanks planks, or a search
    /// beyond its budget) a win by weighted A*, at most eight times as long, mostly the same.
    bool shortest = true;
    double branching = 0; ///< mean number of accepted moves along the solution
    /// Share of reachable states from which no move list wins any more (traps without
    /// tools); only known when the search was exhaustive.
    double deadEnds = 0;
};

/// Boards of up to this many planks too large to explore whole get the shortest win by A*.
inline constexpr int kShortestPlanks = 12;

/// Breadth-first search from the start, without tools, over at most `maxStates` states.
Solution solve(const BoardModel& model, size_t maxStates = 50000);
/// The same from a given state (after a tool, say).
Solution solveFrom(const BoardModel& model, const State& from, size_t maxStates = 50000);

} // namespace levelcheck
