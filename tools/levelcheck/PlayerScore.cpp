/*
 * Plays a board with seeded player models and turns their averaged runs into a difficulty score
 * and a reward time; a separate function grades one finishing time. The score and the reward time
 * rest on the steady player alone.
 */
#include "tools/levelcheck/PlayerScore.h"

#include <algorithm>
#include <cmath>

namespace levelcheck {

namespace {

PaceFigures runsOf(const BoardModel& board, PlayerParams params, const std::vector<Move>& win,
                   int runs) {
    PlayerModel player(board, params, win);
    PaceFigures f;
    double moves = 0, traps = 0;
    for (int k = 0; k < runs; ++k) {
        // Seeds 1 to `runs` make the figures repeatable.
        const PlayerRun r = player.play(unsigned(k + 1));
        moves += r.moves;
        traps += r.trapMoves;
        f.restarts += r.restarts;
        f.seconds += r.seconds;
        f.runSeconds.push_back(r.seconds);
        f.capped += r.capped;
    }
    // Zero runs divide by 1, leaving the averages 0.
    const double n = std::max(1, runs);
    f.moves = moves / n;
    f.restarts /= n;
    f.seconds /= n;
    f.trapShare = moves > 0 ? traps / moves : 0;
    return f;
}

} // namespace

// 20 moves, trap share 0.25 and 2 restarts give 20 * 2 + 10 = 50.
double playerScore(const PaceFigures& steady) {
    return steady.moves * (1 + 4 * steady.trapShare) + 5 * steady.restarts;
}

ModelScore modelScore(const content::LevelDesc& level, const std::vector<Move>& win, Paces paces,
                      int runs) {
    const BoardModel board(level);
    ModelScore s;
    s.steady = runsOf(board, steadyPlayer(), win, runs);
    s.trapsOnTheWay = PlayerModel(board, steadyPlayer(), win).trapsAlongWin();
    if (paces == Paces::All) {
        s.fast = runsOf(board, fastPlayer(), win, runs);
        s.slow = runsOf(board, slowPlayer(), win, runs);
    }
    s.score = playerScore(s.steady);
    return s;
}

int rewardTier(double seconds, double rewardTime) {
    if (rewardTime <= 0 || seconds >= rewardTime)
        return 1;
    // For a reward time of 100, 50 seconds give int(2.5) + 1 = 3; 0 seconds would give 6, hence
    // the cap.
    return std::min(5, int((rewardTime - seconds) / rewardTime * 5) + 1);
}

double modelRewardTime(const ModelScore& score) {
    // Rounds up to a multiple of 5: 41.2 becomes 45.
    return std::ceil(score.steady.seconds / kSteadyShare / 5) * 5;
}

} // namespace levelcheck
