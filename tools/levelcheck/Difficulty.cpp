#include "tools/levelcheck/Difficulty.h"

#include <cmath>
#include <random>

namespace levelcheck {

namespace {

// Moves that change the board: putting a screw back where it was is no step at all.
std::vector<std::pair<Move, State>> realMoves(const BoardModel& model, const State& s) {
    std::vector<std::pair<Move, State>> out = model.successors(s);
    std::erase_if(out, [](const auto& m) { return m.first.from == m.first.to; });
    return out;
}

// The player who picks any legal move, restarting when a trial runs long without a win.
double randomRestarts(const BoardModel& model, int moves, bool& capped) {
    std::mt19937 random(kRandomSeed);
    int wins = 0;
    for (int t = 0; t < kRandomTrials; ++t) {
        State s = model.start();
        for (int step = 0; step < randomSteps(moves) && !model.won(s); ++step) {
            auto next = realMoves(model, s);
            if (next.empty())
                break;
            std::uniform_int_distribution<size_t> pick(0, next.size() - 1);
            s = std::move(next[pick(random)].second);
        }
        wins += model.won(s) ? 1 : 0;
    }
    capped = wins == 0;
    // Trials until the first win are geometric: (1 − p) / p restarts on average.
    return capped ? double(kRandomTrials) : double(kRandomTrials - wins) / double(wins);
}

} // namespace

double difficultyScore(int moves, double restarts, double winningShare) {
    return double(moves) * std::log2(2 + restarts) * (2 - winningShare);
}

Difficulty measure(const BoardModel& model, const Solution& s) {
    Difficulty d;
    d.moves = int(s.moves.size());
    d.firstKnown = s.exhaustive;
    if (s.exhaustive)
        d.deadEnds = s.deadEnds;
    // Which first moves still win is known where the search explored every state; a board
    // too large for that counts none, taken at its hardest.
    for (auto& [move, next] : realMoves(model, model.start())) {
        ++d.firstMoves;
        if (s.exhaustive && (model.won(next) || solveFrom(model, next, s.states).found))
            ++d.winningFirst;
    }
    d.restarts = randomRestarts(model, d.moves, d.restartsCapped);
    const double share = d.firstMoves ? double(d.winningFirst) / double(d.firstMoves) : 1;
    d.score = difficultyScore(d.moves, d.restarts, share);
    return d;
}

} // namespace levelcheck
