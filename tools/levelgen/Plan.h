#pragma once

#include "tools/levelgen/BoardGenerator.h"

#include <optional>
#include <string>
#include <vector>

// The curve to make: a line per generated level with its board's target and the score it
// should reach.
namespace levelgen {

struct PlanEntry {
    Target target;
    double score = 0;
};

/// Lines "NUMBER PLANKS DEPTHS FREE MECHANICS SCORE [FAMILY]"; MECHANICS is "-" or a comma
/// list of lock, fake, poly, swing (most planks on one screw) and hang (every plank on one
/// screw); FAMILY names a composition (Compositions.h); '#' starts a comment. Nothing when a line
/// does not read, with its number in `error`.
std::optional<std::vector<PlanEntry>> parsePlan(const std::string& text, std::string& error);

} // namespace levelgen
