/*
 * Runs the solver on one level and turns what it finds into a SearchResult: moves, readable names,
 * difficulty and faults. searchLevel builds one BoardModel, solves from its start and stops with a
 * fault if there is no win. After a win it names the moves, measures the board and, for the bomb
 * tutorial, solves again from the board that each possible bomb leaves.
 */
#include "tools/levelcheck/Search.h"

#include <map>

namespace levelcheck {

namespace {

// The bomb tutorial: whichever screw the player blows away first, the board stays winnable
// by taps; each such line is replayed too.
void searchBombLines(const BoardModel& model, size_t maxStates, SearchResult& out) {
    const content::LevelDesc& level = model.level();
    const State start = model.start();
    for (const auto& s : level.screws) {
        BombLine line;
        line.bomb = s.id;
        // Each bomb is applied to the same start state, so the lines do not build on one another,
        // and each search gets the full budget.
        State after = model.bomb(start, model.holeIndex(s.hole));
        line.solution = solveFrom(model, after, maxStates);
        if (!line.solution.found) {
            out.faults.push_back({"levelinfo.Tutorial", "the bomb on screw \"" + s.id +
                                                            "\" leaves the level unwinnable"});
            continue;
        }
        line.moveNames = moveNames(model, after, line.solution);
        out.bombLines.push_back(std::move(line));
    }
}

} // namespace

std::vector<std::string> moveNames(const BoardModel& model, const State& from, const Solution& s) {
    const content::LevelDesc& level = model.level();
    std::map<int, std::string> screwAt;
    for (const auto& screw : level.screws) {
        int hole = model.holeIndex(screw.hole);
        // Bit n of `from.screws` tells whether hole n holds a screw; a screw whose starting hole
        // is empty in `from` gets no entry.
        if ((from.screws >> hole) & 1)
            screwAt[hole] = screw.id;
    }
    std::vector<std::string> out;
    for (const Move& m : s.moves) {
        std::string screw = screwAt[m.from];
        // The entry follows the screw: with s1 in hole 0, the moves 0 to 3 and 3 to -1 give "s1 ->
        // h3" (if that hole's id is h3) and then "s1 -> out".
        screwAt.erase(m.from);
        if (m.to < 0) {
            out.push_back(screw + " -> out");
            continue;
        }
        screwAt[m.to] = screw;
        out.push_back(screw + " -> " + level.holes[size_t(m.to)].id);
    }
    return out;
}

SearchResult searchLevel(const content::LevelDesc& level, size_t maxStates) {
    SearchResult out;
    BoardModel model(level);
    out.solution = solve(model, maxStates);
    if (!out.solution.found) {
        out.faults.push_back({"", out.solution.exhaustive
                                      ? "cannot be won without tools: none of the " +
                                            std::to_string(out.solution.states) +
                                            " board states it can reach has every plank broken"
                                      : "no win found within " +
                                            std::to_string(out.solution.states) + " board states"});
        // The names and the difficulty keep their default values here, so a reader must look at
        // `found` first.
        return out;
    }
    out.moveNames = moveNames(model, model.start(), out.solution);
    out.difficulty = measure(model, out.solution);
    if (level.hints && level.hints->name == "-Lvl_2-")
        searchBombLines(model, maxStates, out);
    return out;
}

} // namespace levelcheck
