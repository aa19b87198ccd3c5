#include "tools/levelgen/Arrange.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace levelgen {

std::vector<size_t> spikeFreeOrder(const std::vector<double>& scores, double floor) {
    std::vector<size_t> all(scores.size());
    std::iota(all.begin(), all.end(), size_t(0));
    std::stable_sort(all.begin(), all.end(),
                     [&](size_t a, size_t b) { return scores[a] < scores[b]; });
    std::vector<size_t> rise, rest;
    for (size_t i : all)
        (scores[i] >= floor ? rise : rest).push_back(i);
    if (rise.empty())
        return all;
    // Too few easier levels for a breather after every fifth: in each run of five the
    // easiest goes last, four rising to a peak and then a breather.
    for (size_t g = 0; rest.size() * 5 < rise.size() && g + 1 < rise.size(); g += 5) {
        auto end = rise.begin() + long(std::min(rise.size(), g + 5));
        std::rotate(rise.begin() + long(g), rise.begin() + long(g) + 1, end);
    }
    std::vector<size_t> out;
    size_t given = 0;
    for (size_t k = 0; k < rise.size(); ++k) {
        out.push_back(rise[k]);
        const size_t due = rest.size() * (k + 1) / rise.size();
        for (; given < due; ++given)
            out.push_back(rest[given]);
    }
    return out;
}

std::vector<size_t> spreadFamilies(std::vector<size_t> order,
                                   const std::vector<std::string>& families,
                                   const std::vector<std::string>& before, size_t window) {
    // Each place takes one of the next kReach levels whose family is not too soon, else the
    // one whose family came longest ago.
    constexpr size_t kReach = 16;
    std::vector<std::string> run = before;
    std::vector<size_t> out;
    auto since = [&](const std::string& f) {
        if (f.empty())
            return window;
        for (size_t back = 1; back <= run.size() && back < window; ++back)
            if (run[run.size() - back] == f)
                return back;
        return window;
    };
    std::map<std::string, int> left;
    for (size_t k : order)
        ++left[families[k]];
    while (!order.empty()) {
        // Of those that may stand here, the family with the most levels still to place, as
        // a cooldown schedule does, so that no family is left bunched at the end.
        size_t pick = 0, best = 0;
        int most = -1;
        // A hand-made board first in line never has to wait.
        for (size_t k = 0; k < order.size() && k < kReach && !families[order[0]].empty(); ++k) {
            const std::string& f = families[order[k]];
            const size_t s = since(f);
            const int n = s >= window ? (f.empty() ? 0 : left[f]) : -1;
            if (n > most || (most < 0 && s > best))
                most = n, best = s, pick = k;
        }
        const std::string& f = families[order[pick]];
        out.push_back(order[pick]);
        run.push_back(f);
        --left[f];
        order.erase(order.begin() + long(pick));
    }
    return out;
}

namespace {

constexpr size_t kSpikeWindow = 10;

// Broken rules of an order: spikes, families too soon, and a floor the first ten miss.
int brokenRules(const std::vector<size_t>& order, const std::vector<double>& scores,
                const std::vector<std::string>& families, const std::vector<std::string>& before,
                double floor, size_t window) {
    int broken = 0;
    double first = 0;
    for (size_t i = 0; i < order.size() && i < kSpikeWindow; ++i)
        first = std::max(first, scores[order[i]]);
    broken += first < floor && !order.empty();
    for (size_t i = 0; i + kSpikeWindow < order.size(); ++i) {
        double after = 0;
        for (size_t j = i + 1; j <= i + kSpikeWindow; ++j)
            after = std::max(after, scores[order[j]]);
        broken += scores[order[i]] > after;
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string& f = families[order[i]];
        if (f.empty())
            continue;
        for (size_t back = 1; back < window; ++back) {
            const std::string* g = back <= i                   ? &families[order[i - back]]
                                   : back - i <= before.size() ? &before[before.size() - (back - i)]
                                                               : nullptr;
            if (g && *g == f) {
                ++broken;
                break;
            }
        }
    }
    return broken;
}

} // namespace

std::vector<size_t> repairOrder(std::vector<size_t> order, const std::vector<double>& scores,
                                const std::vector<std::string>& families,
                                const std::vector<std::string>& before, double floor,
                                size_t window) {
    int broken = brokenRules(order, scores, families, before, floor, window);
    for (int sweep = 0; sweep < 40 && broken > 0; ++sweep) {
        bool better = false;
        for (size_t i = 0; i < order.size(); ++i)
            for (size_t j = i + 1; j < order.size() && j <= i + kSpikeWindow; ++j) {
                std::swap(order[i], order[j]);
                const int now = brokenRules(order, scores, families, before, floor, window);
                if (now < broken) {
                    broken = now;
                    better = true;
                } else {
                    std::swap(order[i], order[j]);
                }
            }
        if (!better)
            break;
    }
    return order;
}

} // namespace levelgen
