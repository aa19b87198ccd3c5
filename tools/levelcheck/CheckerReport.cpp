// The checker's table: a line per level, its moves, and the faults.
#include "tools/levelcheck/Checker.h"

#include <cstdio>
#include <ostream>

namespace levelcheck {

namespace {

// The settling replays' longest wait for the board to rest, against the promise.
void printRest(const CheckReport& report, std::ostream& out) {
    int levels = 0, worst = 0;
    double longest = -1;
    for (const auto& r : report.levels)
        for (const auto& [name, replay] : r.otherReplays)
            if (replay.restSeconds >= 0) {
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
        below += px < kMinTargetSpacing;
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

} // namespace

void printReport(const CheckReport& report, std::ostream& out) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "%-5s %-15s %6s %6s %5s %6s %6s %5s %6s %7s %5s %7s %8s %13s %4s %6s %6s %5s "
                  "%7s %7s %7s %s\n",
                  "level", "file", "planks", "screws", "holes", "locked", "depths", "moves",
                  "branch", "states", "dead", "first", "restarts", "replay/time", "tier", "score",
                  "model", "retry", "trap", "steady", "pscore", "family");
    out << line;
    for (const LevelReport& r : report.levels) {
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
        char branch[16] = "-", dead[16] = "-", replay[32] = "-", tier[8] = "-", score[16] = "-";
        char first[24] = "-", restarts[24] = "-";
        char model[16] = "-", retry[16] = "-", trap[16] = "-", steady[16] = "-", pscore[16] = "-";
        if (r.solution.found) {
            const Difficulty& d = r.difficulty;
            std::snprintf(branch, sizeof branch, "%.1f", r.solution.branching);
            std::snprintf(score, sizeof score, "%.1f", r.score);
            if (d.firstKnown)
                std::snprintf(first, sizeof first, "%d/%d", d.winningFirst, d.firstMoves);
            else
                std::snprintf(first, sizeof first, "?/%d", d.firstMoves);
            std::snprintf(restarts, sizeof restarts, d.restartsCapped ? ">=%.0f" : "%.1f",
                          d.restarts);
            const PaceFigures& m = r.model.steady;
            std::snprintf(model, sizeof model, m.capped ? "%.1f!" : "%.1f", m.moves);
            std::snprintf(retry, sizeof retry, "%.1f", m.restarts);
            std::snprintf(trap, sizeof trap, "%.0f/%.0f", 100 * m.trapShare,
                          100 * r.model.trapsOnTheWay);
            std::snprintf(steady, sizeof steady, "%.0fs", m.seconds);
            std::snprintf(pscore, sizeof pscore, "%.1f", r.model.score);
        }
        if (r.solved && r.solution.exhaustive)
            std::snprintf(dead, sizeof dead, "%.0f%%", 100 * r.solution.deadEnds);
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
    out << report.sameness;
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
