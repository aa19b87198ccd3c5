#pragma once

#include "tools/levelcheck/Replay.h"

#include <vector>

namespace levelcheck {

/// Runs the replays in child processes, at most `jobs` at once, since the game's single
/// instances allow one level per process; a child that crashes is a fault of its replay,
/// with the end of what it wrote to stderr. One plan and one job run in this process.
std::vector<ReplayResult> runReplays(const std::vector<ReplayPlan>& plans, int jobs);
/// The same for chains: the levels of a chain are played one after another in one process
/// (see playChain), a chain of one as replayLevel plays it.
std::vector<std::vector<ReplayResult>> runChains(const std::vector<std::vector<ReplayPlan>>& chains,
                                                 int jobs);

} // namespace levelcheck
