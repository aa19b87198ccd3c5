#pragma once

#include "tools/levelcheck/BoardModel.h"
#include "tools/levelcheck/BoardView.h"

#include <cstdint>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A person solving a board, as a seeded model: it sees the planks the camera shows, looks a
// few moves ahead, prefers moves that free or nearly free a plank, remembers the boards it
// has been on and restarts from a dead end, working out a little more of a win each few
// attempts. Its runs measure how hard a board is for people.
namespace levelcheck {

/// How a kind of player chooses and how fast it plays.
struct PlayerParams {
    const char* name = "steady";
    int lookahead = 2;          ///< moves looked ahead: 1 or 2
    int beam = 4;               ///< of the moves at hand, this many best are looked beyond
    double noise = 0.08;        ///< how loosely it picks among moves: a plank freed is worth 1
    double thinkSeconds = 1.5;  ///< before each move
    double thinkPerPlank = 0.1; ///< more before each move for every plank in view still up
    double tapSeconds = 0.4;    ///< per tap; a move takes two
};

/// A quick player looks two moves ahead and plays fast; a steady one, the player `RewardTime`
/// is made for, looks one move ahead; a slow one looks one ahead too, picks more loosely and
/// takes its time.
PlayerParams fastPlayer();
PlayerParams steadyPlayer();
PlayerParams slowPlayer();

/// What one run did, from the start to the win.
struct PlayerRun {
    int moves = 0;       ///< every move of every attempt
    int restarts = 0;    ///< attempts given up
    int trapMoves = 0;   ///< moves from a board that could still be won to one that cannot
    double seconds = 0;  ///< at the player's pace, restarts included
    bool capped = false; ///< stopped at the move cap: the figures are what it did until then
};

/// Seconds a restart costs: the button, the level coming up again, a look at the board.
inline constexpr double kRestartSeconds = 5;

class PlayerModel final {
public:
    /// `win` is a move list that wins the board: every few attempts given up, the player
    /// works out one more move of it, so that every run ends in a win.
    PlayerModel(const BoardModel& board, PlayerParams params, const std::vector<Move>& win);
    /// One person's play, the same for the same seed.
    PlayerRun play(unsigned seed);
    /// Of the moves at hand on the boards along the win, the share after which no win is
    /// left (of those whose outcome the search finds out): how many traps the board lays on
    /// the way, whoever plays it.
    struct Traps {
        double share = 0;
        double known = 0; ///< the share of the moves whose outcome was found out
    };
    Traps trapsAlongWin();

private:
    using Next = std::vector<std::pair<Move, StateKey>>;
    struct Memory;
    /// The move a person makes here (an index in `moves`); nothing at a dead end.
    std::optional<size_t> choose(const State& s, const Next& moves,
                                 const std::unordered_set<StateKey, StateKeyHash>& been,
                                 const Memory& memory, double noise, std::mt19937& random);
    /// After a failed attempt: what to make again, and which board not to go to again.
    void lookBack(Memory& memory, const std::vector<StateKey>& path, const std::vector<Move>& made,
                  int trapAt, int lastProgress, std::mt19937& random) const;
    /// Planks in view still up: what a person looks over before a move.
    int planksUp(const State& s) const;
    const Next& next(const StateKey& at);
    State decode(const StateKey& key) const;
    /// The planks a person sees on this board: the ones of which enough shows.
    std::uint32_t seen(const State& s) const;
    /// What the board is worth to a person who sees `seen`: planks gone, nearly free, loosened.
    double worth(const State& s, std::uint32_t seen) const;
    /// 1: a win is still left from here; 0: none is; -1: not found out within the budget.
    int winnable(const StateKey& at);
    /// The seconds a plank takes to fall from where it is to the floor.
    double fallSeconds(int plank) const;

    const BoardModel& m_board;
    PlayerParams m_params;
    BoardView m_view;
    std::vector<StateKey> m_winPath; ///< the boards along `win`, from the start
    std::unordered_map<StateKey, Next, StateKeyHash> m_next;
    std::unordered_map<StateKey, int, StateKeyHash> m_winnable;
};

} // namespace levelcheck
