#pragma once

#include "tools/levelcheck/BoardModel.h"
#include "tools/levelcheck/Solver.h"

// How hard a board is, from the model's search and from a player who picks legal moves at
// random: the figures and the one score made of them.
namespace levelcheck {

struct Difficulty {
    int moves = 0;               ///< the shortest win
    double deadEnds = -1;        ///< share of reachable states with no win left; -1: not known
    int firstMoves = 0;          ///< moves the game accepts at the start (putting back excluded)
    int winningFirst = 0;        ///< of those, the ones after which a win is still found
    bool firstKnown = false;     ///< the search was exhaustive: else winningFirst is 0
    double restarts = 0;         ///< expected restarts of the random player
    bool restartsCapped = false; ///< no random trial won: `restarts` is a lower bound
    double score = 0;
};

/// Trials of the random player, each at most randomSteps(moves) moves long. From w wins the
/// restarts are known to about 1/sqrt(w): a board the random player wins one time in 20 gets
/// some 20 wins of 400, restarts of 19 +-22 %, which moves log2(2 + restarts) in the score by
/// about 0.3 of 4.4. Fewer trials would let the seed alone reorder neighbouring levels.
inline constexpr int kRandomTrials = 400;
inline constexpr unsigned kRandomSeed = 1;
constexpr int randomSteps(int moves) {
    return 2 * moves + 4;
}

/// The score: moves × log2(2 + restarts) × (2 − share of winning first moves). Length is
/// what a player must find, the restarts how often a player without a plan is trapped, and
/// a board where any first move still wins forgives what one where few do does not. On a
/// board too large to explore whole the share is taken as 0.
double difficultyScore(int moves, double restarts, double winningShare);

/// The figures for a board whose shortest win is `s` (found).
Difficulty measure(const BoardModel& model, const Solution& s);

} // namespace levelcheck
