#pragma once

#include "tools/levelcheck/Checker.h"

#include <vector>

namespace levelcheck {

/// Plays the replayed levels again in chains of `options.chainLength` consecutive levels,
/// each chain in one process under every timing, and adds a fault to each level a chain
/// did not win: a level must play the same whatever the session played before it.
void replayChains(CheckReport& report, const std::vector<content::LevelDesc>& levels,
                  const std::vector<int>& replayed, const CheckOptions& options);

} // namespace levelcheck
