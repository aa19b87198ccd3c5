#pragma once

#include <cstddef>
#include <vector>

// The order of the levels after the fixed ones: a rise with breathers between, and no spike
// (no level harder than each of the ten after it).
namespace levelgen {

/// An order of `scores` (indices) for the levels that follow a fixed one that needs a
/// score of at least `floor` among the next ten: those at `floor` or above rise in turn, and
/// the others come between them as breathers, spread evenly, easiest first. With fewer
/// breathers than one in five, each run of five rising levels puts its easiest last.
std::vector<size_t> spikeFreeOrder(const std::vector<double>& scores, double floor);

} // namespace levelgen
