#include "tools/levelcheck/Solver.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace levelcheck {

Solution solve(const BoardModel& model, size_t maxStates) {
    return solveFrom(model, model.start(), maxStates);
}

Solution solveFrom(const BoardModel& model, const State& from, size_t maxStates) {
    struct Node {
        State state;
        int parent = -1;
        Move move;
        std::vector<std::uint32_t> next;
    };
    std::vector<Node> nodes;
    std::unordered_map<std::string, std::uint32_t> seen;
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
