#pragma once

#include "content/level/LevelFile.h"
#include "tools/levelcheck/PlayerModel.h"
#include "tools/levelcheck/Solver.h"

#include <vector>

// How hard a board is for people: the player model's figures over many seeded runs, and the
// one score made of them. The level generator and the checker both judge boards by this.
namespace levelcheck {

/// Seeded runs per level and player: run k of a level plays with seed k + 1.
inline constexpr int kModelRuns = 12;

/// Means over the runs of one kind of player.
struct PaceFigures {
    double moves = 0;               ///< moves to a win, every attempt counted
    double restarts = 0;            ///< attempts given up on the way
    double trapShare = 0;           ///< of all moves, the share that left a board with no win
    double seconds = 0;             ///< time to the win at the player's pace
    std::vector<double> runSeconds; ///< the same, run by run
    int capped = 0;                 ///< runs stopped at the move cap
};

struct ModelScore {
    PaceFigures steady; ///< the figures the score is made of
    PaceFigures fast;
    PaceFigures slow;
    PlayerModel::Traps trapsOnTheWay; ///< see PlayerModel::trapsAlongWin
    double score = 0;
};

/// The score, from the steady player's figures:
///
///     score = moves × (1 + 4 × trap share) + 5 × restarts
///
/// Moves to a win count every attempt, so a board that traps pays for its restarts there;
/// the trap share weighs the moves that doom an attempt again, and a restart costs about
/// five moves more: the board again from the start, and the heart to do it. Every run ends
/// in a win (the player works out a move of the win every few attempts), so the score is
/// finite and goes on growing with what a board costs.
double playerScore(const PaceFigures& steady);

/// Which players to run: the steady one alone makes the score and `RewardTime`; the fast
/// and the slow one show what the rule pays them.
enum class Paces { Steady, All };

/// The figures and the score. The level must have passed the checker's own checks, and
/// `win` must win it (the solver's solution); `runs` seeded runs of each player.
ModelScore modelScore(const content::LevelDesc& level, const std::vector<Move>& win,
                      Paces paces = Paces::Steady, int runs = kModelRuns);

/// The reward tier (1 to 5) of a win after `seconds` of a level of `rewardTime`, as the
/// level screen pays it: 5 while at least 80 % of the time is left, 1 below 20 % and at 0.
int rewardTier(double seconds, double rewardTime);

/// `RewardTime` by the rule: 2.5 × the steady player's time, rounded up to 5 s. The steady
/// player then uses two fifths of it, on the line between tiers 4 and 3.
inline constexpr double kSteadyShare = 0.4;
double modelRewardTime(const ModelScore& score);

} // namespace levelcheck
