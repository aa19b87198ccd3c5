#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The order of the levels after the fixed ones: a rise with breathers between, and no spike
// (no level harder than each of the ten after it).
namespace levelgen {

/// An order of `scores` (indices) for the levels that follow a fixed one that needs a
/// score of at least `floor` among the next ten: those at `floor` or above rise in turn, and
/// the others come between them as breathers, spread evenly, easiest first. With fewer
/// breathers than one in five, each run of five rising levels puts its easiest last.
std::vector<size_t> spikeFreeOrder(const std::vector<double>& scores, double floor);

/// `order` changed as little as it takes for no family to come twice within `window` levels
/// in a row: a level whose family came too soon changes places with the nearest later one
/// that may stand there. `families[i]` is level i's family, empty for a hand-made board (its
/// own design, never too soon); `before` holds the families of the fixed levels just before,
/// the last one nearest. Where no later level fits, the level stays.
std::vector<size_t> spreadFamilies(std::vector<size_t> order,
                                   const std::vector<std::string>& families,
                                   const std::vector<std::string>& before, size_t window);

/// `order` with levels swapped, each within ten places, until no level is harder than each of
/// the ten after it and no family comes back within `window` (or no swap helps any more): the
/// two rules `spikeFreeOrder` and `spreadFamilies` each hold alone. `floor` as there.
std::vector<size_t> repairOrder(std::vector<size_t> order, const std::vector<double>& scores,
                                const std::vector<std::string>& families,
                                const std::vector<std::string>& before, double floor,
                                size_t window);

} // namespace levelgen
