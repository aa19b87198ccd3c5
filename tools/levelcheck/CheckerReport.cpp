// The checker's table: a line per level, its moves, and the faults.
#include "tools/levelcheck/Checker.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>

namespace levelcheck {

namespace {

// The settling replays' longest wait for the board to rest, against the promise.
void printRest(const CheckReport& report, std::ostream& out) {
    int levels = 0, worst = 0;
    // Starting below zero lets a replay that rests after 0 s still count as the longest and set
    // the level number.
    double longest = -1;
    for (const auto& r : report.levels)
        for (const auto& [name, replay] : r.otherReplays)
            if (replay.restSeconds >= 0) {
                // A negative restSeconds never gets here. On a tie the earlier level stays, since
                // only a longer rest replaces it.
                ++levels;
                if (replay.restSeconds > longest) {
                    longest = replay.restSeconds;
                    worst = r.number;
                }
            }
    if (!levels)
        return;
    char line[160];
    std::snprintf(line, sizeof line,
                  "rest: %d levels settled, each within %.2f s of its start and of every move "
                  "(the longest: level %d; the promise: %.0f s)\n",
                  levels, longest, worst, content::limits::kRestSeconds);
    out << line;
}

// The closest tap targets of the levels replayed with the view check, against the least.
void printSpacing(const CheckReport& report, std::ostream& out) {
    int measured = 0, below = 0, worst = 0;
    float closest = 0;
    for (const auto& r : report.levels) {
        if (!r.replay || !r.replay->spacing)
            continue;
        const float px = r.replay->spacing->cssPixels;
        ++measured;
        // The comparison adds 0 or 1. A spacing of exactly kMinTargetSpacing is not counted as
        // below.
        below += px < kMinTargetSpacing;
        // The first measured level is taken whatever its spacing: closest starts at 0, and no
        // positive distance would ever be less than that.
        if (measured == 1 || px < closest) {
            closest = px;
            worst = r.number;
        }
    }
    if (!measured)
        return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "spacing: %d levels below %.0f CSS px, the closest: level %d, %.1f px (%d "
                  "levels measured)\n",
                  below, double(kMinTargetSpacing), worst, double(closest), measured);
    out << line;
}

// The design rules: each rule's findings, counted, with the first few.
void printDesign(const CheckReport& report, std::ostream& out) {
    // The rules keep the order of their first finding in the report; a sorted set would lose it.
    std::vector<std::string> rules;
    for (const DesignFinding& d : report.design)
        if (std::find(rules.begin(), rules.end(), d.rule) == rules.end())
            rules.push_back(d.rule);
    if (rules.empty()) {
        out << "design: every rule holds\n";
        return;
    }
    constexpr int kShown = 3;
    for (const std::string& rule : rules) {
        // Files go into a set so that a level with several findings of one rule counts once: three
        // findings on two files print as "2 levels".
        std::set<std::string> levels;
        int shown = 0;
        for (const DesignFinding& d : report.design)
            if (d.rule == rule)
                levels.insert(d.error.file);
        out << "design: " << rule << ": " << levels.size() << " levels"
            << (report.designFaults ? "" : " (figures: fail nothing)") << "\n";
        // The counter rises only on findings of this rule, because the && stops before it on the
        // others. They can't use up the three lines shown.
        for (const DesignFinding& d : report.design)
            if (d.rule == rule && shown++ < kShown)
                out << "  " << d.error.text() << "\n";
    }
}

// At equal length, whether the board that lays more traps along its win scores higher: for
// each length, the levels with the fewest and the most traps, and the count over all pairs
// of one length whose traps differ by at least five points.
void printTrapPairs(const CheckReport& report, std::ostream& out) {
    // The map's order prints the rows from the shortest win to the longest. It holds pointers into
    // report.levels, which must stay unchanged while they are in use.
    std::map<size_t, std::vector<const LevelReport*>> byLength;
    // Only a proven shortest win counts: one from the weighted search may be longer than needed
    // and would put its level into the wrong group.
    for (const LevelReport& r : report.levels)
        if (r.solution.found && r.solution.shortest && r.model.trapsOnTheWay.known >= 0.8)
            byLength[r.solution.moves.size()].push_back(&r);
    int pairs = 0, higher = 0;
    std::vector<std::string> lines;
    for (auto& [length, levels] : byLength) {
        // Both orders of each pair are visited, but the difference is signed, so a pair passes in
        // one order at most and a level never pairs with itself. Shares of 10, 14 and 20 % give
        // two pairs: 10 with 20 and 14 with 20.
        for (const LevelReport* a : levels)
            for (const LevelReport* b : levels)
                if (b->model.trapsOnTheWay.share - a->model.trapsOnTheWay.share >= 0.05) {
                    ++pairs;
                    higher += b->model.score > a->model.score;
                }
        // A group exists only because a level was pushed into it, so it is never empty and both
        // iterators can be read. With a single level both point to it, and the spread of 0 skips
        // the row below.
        const auto [few, many] = std::minmax_element(
            levels.begin(), levels.end(), [](const LevelReport* a, const LevelReport* b) {
                return a->model.trapsOnTheWay.share < b->model.trapsOnTheWay.share;
            });
        // A group whose extremes lie closer than five points has added no pair above either, so
        // leaving out its row hides nothing from the total.
        if ((*many)->model.trapsOnTheWay.share - (*few)->model.trapsOnTheWay.share < 0.05)
            continue;
        char line[200];
        std::snprintf(
            line, sizeof line, "%5zu   level %-4d %3.0f %% %7.1f   level %-4d %3.0f %% %7.1f  %s\n",
            length, (*few)->number, 100 * (*few)->model.trapsOnTheWay.share, (*few)->model.score,
            (*many)->number, 100 * (*many)->model.trapsOnTheWay.share, (*many)->model.score,
            (*many)->model.score > (*few)->model.score ? "higher" : "NOT higher");
        lines.push_back(line);
    }
    // Each counted pair comes from a group with a row, so no rows also means no pairs to report.
    if (lines.empty())
        return;
    out << "traps at equal length (moves; the level with the fewest traps on the way to its win, "
           "its traps and score; the one with the most):\n";
    for (const auto& l : lines)
        out << l;
    out << "traps at equal length: " << higher << " of " << pairs
        << " pairs five points or more apart score higher with more traps\n";
}

// The tiers the model's players reach, run by run over every level: under `RewardTime` by
// the model's rule, and under the files' own.
void printTiers(const CheckReport& report, std::ostream& out) {
    if (!report.allPaces)
        return;
    // Pointers to members let one loop read the same figures for each of the three paces.
    const std::pair<const char*, PaceFigures ModelScore::*> paces[] = {
        {"fast", &ModelScore::fast}, {"steady", &ModelScore::steady}, {"slow", &ModelScore::slow}};
    for (bool rule : {true, false}) {
        out << (rule ? "tiers by the rule's RewardTime" : "tiers by the files' RewardTime")
            << " (runs of every level at each reward tier):\n";
        out << "player      5      4      3      2      1   median time\n";
        for (const auto& [name, pace] : paces) {
            // The tier is the index itself, so rewardTier has to stay within 0 to 5. The table
            // prints 5 down to 1; a run at 0 would be counted here but not shown.
            std::array<int, 6> count{};
            std::vector<double> shares;
            for (const LevelReport& r : report.levels) {
                if (!r.solution.found || !r.level)
                    continue;
                // The first pass judges the runs by the model's time, the second by the time in
                // the level file. The runs themselves are the same in both.
                const double time = rule ? modelRewardTime(r.model) : r.level->RewardTime;
                for (double seconds : (r.model.*pace).runSeconds) {
                    ++count[size_t(rewardTier(seconds, time))];
                    // Dividing by the reward time makes runs of short and long levels comparable
                    // in one median.
                    shares.push_back(seconds / time);
                }
            }
            // The median below is read by position, so the shares must be in order. For an even
            // count it is the upper of the middle two: of four shares, the third.
            std::sort(shares.begin(), shares.end());
            char line[160];
            std::snprintf(line, sizeof line, "%-7s %6d %6d %6d %6d %6d   %.0f %% of RewardTime\n",
                          name, count[5], count[4], count[3], count[2], count[1],
                          shares.empty() ? 0.0 : 100 * shares[shares.size() / 2]);
            out << line;
        }
    }
}

} // namespace

// Prints a row per level with its move lists, then the summaries, the notes and faults, and the
// verdict from report.ok() last. The summaries that find nothing to measure print nothing.
void printReport(const CheckReport& report, std::ostream& out) {
    char line[320];
    // The widths here must agree with those of the level row further down; change a column in both
    // places or the table goes out of line.
    std::snprintf(line, sizeof line,
                  "%-5s %-15s %6s %6s %5s %6s %6s %5s %6s %7s %5s %7s %8s %13s %4s %6s %6s %5s "
                  "%7s %7s %7s %s\n",
                  "level", "file", "planks", "screws", "holes", "locked", "depths", "moves",
                  "branch", "states", "dead", "first", "restarts", "replay/time", "tier", "score",
                  "model", "retry", "trap", "steady", "pscore", "family");
    out << line;
    for (const LevelReport& r : report.levels) {
        // Without a level there is nothing to read for the other columns, and the dereference
        // below relies on this row ending here.
        if (!r.level) {
            std::snprintf(line, sizeof line, "%-5d %-14s (does not load)\n", r.number,
                          r.file.c_str());
            out << line;
            continue;
        }
        const content::LevelDesc& l = *r.level;
        // "~": a win by the weighted search, perhaps longer than the shortest.
        std::string moves = r.solution.found ? std::to_string(r.solution.moves.size()) +
                                                   (r.solution.shortest ? "" : "~")
                                             : "-";
        // Each cell starts as a dash and is overwritten only when its figure exists, so an
        // unsolved level still fills all the columns.
        char branch[16] = "-", dead[16] = "-", replay[32] = "-", tier[8] = "-", score[16] = "-";
        char first[24] = "-", restarts[24] = "-";
        char model[16] = "-", retry[16] = "-", trap[16] = "-", steady[16] = "-", pscore[16] = "-";
        if (r.solution.found) {
            const Difficulty& d = r.difficulty;
            std::snprintf(branch, sizeof branch, "%.1f", r.solution.branching);
            std::snprintf(score, sizeof score, "%.1f", r.score);
            // "3/7" says that three of seven first moves still win. Without an exhaustive search
            // the winning count isn't known, and "?/7" keeps the 0 from reading as a result.
            if (d.firstKnown)
                std::snprintf(first, sizeof first, "%d/%d", d.winningFirst, d.firstMoves);
            else
                std::snprintf(first, sizeof first, "?/%d", d.firstMoves);
            // When no random trial won, the restarts are a lower bound: none of 400 trials prints
            // as ">=400".
            std::snprintf(restarts, sizeof restarts, d.restartsCapped ? ">=%.0f" : "%.1f",
                          d.restarts);
            const PaceFigures& m = r.model.steady;
            // The "!" marks a capped figure, which should not be read as an ordinary average.
            std::snprintf(model, sizeof model, m.capped ? "%.1f!" : "%.1f", m.moves);
            std::snprintf(retry, sizeof retry, "%.1f", m.restarts);
            // Two percentages share this cell: the steady player's trap share, then the share of
            // traps on the way to the win.
            std::snprintf(trap, sizeof trap, "%.0f/%.0f", 100 * m.trapShare,
                          100 * r.model.trapsOnTheWay.share);
            std::snprintf(steady, sizeof steady, "%.0fs", m.seconds);
            std::snprintf(pscore, sizeof pscore, "%.1f", r.model.score);
        }
        // The share of dead ends needs every state explored, not a win, so it stands outside the
        // block for found solutions.
        if (r.solved && r.solution.exhaustive)
            std::snprintf(dead, sizeof dead, "%.0f%%", 100 * r.solution.deadEnds);
        // The cell sets the replay's seconds against the level's RewardTime, as in "12.3/30". A
        // lost replay shows "lost" in place of the seconds and leaves the tier a dash.
        if (r.replay && r.replay->won) {
            std::snprintf(replay, sizeof replay, "%.1f/%g", r.replay->seconds,
                          double(l.RewardTime));
            std::snprintf(tier, sizeof tier, "%d", r.replay->tier);
        } else if (r.replay) {
            std::snprintf(replay, sizeof replay, "lost/%g", double(l.RewardTime));
        }
        std::snprintf(line, sizeof line,
                      "%-5d %-15s %6zu %6zu %5zu %6d %6d %5s %6s %7zu %5s %7s %8s %13s %4s %6s "
                      "%6s %5s %7s %7s %7s %s\n",
                      r.number, r.file.c_str(), l.planks.size(), l.screws.size(), l.holes.size(),
                      r.locked, r.depths, moves.c_str(), branch, r.solution.states, dead, first,
                      restarts, replay, tier, score, model, retry, trap, steady, pscore,
                      l.family.empty() ? "-" : l.family.c_str());
        out << line;
        if (!r.moveNames.empty()) {
            out << "      moves:";
            for (const auto& m : r.moveNames)
                out << " " << m << ";";
            out << "\n";
        }
        for (const Line& b : r.bombLines) {
            out << "      the bomb on " << b.bomb << " first, then:";
            for (const auto& m : b.moveNames)
                out << " " << m << ";";
            // The time is added only for a replay that won; otherwise the line ends after the
            // moves.
            if (b.replay && b.replay->won) {
                char won[48];
                std::snprintf(won, sizeof won, " won in %.1f s", b.replay->seconds);
                out << won;
            }
            out << "\n";
        }
    }
    printRest(report, out);
    printSpacing(report, out);
    // This text is written as it stands, so it has to bring its own line ends.
    out << report.sameness;
    printTrapPairs(report, out);
    printDesign(report, out);
    printTiers(report, out);
    for (const auto& e : report.notes)
        out << "NOTE " << e.text() << "\n";
    if (!report.notes.empty())
        out << report.notes.size() << " notes\n";
    for (const auto& e : report.faults)
        out << "FAULT " << e.text() << "\n";
    if (report.replaysSkipped)
        out << "no replays: the game does not start while a level file fails to load\n";
    out << (report.ok() ? "all " + std::to_string(report.levels.size()) + " levels pass\n"
                        : std::to_string(report.faults.size()) + " faults\n");
}

} // namespace levelcheck
