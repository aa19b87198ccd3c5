#include "tools/levelgen/Arrange.h"

#include <algorithm>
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

} // namespace levelgen
