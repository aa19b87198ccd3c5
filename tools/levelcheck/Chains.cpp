/*
 * Replays consecutive levels one after another as a chain and adds what goes wrong to the reports
 * of the levels concerned. It relies on solutions and earlier faults being in the report already,
 * since they decide which levels may join. Chains are chosen first, then planned once per timing
 * and run together, and only then are new faults written, so a failing chain does not affect the
 * choice of the others.
 */
#include "tools/levelcheck/Chains.h"

#include "tools/levelcheck/ReplayProcesses.h"

#include <algorithm>
#include <string>

namespace levelcheck {

namespace {

// An empty `replayed` list means no restriction by level number.
bool chained(const LevelReport& r, const std::vector<int>& replayed) {
    return r.solution.found && r.faults.empty() &&
           (replayed.empty() ||
            std::find(replayed.begin(), replayed.end(), r.number) != replayed.end());
}

// Runs of consecutive replayable levels, cut every `length` levels: a win panel's Next
// leads only to the next level.
std::vector<std::vector<size_t>> chainsOf(const CheckReport& report,
                                          const std::vector<int>& replayed, size_t length) {
    std::vector<std::vector<size_t>> out;
    std::vector<size_t> run;
    // Goes one step past the last level, where `in` is false, so that a run reaching the end is
    // stored as well.
    for (size_t i = 0; i <= report.levels.size(); ++i) {
        const bool in = i < report.levels.size() && chained(report.levels[i], replayed);
        if (in && run.size() < length && (run.empty() || run.back() + 1 == i)) {
            run.push_back(i);
            continue;
        }
        // A single level is dropped, as it has no step to a next level to try.
        if (run.size() > 1)
            out.push_back(run);
        run.clear();
        // A level that did not fit because the run was full starts the next one. With length 3 and
        // five good levels the runs are 0, 1, 2 and 3, 4.
        if (in)
            run.push_back(i);
    }
    return out;
}

} // namespace

void replayChains(CheckReport& report, const std::vector<content::LevelDesc>& levels,
                  const std::vector<int>& replayed, const CheckOptions& options) {
    const auto chains = chainsOf(report, replayed, size_t(options.chainLength));
    std::vector<std::vector<ReplayPlan>> plans;
    std::vector<std::vector<size_t>> who;
    for (const Timing& timing : options.timings)
        for (const auto& chain : chains) {
            // A traced level is traced in its chain too, from the chain's start.
            const bool traced = std::any_of(chain.begin(), chain.end(), [&](size_t i) {
                return report.levels[i].number == options.traceLevel;
            });
            // With a level to trace, chains without it are not run at all; a `traceLevel` of 0
            // runs them all.
            if (options.traceLevel && !traced)
                continue;
            auto& planned = plans.emplace_back();
            for (size_t i : chain) {
                const LevelReport& r = report.levels[i];
                planned.push_back(planFor(*r.level, r.solution, r.moveNames, "", levels, i));
                planned.back().timing = timing;
                planned.back().trace = traced ? options.trace : nullptr;
            }
            // Pushed in step with `plans`, so that index c finds the levels behind each result
            // below.
            who.push_back(chain);
        }
    // Traced plans all share `options.trace`, so they run one at a time.
    const auto results = runChains(plans, options.traceLevel ? 1 : options.jobs);
    for (size_t c = 0; c < results.size(); ++c) {
        const LevelReport& first = report.levels[who[c].front()];
        // The text names the chain's first level and timing, while the fault itself goes to the
        // level that failed.
        const std::string at = "replay in a chain from level " + std::to_string(first.number) +
                               " at " + plans[c].front().timing.name() + ": ";
        for (size_t k = 0; k < results[c].size(); ++k) {
            LevelReport& r = report.levels[who[c][k]];
            auto add = [&](const std::string& text) {
                r.faults.push_back({r.file, "level " + std::to_string(r.number), "", at + text});
            };
            for (const auto& f : results[c][k].faults)
                add(f);
            // A level that neither won nor gave a reason must still leave a fault, or the failure
            // would go unseen.
            if (!results[c][k].won && results[c][k].faults.empty())
                add("did not win");
        }
    }
}

} // namespace levelcheck
