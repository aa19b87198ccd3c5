/*
 * Plays a typed list of moves on the board model and prints the board after each one, to show
 * where a line of play stops working. The list is read item by item, each turned into a pair of
 * holes and handed to the model, whose answer becomes the state for the next. It ends early at an
 * unknown name or a refused move, and otherwise says whether the board is won.
 */
#include "tools/levelcheck/Explain.h"

#include <map>
#include <ostream>
#include <sstream>

namespace levelcheck {

namespace {

const char* kindName(PlankState::Kind k) {
    switch (k) {
    case PlankState::Fixed:
        return "fixed";
    case PlankState::Swinging:
        return "swinging";
    case PlankState::Loose:
        return "caught";
    case PlankState::Gone:
        return "broken";
    }
    return "?";
}

void print(const BoardModel& model, const State& s, std::ostream& out) {
    const auto& level = model.level();
    for (size_t i = 0; i < level.planks.size(); ++i) {
        const PlankState& p = s.planks[i];
        out << "  " << level.planks[i].id << ": " << kindName(p.kind);
        // Only these two kinds hang on a single opening, so only they name one.
        if (p.kind == PlankState::Swinging || p.kind == PlankState::Loose)
            out << " on " << level.planks[i].openings[p.opening]
                << (p.disturbed ? " (its swing meets something)" : "");
        out << "\n";
    }
    // Bit h of the mask stands for hole h in the level's own order.
    std::uint64_t covered = model.covered(s);
    out << "  covered:";
    for (size_t h = 0; h < level.holes.size(); ++h)
        if ((covered >> h) & 1)
            out << " " << level.holes[h].id;
    out << (s.keyDelivered ? "\n  key delivered\n" : "\n");
}

} // namespace

void explainMoves(const BoardModel& model, const std::string& moves, std::ostream& out) {
    const auto& level = model.level();
    // The model moves from hole to hole while the list names screws, so this map follows where
    // each screw is now.
    std::map<std::string, int> screwHole;
    for (const auto& s : level.screws)
        screwHole[s.id] = model.holeIndex(s.hole);
    State state = model.start();
    out << "start\n";
    print(model, state, out);
    std::istringstream in(moves);
    std::string item;
    // Items look like "s1 h3" or "s1 out", split by commas; an empty one, as after a trailing
    // comma, is skipped.
    while (std::getline(in, item, ',')) {
        std::istringstream words(item);
        std::string screw, hole;
        words >> screw >> hole;
        if (screw.empty())
            continue;
        auto it = screwHole.find(screw);
        // Taking a screw out is hole -1, the same value as an unknown hole, hence the second look
        // at the word below.
        int to = hole == "out" ? -1 : model.holeIndex(hole);
        if (it == screwHole.end() || (to < 0 && hole != "out")) {
            out << screw << " " << hole << ": no such screw or hole\n";
            return;
        }
        auto next = model.apply(state, {it->second, to});
        if (!next) {
            // The state itself is left alone; this copy has the screw gone from its hole, to show
            // what the board does before the screw could go in again.
            State mid = model.bomb(state, it->second);
            out << screw << " -> " << hole << ": refused; with the screw lifted:\n";
            print(model, mid, out);
            return;
        }
        state = *next;
        // Without this a second move of the same screw would start from the hole it has left.
        it->second = to;
        out << screw << " -> " << hole << "\n";
        print(model, state, out);
    }
    out << (model.won(state) ? "won\n" : "not won\n");
}

} // namespace levelcheck
