#include "tools/levelcheck/PlayerModel.h"

#include "content/level/BoardGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <unordered_set>

namespace levelcheck {

namespace {

// A plank of which less than this shows is one the person does not reckon with.
constexpr float kSeenShare = 0.15f;
// What a board is worth: a plank gone counts 1, one hanging on a screw or loose this much,
// one still fixed this much for each share of its screws already out.
constexpr double kHangingWorth = 0.5, kLoosenedWorth = 0.25;
constexpr double kWinWorth = 100;
constexpr double kInTheWay = 0.2;
// A move's worth looked beyond counts this much of the best that follows it.
constexpr double kAheadDiscount = 0.9;
// Attempts given up for each move of a win a person works out, from the start on.
constexpr int kInsightEvery = 3;
// Where it is not clear what went wrong, a person now and then backs up further.
constexpr double kFurtherBack = 0.6;
// After this many restarts a person picks twice as loosely, after twice as many three times.
constexpr double kRestartsToLoosen = 5;
// States searched to find whether a win is left from a board.
constexpr size_t kWinnableBudget = 150;
// Boards remembered with their moves; past this the memory starts again.
constexpr size_t kMemory = 20000;
constexpr double kGravity = 9.81;

// Without a plank broken or loosened for this many moves, a person sees that it is stuck.
int stallLimit(const content::LevelDesc& level) {
    return 6 + int(level.planks.size());
}
// An attempt this long has lost its way: about twice the screws there are to lift.
int attemptLimit(const content::LevelDesc& level) {
    return 6 + 2 * int(level.screws.size());
}
// How far the board has come: planks broken and planks loosened, which a person sees.
int progress(const State& s) {
    int n = 0;
    for (const PlankState& p : s.planks)
        n += p.kind == PlankState::Gone ? 2 : p.kind != PlankState::Fixed ? 1 : 0;
    return n;
}

} // namespace

PlayerParams fastPlayer() {
    return {"fast", 2, 8, 0.03, 0.4, 0.03, 0.2};
}

PlayerParams steadyPlayer() {
    return {"steady", 1, 1, 0.08, 1.5, 0.1, 0.4};
}

PlayerParams slowPlayer() {
    return {"slow", 1, 1, 0.15, 3.0, 0.25, 0.6};
}

PlayerModel::PlayerModel(const BoardModel& board, PlayerParams params, const std::vector<Move>& win)
    : m_board(board), m_params(params), m_view(board.level()) {
    State s = board.start();
    m_winPath.push_back(s.key());
    for (const Move& m : win) {
        std::optional<State> after = board.apply(s, m);
        if (!after)
            break;
        s = std::move(*after);
        m_winPath.push_back(s.key());
    }
}

State PlayerModel::decode(const StateKey& key) const {
    State s;
    s.screws = key.screws;
    s.keyDelivered = key.keyDelivered;
    s.planks.resize(m_board.level().planks.size());
    for (size_t i = 0; i < s.planks.size(); ++i) {
        const auto byte = std::uint8_t(key.planks[i / 8] >> (8 * (i % 8)));
        s.planks[i].kind = PlankState::Kind(byte & 3);
        s.planks[i].disturbed = (byte & 4) != 0;
        s.planks[i].opening = std::uint8_t(byte >> 3);
    }
    return s;
}

const PlayerModel::Next& PlayerModel::next(const StateKey& at) {
    if (auto it = m_next.find(at); it != m_next.end())
        return it->second;
    if (m_next.size() >= kMemory)
        m_next.clear();
    Next out;
    for (auto& [move, state] : m_board.successors(decode(at)))
        if (StateKey key = state.key(); !(key == at)) // a screw put back may let planks go
            out.emplace_back(move, key);
    return m_next.emplace(at, std::move(out)).first->second;
}

std::uint32_t PlayerModel::seen(const State& s) const {
    std::uint32_t standing = 0;
    for (size_t i = 0; i < s.planks.size(); ++i)
        if (s.planks[i].kind == PlankState::Fixed)
            standing |= std::uint32_t(1) << i;
    std::uint32_t out = 0;
    for (size_t i = 0; i < s.planks.size(); ++i)
        if (m_view.shownShare(int(i), standing) >= kSeenShare)
            out |= std::uint32_t(1) << i;
    return out;
}

double PlayerModel::worth(const State& s, std::uint32_t seenPlanks) const {
    if (m_board.won(s))
        return kWinWorth;
    // A screw parked where a plank still up will swing or fall stops it there: a person
    // parks screws out of the way.
    std::uint64_t holding = 0, way = 0;
    for (size_t i = 0; i < s.planks.size(); ++i)
        if (s.planks[i].kind != PlankState::Gone) {
            holding |= m_board.openingMask(int(i));
            way |= m_board.inTheWay(int(i));
        }
    double w = -kInTheWay * std::popcount(s.screws & ~holding & way);
    for (size_t i = 0; i < s.planks.size(); ++i) {
        if (!((seenPlanks >> i) & 1))
            continue;
        switch (s.planks[i].kind) {
        case PlankState::Gone:
            w += 1;
            break;
        case PlankState::Swinging:
        case PlankState::Loose:
            w += kHangingWorth;
            break;
        case PlankState::Fixed: {
            const std::uint64_t openings = m_board.openingMask(int(i));
            const int count = std::popcount(openings);
            const int held = std::popcount(openings & s.screws);
            w += count ? kLoosenedWorth * double(count - held) / double(count) : 0;
            break;
        }
        }
    }
    return w;
}

PlayerModel::Traps PlayerModel::trapsAlongWin() {
    int moves = 0, known = 0, traps = 0;
    for (size_t k = 0; k + 1 < m_winPath.size(); ++k) {
        const Next from = next(m_winPath[k]); // a copy: the searches may refill the memory
        for (const auto& [move, after] : from) {
            const int w = winnable(after);
            ++moves;
            known += w >= 0;
            traps += w == 0;
        }
    }
    return {known ? double(traps) / double(known) : 0, moves ? double(known) / double(moves) : 0};
}

int PlayerModel::planksUp(const State& s) const {
    const std::uint32_t seenPlanks = seen(s);
    int n = 0;
    for (size_t i = 0; i < s.planks.size(); ++i)
        n += ((seenPlanks >> i) & 1) && s.planks[i].kind != PlankState::Gone;
    return n;
}

int PlayerModel::winnable(const StateKey& at) {
    if (auto it = m_winnable.find(at); it != m_winnable.end())
        return it->second;
    // Depth first, the most promising move first: a win left is mostly found at once; a
    // board with none left mostly has few boards after it, all searched. Each board is
    // searched on its own, so that what a run finds never hangs on the runs before it.
    std::unordered_set<StateKey, StateKeyHash> visited{at};
    std::vector<std::vector<StateKey>> stack;
    auto push = [&](const StateKey& key) {
        std::vector<std::pair<double, StateKey>> ranked;
        for (const auto& [move, after] : next(key))
            ranked.emplace_back(worth(decode(after), ~std::uint32_t(0)), after);
        // Last the best, to be taken first from the back.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<StateKey> order;
        for (auto& r : ranked)
            order.push_back(r.second);
        stack.push_back(std::move(order));
    };
    int result = 0;
    if (m_board.won(decode(at)))
        result = 1;
    else
        push(at);
    while (result == 0 && !stack.empty()) {
        if (stack.back().empty()) {
            stack.pop_back();
            continue;
        }
        const StateKey key = stack.back().back();
        stack.back().pop_back();
        if (!visited.insert(key).second)
            continue;
        if (m_board.won(decode(key)))
            result = 1;
        else if (visited.size() >= kWinnableBudget)
            result = -1;
        else
            push(key);
    }
    m_winnable.emplace(at, result);
    return result;
}

double PlayerModel::fallSeconds(int plank) const {
    const float y = m_board.level().planks[size_t(plank)].position.y;
    return std::sqrt(2 * std::max(0.f, y - content::board::kFloorY) / kGravity);
}

// What a person keeps from one attempt to the next.
struct PlayerModel::Memory {
    std::vector<StateKey> path; ///< the boards of the last attempt, from the start
    size_t replay = 0;          ///< moves of it to make again before trying anew
    size_t known = 0;           ///< moves of a win it has worked out
    /// Boards it knows lead nowhere: a move it backed out of, where an attempt ended.
    std::unordered_set<StateKey, StateKeyHash> nowhere;
    /// Screws it knows not to lift on a board: the lift of a move that doomed an attempt,
    /// whichever hole it went to. A board's key with the hole's bit turned over.
    std::unordered_set<StateKey, StateKeyHash> badLifts;
};

namespace {

StateKey liftKey(StateKey at, int from) {
    at.screws ^= holeBit(from);
    at.keyDelivered = !at.keyDelivered; // apart from every board's own key
    return at;
}

} // namespace

std::optional<size_t> PlayerModel::choose(const State& s, const Next& moves,
                                          const std::unordered_set<StateKey, StateKeyHash>& been,
                                          const Memory& memory, double noise,
                                          std::mt19937& random) {
    const std::uint32_t seenPlanks = seen(s);
    // The moves to boards not yet seen in this attempt nor known to lead nowhere, by worth.
    std::vector<std::pair<double, size_t>> ranked;
    for (size_t k = 0; k < moves.size(); ++k)
        if (!been.count(moves[k].second) && !memory.nowhere.count(moves[k].second) &&
            !memory.badLifts.count(liftKey(s.key(), moves[k].first.from)))
            ranked.emplace_back(worth(decode(moves[k].second), seenPlanks), k);
    if (ranked.empty())
        return std::nullopt;
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<double> value;
    for (size_t r = 0; r < ranked.size(); ++r) {
        double v = ranked[r].first;
        const StateKey& after = moves[ranked[r].second].second;
        if (m_params.lookahead > 1 && r < size_t(m_params.beam) && v < kWinWorth) {
            const std::uint32_t seenThen = seen(decode(after));
            double ahead = 0;
            const Next then = next(after); // a copy: the memory may be refilled meanwhile
            for (const auto& [m2, after2] : then)
                if (!been.count(after2))
                    ahead = std::max(ahead, worth(decode(after2), seenThen));
            v = std::max(v, kAheadDiscount * ahead);
        }
        value.push_back(v);
    }
    // Better moves far likelier, none ruled out.
    const double top = *std::max_element(value.begin(), value.end());
    std::vector<double> weight;
    for (double v : value)
        weight.push_back(std::exp((v - top) / noise));
    std::discrete_distribution<size_t> pick(weight.begin(), weight.end());
    return ranked[pick(random)].second;
}

void PlayerModel::lookBack(Memory& memory, const std::vector<StateKey>& path,
                           const std::vector<Move>& made, int trapAt, int lastProgress,
                           std::mt19937& random) const {
    if (trapAt > 0)
        memory.badLifts.insert(liftKey(path[size_t(trapAt) - 1], made[size_t(trapAt) - 1].from));
    // Back to just before the move that doomed the attempt where that shows, else to just
    // before the last plank it let go, or now and then further back.
    int back = trapAt > 0 ? trapAt - 1 : std::max(0, lastProgress - 1);
    if (trapAt <= 0 && back > 0 && std::uniform_real_distribution<>(0, 1)(random) < kFurtherBack)
        back = std::uniform_int_distribution<int>(0, back)(random);
    if (size_t(back) + 1 < path.size())
        memory.nowhere.insert(path[size_t(back) + 1]);
    memory.nowhere.insert(path.back());
    memory.path = path;
    memory.replay = size_t(back);
    // Nothing left to try from the start: it begins afresh.
    if (memory.nowhere.count(path.front())) {
        memory.nowhere.clear();
        memory.badLifts.clear();
    }
}

PlayerRun PlayerModel::play(unsigned seed) {
    const content::LevelDesc& level = m_board.level();
    std::mt19937 random(seed);
    PlayerRun run;
    Memory memory;
    const State start = m_board.start();
    // Working out a move of the win every few attempts, a run is won within this many moves;
    // the cap only guards against a win the model cannot make.
    const int cap = int(kInsightEvery * m_winPath.size() + 1) * (attemptLimit(level) + 1);
    while (true) {
        State s = start;
        std::unordered_set<StateKey, StateKeyHash> been{s.key()};
        std::vector<StateKey> path{s.key()};
        std::vector<Move> made;
        int best = progress(s), sinceProgress = 0, lastProgress = 0;
        std::uint64_t falling = 0; // holes the planks let go by the last move pass over
        double fall = 0;
        bool won = false;
        int trapAt = -1; // where on the path the first trap move led
        // Each attempt given up makes a person try what it had not thought of.
        const double noise = m_params.noise * (1 + run.restarts / kRestartsToLoosen);
        while (!won && sinceProgress < stallLimit(level) &&
               int(path.size()) <= attemptLimit(level) && run.moves < cap) {
            const Next moves = next(s.key()); // a copy: looking ahead may refill the memory
            std::optional<size_t> chosen;
            // By heart: the moves of a win it has worked out, then the ones it made last
            // time up to where it went wrong.
            const StateKey* want = nullptr;
            if (path.size() <= memory.known)
                want = &m_winPath[path.size()];
            else if (path.size() <= memory.replay && memory.path[path.size() - 1] == path.back())
                want = &memory.path[path.size()];
            const bool again = want != nullptr;
            for (size_t k = 0; want && k < moves.size() && !chosen; ++k)
                if (moves[k].second == *want)
                    chosen = k;
            if (!chosen)
                chosen = choose(s, moves, been, memory, noise, random);
            if (!chosen)
                break; // a dead end, or only boards it has been on
            const auto [move, afterKey] = moves[*chosen];

            // The time: a look over the planks in view (none for a move made by heart), two
            // taps, and a wait only where the hole is one that planks let go a moment ago
            // are still falling past.
            if (!again)
                run.seconds += m_params.thinkSeconds + m_params.thinkPerPlank * planksUp(s);
            run.seconds += 2 * m_params.tapSeconds;
            if (move.to >= 0 && ((falling >> move.to) & 1))
                run.seconds += fall;
            const BoardModel::Drop drop = m_board.dropped(s, move.from);
            falling = drop.cover;
            fall = 0;
            for (int p : drop.planks)
                fall = std::max(fall, fallSeconds(p));

            const bool wasLive = winnable(s.key()) != 0;
            s = decode(afterKey);
            ++run.moves;
            if (wasLive && winnable(afterKey) == 0) {
                ++run.trapMoves;
                if (trapAt < 0)
                    trapAt = int(path.size());
            }
            been.insert(afterKey);
            path.push_back(afterKey);
            made.push_back(move);
            won = m_board.won(s);
            const int now = progress(s);
            sinceProgress = now > best ? 0 : sinceProgress + 1;
            if (now > best)
                lastProgress = int(path.size()) - 1;
            best = std::max(best, now);
        }
        if (won)
            return run;
        if (run.moves >= cap) {
            run.capped = true;
            return run;
        }
        lookBack(memory, path, made, trapAt, lastProgress, random);
        ++run.restarts;
        // Every few attempts given up, a person has worked out one more move of a win.
        if (run.restarts % kInsightEvery == 0 && memory.known + 1 < m_winPath.size())
            ++memory.known;
        run.seconds += kRestartSeconds;
    }
}

} // namespace levelcheck
