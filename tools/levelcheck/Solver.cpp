#include "tools/levelcheck/Solver.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <queue>
#include <tuple>
#include <unordered_map>

namespace levelcheck {

Solution solve(const BoardModel& model, size_t maxStates) {
    return solveFrom(model, model.start(), maxStates);
}

namespace {

// Budgets of the two searches beyond breadth-first, in multiples of its own (50,000 states
// by default). Of the shipped levels, the exact search needs at most 792,806 states (a board
// of 12 planks; 2,000,000 allowed) and the weighted one 146,812 (of 14 planks; 500,000
// allowed): each budget leaves more than twice the room the largest board takes, while a
// board beyond it is given up in seconds (levelcheck --no-replay prints the states).
constexpr size_t kExactFactor = 40, kBoundedFactor = 10;
constexpr int kBoundedWeight = 8;

// Every screw that sits in an opening of a plank still up must be lifted at least once:
// a lower bound on the moves left that no move lowers by more than one.
int movesLeftAtLeast(const BoardModel& model, const State& s) {
    std::uint64_t openings = 0;
    for (size_t i = 0; i < s.planks.size(); ++i)
        if (s.planks[i].kind != PlankState::Gone)
            openings |= model.openingMask(int(i));
    return std::popcount(s.screws & openings);
}

// A* on moves: the same shortest solution as breadth-first, through far fewer states on
// boards too large to explore whole. A `weight` above 1 trades the shortest win for one at
// most `weight` times as long, found through far fewer states again.
Solution shortestByAStar(const BoardModel& model, const State& from, size_t maxStates,
                         int weight = 1) {
    struct Node {
        State state;
        int parent;
        Move move;
        int g;
    };
    std::vector<Node> nodes{{from, -1, {}, 0}};
    std::unordered_map<StateKey, int, StateKeyHash> best{{from.key(), 0}};
    using Entry = std::tuple<int, int, std::uint32_t>; // f, -g, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.emplace(weight * movesLeftAtLeast(model, from), 0, 0);
    Solution out;
    while (!open.empty()) {
        auto [f, negG, n] = open.top();
        open.pop();
        if (best.find(nodes[n].state.key())->second != int(n))
            continue; // a cheaper way to this state came since: that node stands for it
        if (model.won(nodes[n].state)) {
            out.found = true;
            std::vector<int> path;
            for (int k = int(n); k >= 0; k = nodes[size_t(k)].parent)
                path.push_back(k);
            std::reverse(path.begin(), path.end());
            double options = 0;
            for (size_t k = 1; k < path.size(); ++k) {
                const State& before = nodes[size_t(path[k - 1])].state;
                const Node& step = nodes[size_t(path[k])];
                out.moves.push_back(step.move);
                out.brokenAfter.push_back(model.brokenCount(step.state));
                out.dropped.push_back(model.dropped(before, step.move.from));
                options += double(model.successors(before).size());
            }
            out.branching = path.size() > 1 ? options / double(path.size() - 1) : 0;
            out.shortest = weight == 1;
            break;
        }
        if (nodes.size() >= maxStates)
            break;
        int g = nodes[n].g + 1;
        for (auto& [move, next] : model.successors(nodes[n].state)) {
            StateKey key = next.key();
            auto it = best.find(key);
            if (it != best.end() && nodes[size_t(it->second)].g <= g)
                continue;
            int h = movesLeftAtLeast(model, next);
            nodes.push_back({std::move(next), int(n), move, g});
            int index = int(nodes.size() - 1);
            best[key] = index;
            open.emplace(g + weight * h, -g, std::uint32_t(index));
        }
    }
    out.states = nodes.size();
    return out;
}

} // namespace

Solution solveFrom(const BoardModel& model, const State& from, size_t maxStates) {
    struct Node {
        State state;
        int parent = -1;
        Move move;
        std::vector<std::uint32_t> next;
    };
    std::vector<Node> nodes;
    std::unordered_map<StateKey, std::uint32_t, StateKeyHash> seen;
    nodes.push_back({from, -1, {}, {}});
    seen.emplace(from.key(), 0);

    Solution out;
    int winner = model.won(from) ? 0 : -1;
    out.exhaustive = true;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (model.won(nodes[i].state))
            continue;
        for (auto& [move, next] : model.successors(nodes[i].state)) {
            auto [it, fresh] = seen.emplace(next.key(), std::uint32_t(nodes.size()));
            if (fresh) {
                if (nodes.size() >= maxStates) {
                    seen.erase(it);
                    out.exhaustive = false;
                    continue;
                }
                bool win = model.won(next);
                nodes.push_back({std::move(next), int(i), move, {}});
                if (win && winner < 0)
                    winner = int(nodes.size() - 1);
            }
            nodes[i].next.push_back(it->second);
        }
    }
    out.states = nodes.size();
    if (!out.exhaustive) {
        // Too many states to weigh every one: find the shortest win alone; on a board of
        // more planks, where that costs tens of seconds, a win by the weighted search.
        Solution shortest;
        if (from.planks.size() <= size_t(kShortestPlanks))
            shortest = shortestByAStar(model, from, maxStates * kExactFactor);
        if (!shortest.found)
            shortest = shortestByAStar(model, from, maxStates * kBoundedFactor, kBoundedWeight);
        shortest.exhaustive = false;
        return shortest;
    }
    if (winner < 0)
        return out;

    out.found = true;
    std::vector<int> path;
    for (int n = winner; n >= 0; n = nodes[size_t(n)].parent)
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    double options = 0;
    for (size_t k = 1; k < path.size(); ++k) {
        const Node& n = nodes[size_t(path[k])];
        out.moves.push_back(n.move);
        out.brokenAfter.push_back(model.brokenCount(n.state));
        out.dropped.push_back(model.dropped(nodes[size_t(path[k - 1])].state, n.move.from));
        options += double(nodes[size_t(path[k - 1])].next.size());
    }
    out.branching = path.size() > 1 ? options / double(path.size() - 1) : 0;

    if (out.exhaustive) {
        // Backward from the wins over the reversed edges: what is left cannot win.
        std::vector<std::vector<std::uint32_t>> back(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            for (std::uint32_t j : nodes[i].next)
                back[j].push_back(std::uint32_t(i));
        std::vector<char> canWin(nodes.size(), 0);
        std::deque<std::uint32_t> queue;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (model.won(nodes[i].state)) {
                canWin[i] = 1;
                queue.push_back(std::uint32_t(i));
            }
        while (!queue.empty()) {
            std::uint32_t j = queue.front();
            queue.pop_front();
            for (std::uint32_t i : back[j])
                if (!canWin[i]) {
                    canWin[i] = 1;
                    queue.push_back(i);
                }
        }
        out.deadEnds = double(std::count(canWin.begin(), canWin.end(), 0)) / double(nodes.size());
    }
    return out;
}

} // namespace levelcheck
