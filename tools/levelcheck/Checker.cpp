#include "tools/levelcheck/Checker.h"

#include "tools/levelcheck/Chains.h"
#include "tools/levelcheck/CurveChecks.h"
#include "tools/levelcheck/LevelChecks.h"
#include "tools/levelcheck/Readability.h"
#include "tools/levelcheck/ReplayProcesses.h"
#include "tools/levelcheck/Sameness.h"
#include "tools/levelcheck/SearchCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace levelcheck {

namespace {

void fault(LevelReport& r, std::string field, std::string message) {
    r.faults.push_back(
        {r.file, "level " + std::to_string(r.number), std::move(field), std::move(message)});
}

void note(LevelReport& r, std::string field, std::string message) {
    r.notes.push_back(
        {r.file, "level " + std::to_string(r.number), std::move(field), std::move(message)});
}

// Targets closer than two fingertips: a design rule, a figure for the level's author while
// the design rules are not held as faults.
void noteSpacing(LevelReport& r, std::vector<DesignFinding>& design, bool asFault) {
    const std::optional<TargetSpacing>& t = r.replay->spacing;
    if (!t || t->cssPixels >= kMinTargetSpacing)
        return;
    char text[240];
    std::snprintf(text, sizeof text,
                  "tap targets \"%s\" and \"%s\" are %.1f CSS px apart with %s (the least: %.0f "
                  "CSS px at 390 x 844)",
                  t->a.c_str(), t->b.c_str(), double(t->cssPixels), t->style.c_str(),
                  double(kMinTargetSpacing));
    if (asFault) {
        design.push_back(
            {"finger spacing", {r.file, "level " + std::to_string(r.number), "", text}});
        return;
    }
    note(r, "", text);
}

// An empty list stands for every level.
bool wanted(const std::vector<int>& only, int number) {
    return only.empty() || std::find(only.begin(), only.end(), number) != only.end();
}

void take(LevelReport& r, const SearchResult& found) {
    r.solved = true;
    r.solution = found.solution;
    for (const SearchFault& f : found.faults)
        fault(r, f.field, f.message);
    if (!r.solution.found)
        return;
    r.moveNames = found.moveNames;
    r.difficulty = found.difficulty;
    r.score = r.difficulty.score;
    for (const BombLine& b : found.bombLines)
        r.bombLines.push_back({b, std::nullopt});
}

// The names of the levels that do not match the cache: changed or new, and kept but gone.
std::string cacheMismatch(const CheckReport& report, const std::vector<bool>& searchable,
                          const SearchCache& cache) {
    std::vector<std::string> changed, gone;
    std::set<std::string> present;
    for (size_t i = 0; i < report.levels.size(); ++i) {
        const LevelReport& r = report.levels[i];
        if (!searchable[i])
            continue;
        present.insert(r.file);
        if (!cache.find(r.file, r.hash))
            changed.push_back(r.file);
    }
    for (const auto& [file, entry] : cache.entries())
        if (!present.count(file))
            gone.push_back(file);
    auto list = [](const std::vector<std::string>& names) {
        std::string out;
        for (size_t i = 0; i < names.size() && i < 8; ++i)
            out += (i ? ", " : "") + names[i];
        return names.size() > 8 ? out + " and " + std::to_string(names.size() - 8) + " more" : out;
    };
    std::string text;
    if (!changed.empty())
        text = "changed or new, searched again: " + list(changed);
    if (!gone.empty())
        text +=
            (text.empty() ? "" : "; ") + std::string("kept but no longer searched: ") + list(gone);
    return text;
}

// The searches are independent and pure: one thread each, `jobs` at a time, each level
// taken from the cache where its file is kept unchanged. They are all joined before any
// replay process forks.
void searchLevels(CheckReport& report, const CheckOptions& options, const std::vector<int>& only) {
    std::string unusable;
    SearchCache cache = options.cacheFile.empty()
                            ? SearchCache(options.maxStates)
                            : SearchCache::load(options.cacheFile, options.maxStates, unusable);
    std::vector<bool> searchable;
    for (const LevelReport& r : report.levels)
        searchable.push_back(r.level && r.faults.empty());
    std::vector<std::optional<SearchResult>> results(report.levels.size());
    std::atomic<size_t> next{0};
    std::atomic<int> searched{0}, kept{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < report.levels.size();) {
            LevelReport& r = report.levels[i];
            if (!searchable[i] || !wanted(only, r.number))
                continue;
            const SearchResult* known = cache.find(r.file, r.hash);
            if (known && !options.verifyCache) {
                results[i] = *known;
                r.fromCache = true;
                ++kept;
            } else {
                results[i] = searchLevel(*r.level, options.maxStates);
                ++searched;
            }
            take(r, *results[i]);
            // The player model's figures are not kept: seeded and cheap beside a search.
            if (r.solution.found)
                r.model = modelScore(*r.level, r.solution.moves,
                                     options.allPaces ? Paces::All : Paces::Steady);
            if (known && !r.fromCache && !sameResult(*known, *results[i]))
                fault(r, "",
                      "the search finds otherwise than " + options.cacheFile.filename().string() +
                          " keeps for this file: run " + kSearchCacheCommand);
        }
    };
    std::vector<std::thread> pool;
    for (int k = 0; k < std::max(1, options.jobs); ++k)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    report.searched = searched;
    report.kept = kept;

    const std::string name = options.cacheFile.filename().string();
    if (options.writeCache) {
        SearchCache fresh(options.maxStates);
        for (size_t i = 0; i < report.levels.size(); ++i)
            if (results[i])
                fresh.put(report.levels[i].file, {report.levels[i].hash, *results[i]});
        std::string error;
        if (!only.empty())
            report.faults.push_back(
                {name, "all levels", "", "not written: every level must be searched"});
        else if (!fresh.save(options.cacheFile, error))
            report.faults.push_back({name, "all levels", "", error});
        return;
    }
    if (!options.cacheStrict)
        return;
    std::string mismatch = unusable.empty() ? cacheMismatch(report, searchable, cache) : unusable;
    if (!mismatch.empty())
        report.faults.push_back(
            {name, "all levels", "",
             "out of date (" + mismatch + "): run " + kSearchCacheCommand + " and commit it"});
}

void judgeReplay(LevelReport& r, const std::string& timing, bool modelRule) {
    const ReplayResult& replay = *r.replay;
    for (const auto& f : replay.faults)
        fault(r, "", "replay at " + timing + ": " + f);
    if (!replay.won || modelRule) // the model's rule is held without a replay
        return;
    const double time = r.level->RewardTime;
    const double knows = replay.seconds + kThinkSeconds * double(r.solution.moves.size());
    char text[240];
    if (replay.tier != 5) {
        std::snprintf(text, sizeof text, "the replay won in %.1f s but only in reward tier %d",
                      replay.seconds, replay.tier);
        fault(r, "levelinfo.RewardTime", text);
    } else if (knows > 0.2 * time || 3 * knows <= 0.2 * time) {
        // The physics differs a little from run to run: the rule's time is checked by what
        // it pays, a player who knows the solution the top tier, three times as slow not.
        std::snprintf(text, sizeof text,
                      "%g s does not follow the rule: a player who knows the solution takes "
                      "%.1f s; the rule gives %.0f s",
                      time, knows, rewardTimeFor(replay.seconds, r.solution.moves.size()));
        fault(r, "levelinfo.RewardTime", text);
    }
}

// A spike: a level harder than each of the ten after it.
void checkCurve(CheckReport& report) {
    auto& levels = report.levels;
    // The last kSpikeWindow levels are not judged, as too few follow them; a shorter set is not
    // judged at all.
    for (size_t i = 0; i + size_t(kSpikeWindow) < levels.size(); ++i) {
        double after = 0;
        for (size_t j = i + 1; j <= i + size_t(kSpikeWindow); ++j) {
            // One unsolved level in the window ends the whole check, since its score cannot be
            // compared.
            if (!levels[j].solution.found)
                return;
            after = std::max(after, levels[j].score);
        }
        if (levels[i].solution.found && levels[i].score > after) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "scores %.1f, harder than each of the %d levels after it (at most "
                          "%.1f): a spike in the curve",
                          levels[i].score, kSpikeWindow, after);
            fault(levels[i], "", text);
        }
    }
}

// The design rules over the whole run: the curve by the player model's scores, the
// mechanics and boards in their places, and `RewardTime` by the model's rule.
void checkDesign(CheckReport& report, const std::vector<content::LevelDesc>& loaded,
                 const CheckOptions& options) {
    auto add = [&](const char* rule, std::vector<content::LevelError> errors) {
        for (auto& e : errors)
            report.design.push_back({rule, std::move(e)});
    };
    if (loaded.size() != report.levels.size())
        return;
    add("mechanics and boards", runFaults(loaded));
    std::vector<double> scores;
    for (const LevelReport& r : report.levels) {
        if (!r.solution.found)
            return;
        scores.push_back(r.model.score);
        const double rule = modelRewardTime(r.model);
        if (std::abs(double(r.level->RewardTime) - rule) > 0.01) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "%g s, not the rule's %g s (2.5 times the steady player's %.1f s)",
                          double(r.level->RewardTime), rule, r.model.steady.seconds);
            report.design.push_back(
                {"RewardTime",
                 {r.file, "level " + std::to_string(r.number), "levelinfo.RewardTime", text}});
        }
    }
    add("curve", curveFaults(loaded, scores, options.curveFrom));
}

// The reference replay as a headless script, headed by the whole move list: a replay that
// won early leaves its last moves out of the taps, never out of the file.
void writeScript(const std::filesystem::path& dir, const LevelReport& r) {
    std::filesystem::create_directories(dir);
    // Drops the five characters of ".json", a suffix that levelFiles guarantees.
    std::string name = r.file.substr(0, r.file.size() - 5) + ".script";
    std::ofstream out(dir / name);
    // Level numbers here start at 1, the stored one at 0.
    out << "# " << r.file << ", stored \"LevelNumber\" " << r.number - 1
        << ", from the splash\n# moves:";
    for (const auto& m : r.moveNames)
        out << " " << m << ";";
    out << "\n";
    if (r.replay->wonEarlyAt)
        out << "# won after move " << r.replay->wonEarlyAt << ": the planks came down early\n";
    out << r.replay->script;
}

// One level's report from its file as the game read it: the parse, the checks of the level
// on its own, and the figures the table shows.
LevelReport readLevel(content::LevelFileRead& file, std::vector<DesignFinding>& design) {
    LevelReport r;
    r.file = file.file;
    r.number = file.number;
    content::LevelParse& parsed = file.parse;
    if (!file.bytes.empty())
        r.hash = contentHash(file.bytes);
    r.faults = parsed.errors;
    if (!parsed.level)
        return r;
    r.level = std::move(parsed.level);
    for (auto& e : checkLevel(*r.level))
        r.faults.push_back(e);
    if (r.faults.empty())
        for (auto& e : readabilityFaults(*r.level))
            design.push_back({"readable", std::move(e)});
    std::set<int> depths;
    for (const auto& p : r.level->planks)
        depths.insert(p.depth);
    r.depths = int(depths.size());
    r.locked = int(std::count_if(r.level->holes.begin(), r.level->holes.end(),
                                 [](const auto& h) { return h.locked; }));
    return r;
}

// Reads the folder into the report, a level report for each file in the game's order; the
// folder itself is returned for its errors and file count.
content::LevelFolder readFolder(CheckReport& report, const std::filesystem::path& dir) {
    content::LevelFolder folder = content::readLevelFolder(dir);
    report.faults = folder.errors;
    for (content::LevelFileRead& file : folder.files)
        report.levels.push_back(readLevel(file, report.design));
    return folder;
}

// The checks between levels: the set's own, near copies and family repeats, each given to
// the level it names; and the run's two most alike boards.
void checkBetweenLevels(CheckReport& report, const std::vector<content::LevelDesc>& loaded) {
    std::vector<content::LevelError> between = checkLevelSet(loaded);
    const RunLikeness alike = runLikeness(loaded);
    between.insert(between.end(), alike.nearCopies.begin(), alike.nearCopies.end());
    const auto repeats = familyRepeats(loaded);
    between.insert(between.end(), repeats.begin(), repeats.end());
    for (auto& e : between)
        for (auto& r : report.levels)
            if (r.file == e.file)
                r.faults.push_back(e);
    if (alike.a.empty())
        return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "sameness: the two most alike boards: %s and %s, %.2f%s (a near copy: "
                  "%.2f)\n",
                  alike.a.c_str(), alike.b.c_str(), alike.closest.sameness,
                  alike.closest.mirrored ? " after a mirror" : "", kNearCopy);
    report.sameness = line;
}

// Which replay a plan is: of which level, the shortest win or a bomb line, at which timing.
struct ReplayRun {
    size_t level;
    int bombLine; ///< -1: the shortest win
    size_t timing;
};

// The replays of every wanted level without fault: the shortest win and each bomb line, at
// every timing; the view is checked on the reference replay of the shortest win.
void planReplays(const CheckReport& report, const std::vector<content::LevelDesc>& loaded,
                 const std::vector<int>& replayed, const CheckOptions& options,
                 std::vector<ReplayPlan>& plans, std::vector<ReplayRun>& runs) {
    for (size_t i = 0; i < report.levels.size(); ++i) {
        const LevelReport& r = report.levels[i];
        if ((options.traceLevel && r.number != options.traceLevel) || !wanted(replayed, r.number))
            continue;
        if (!r.solution.found || !r.faults.empty())
            continue;
        for (size_t t = 0; t < options.timings.size(); ++t) {
            plans.push_back(planFor(*r.level, r.solution, r.moveNames, "", loaded, i));
            runs.push_back({i, -1, t});
            for (size_t b = 0; b < r.bombLines.size(); ++b) {
                const Line& line = r.bombLines[b];
                plans.push_back(
                    planFor(*r.level, line.solution, line.moveNames, line.bomb, loaded, i));
                runs.push_back({i, int(b), t});
            }
        }
    }
    for (size_t k = 0; k < plans.size(); ++k) {
        plans[k].trace = options.trace;
        plans[k].timing = options.timings[runs[k].timing];
        plans[k].checkView = runs[k].timing == 0 && runs[k].bombLine < 0;
    }
}

void takeBombReplay(LevelReport& r, Line& line, const ReplayResult& result, bool reference,
                    const std::string& at) {
    if (reference)
        line.replay = result;
    for (const auto& f : result.faults)
        fault(r, "levelinfo.Tutorial", "replay with the bomb on \"" + line.bomb + "\" " + at + f);
    if (!result.won && result.faults.empty())
        fault(r, "levelinfo.Tutorial",
              "replay with the bomb on \"" + line.bomb + "\" " + at + "did not win");
}

void takeReferenceReplay(LevelReport& r, const ReplayResult& result, const std::string& timing,
                         std::vector<DesignFinding>& design, const CheckOptions& options) {
    r.replay = result;
    for (const ViewFault& v : result.viewFaults)
        (v.underLiftedHead ? note : fault)(r, v.field, "out of view: " + v.message);
    noteSpacing(r, design, options.designFaults);
    judgeReplay(r, timing, options.designFaults);
    if (!options.scriptsDir.empty())
        writeScript(options.scriptsDir, r);
}

// Plays the planned replays in the game and gives each result to its level.
void replayLevels(CheckReport& report, const std::vector<content::LevelDesc>& loaded,
                  const std::vector<int>& replayed, const CheckOptions& options) {
    std::vector<ReplayPlan> plans;
    std::vector<ReplayRun> runs;
    planReplays(report, loaded, replayed, options, plans, runs);
    std::vector<ReplayResult> results = runReplays(plans, options.traceLevel ? 1 : options.jobs);
    for (size_t k = 0; k < runs.size(); ++k) {
        LevelReport& r = report.levels[runs[k].level];
        const bool reference = runs[k].timing == 0;
        const std::string at = "at " + plans[k].timing.name() + ": ";
        if (runs[k].bombLine >= 0) {
            takeBombReplay(r, r.bombLines[size_t(runs[k].bombLine)], results[k], reference, at);
        } else if (!reference) {
            for (const auto& f : results[k].faults)
                fault(r, "", "replay " + at + f);
            r.otherReplays.emplace_back(plans[k].timing.name(), results[k]);
        } else {
            takeReferenceReplay(r, results[k], plans[k].timing.name(), report.design, options);
        }
    }
}

// The report's lists of faults and notes from its levels', design findings among the faults
// when the design rules are held.
void gatherFaults(CheckReport& report, bool designFaults) {
    if (designFaults)
        for (const DesignFinding& d : report.design)
            for (auto& r : report.levels)
                if (r.file == d.error.file)
                    r.faults.push_back(d.error);
    for (auto& r : report.levels) {
        report.faults.insert(report.faults.end(), r.faults.begin(), r.faults.end());
        report.notes.insert(report.notes.end(), r.notes.begin(), r.notes.end());
    }
}

} // namespace

// Turns a solution into replay steps, tracking the model's board to know what has broken before
// each one. The names and solution.dropped must run parallel to solution.moves. A bomb adds a step
// in front, so move k then becomes step k + 1.
ReplayPlan planFor(const content::LevelDesc& level, const Solution& solution,
                   const std::vector<std::string>& names, const std::string& bomb,
                   const std::vector<content::LevelDesc>& levels, size_t index) {
    ReplayPlan plan;
    plan.levels = levels;
    plan.index = index;
    if (!bomb.empty()) {
        ReplayStep step;
        step.screw = bomb;
        step.bomb = true;
        plan.steps.push_back(step);
    }
    // The model's board before each move, for the planks it has broken by then.
    BoardModel model(level);
    State state = model.start();
    // The bomb must be applied before the first move, because its line was solved from the board
    // it leaves. Without a bomb no id should match and the start state stands.
    for (const auto& s : level.screws)
        if (s.id == bomb)
            state = model.bomb(state, model.holeIndex(s.hole));
    for (size_t k = 0; k < solution.moves.size(); ++k) {
        const Move& m = solution.moves[k];
        ReplayStep step;
        // Takes the screw's id from a name made by moveNames: "a -> b" gives "a". The id itself
        // must therefore contain no space.
        step.screw = names[k].substr(0, names[k].find(' '));
        if (m.to >= 0)
            step.hole = level.holes[size_t(m.to)].id;
        const BoardModel::Drop& drop = solution.dropped[k];
        for (int p : drop.planks)
            step.breaks.push_back(level.planks[size_t(p)].id);
        // Broken planks come first, then caught ones, and hangDegrees below is joined in the same
        // order so that equal indices mean the same plank.
        step.drops = step.breaks;
        for (int p : drop.caught)
            step.drops.push_back(level.planks[size_t(p)].id);
        step.hangDegrees = drop.hangDegrees;
        step.hangDegrees.insert(step.hangDegrees.end(), drop.caughtDegrees.begin(),
                                drop.caughtDegrees.end());
        // The state is still the one before this move, so these are the planks broken by earlier
        // steps.
        for (size_t p = 0; p < level.planks.size(); ++p)
            if (state.planks[p].kind == PlankState::Gone)
                step.brokenFirst.push_back(level.planks[p].id);
        // Into a hole that this lift's planks fall past only once they have broken.
        if (m.to >= 0 && (drop.cover >> m.to) & 1)
            step.brokenFirst.insert(step.brokenFirst.end(), step.breaks.begin(), step.breaks.end());
        plan.steps.push_back(step);
        // Must come last in the loop, after everything that reads the board before the move.
        if (auto next = model.apply(state, m))
            state = *next;
    }
    return plan;
}

// Rounds up to a multiple of 5 s: a product of 61 becomes 65, while 60 stays 60.
double rewardTimeFor(double seconds, size_t moves) {
    const double knows = seconds + kThinkSeconds * double(moves);
    return std::ceil(kRewardFactor * knows / 5) * 5;
}

// Edits the text in place rather than writing the JSON anew, so the rest of the file keeps its
// layout. Only the first field spelled with exactly one space after the colon is changed; without
// one the text comes back as it was. A comma or closing brace must follow the value, or the last
// substr throws.
std::string withRewardTime(const std::string& json, double seconds) {
    const std::string field = "\"RewardTime\": ";
    const size_t at = json.find(field);
    if (at == std::string::npos)
        return json;
    const size_t from = at + field.size();
    const size_t end = json.find_first_of(",}", from);
    char value[32];
    std::snprintf(value, sizeof value, "%g", seconds);
    return json.substr(0, from) + value + json.substr(end);
}

// Levels 1 and 2 are always included and count more are drawn from the rest: 10 levels and a count
// of 3 give five numbers, in ascending order. The same arguments give the same sample within one
// build. A negative count draws none.
std::vector<int> sampleLevels(int levels, int count, unsigned seed) {
    std::vector<int> rest;
    for (int n = 3; n <= levels; ++n)
        rest.push_back(n);
    std::mt19937 random(seed);
    std::shuffle(rest.begin(), rest.end(), random);
    rest.resize(std::min(rest.size(), size_t(std::max(0, count))));
    std::vector<int> out;
    for (int n = 1; n <= std::min(levels, 2); ++n)
        out.push_back(n);
    out.insert(out.end(), rest.begin(), rest.end());
    std::sort(out.begin(), out.end());
    return out;
}

CheckReport checkFolder(const CheckOptions& options) {
    CheckReport report;
    // The folder as the game reads it: the same numbering, the same bounded reads.
    const content::LevelFolder folder = readFolder(report, options.dir);
    std::vector<content::LevelDesc> loaded;
    for (const LevelReport& r : report.levels)
        if (r.level)
            loaded.push_back(*r.level);
    std::vector<int> only = options.only;
    if (options.sampledOnly && options.replaySample > 0 && only.empty())
        only = sampleLevels(int(report.levels.size()), options.replaySample, options.sampleSeed);
    searchLevels(report, options, only);
    checkBetweenLevels(report, loaded);
    if (only.empty())
        checkDesign(report, loaded, options);
    if (only.empty() && !options.designFaults)
        checkCurve(report);
    std::vector<int> replayed = only;
    if (options.replaySample > 0 && replayed.empty())
        replayed =
            sampleLevels(int(report.levels.size()), options.replaySample, options.sampleSeed);

    // The game starts only when the folder, its numbering and every file are without fault.
    report.replaysSkipped = options.replay && (!folder.errors.empty() || folder.files.empty() ||
                                               loaded.size() != folder.files.size());
    if (options.replay && !report.replaysSkipped)
        replayLevels(report, loaded, replayed, options);
    if (options.replay && !report.replaysSkipped && options.chainLength > 1)
        replayChains(report, loaded, replayed, options);
    report.designFaults = options.designFaults;
    report.allPaces = options.allPaces;
    gatherFaults(report, options.designFaults);
    return report;
}

} // namespace levelcheck
