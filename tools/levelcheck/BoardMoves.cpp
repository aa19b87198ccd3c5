// The moves of the board model: what a lift lets go, what falls, which holes are open.
#include "tools/levelcheck/BoardModel.h"

#include <bit>

namespace levelcheck {

namespace {

constexpr auto bit = holeBit;

} // namespace

// Gives -1 for an unknown id. The constructor shifts by the result without testing it, so ids must
// already be known to name holes of the level.
int BoardModel::holeIndex(const std::string& id) const {
    for (size_t h = 0; h < m_level.holes.size(); ++h)
        if (m_level.holes[h].id == id)
            return int(h);
    return -1;
}

// Sorts each plank by how many of its openings hold a screw: two or more leave it Fixed, one makes
// it Swinging, none Loose. `opening` is an index into the plank's own list of openings, not a hole
// number. settle() then plays out whatever cannot stay up, so the search begins from a board at
// rest.
State BoardModel::start() const {
    State s;
    s.screws = m_startScrews;
    for (const Plank& p : m_planks) {
        PlankState st;
        int held = std::popcount(s.screws & p.openingMask);
        if (held == 1) {
            st.kind = PlankState::Swinging;
            for (size_t j = 0; j < p.openings.size(); ++j)
                if (s.screws & bit(p.openings[j]))
                    st.opening = std::uint8_t(j);
        } else if (held == 0) {
            st.kind = PlankState::Loose; // a fault the checks report; the search starts anyway
        }
        s.planks.push_back(st);
    }
    settle(s, nullptr);
    return s;
}

bool BoardModel::won(const State& s) const {
    for (const PlankState& p : s.planks)
        if (p.kind != PlankState::Gone)
            return false;
    return true;
}

int BoardModel::brokenCount(const State& s) const {
    int n = 0;
    for (const PlankState& p : s.planks)
        n += p.kind == PlankState::Gone;
    return n;
}

// Must follow the order in which findMeetings() pushes the slots: footprint, sectors, calm
// corridors, wild corridors. With n = 2, opening 1 gives slot 2 swinging, 4 loose and calm, 6
// loose and wild, the last of 1 + 3n = 7 slots. Gone has no slot and gives -1, so callers must
// skip such planks first.
int BoardModel::slotOf(const Plank& p, PlankState st) {
    int n = int(p.swings.size());
    switch (st.kind) {
    case PlankState::Fixed:
        return 0;
    case PlankState::Swinging:
        return 1 + st.opening;
    case PlankState::Loose:
        return 1 + (st.disturbed ? 2 : 1) * n + st.opening;
    case PlankState::Gone:
        break;
    }
    return -1;
}

bool BoardModel::meetsAnything(const State& s, std::uint64_t screws, int plank, int opening,
                               int region) const {
    const Plank& p = m_planks[size_t(plank)];
    if (s.screws & screws)
        return true;
    const auto& table = p.meets[size_t(opening)][size_t(region)];
    for (size_t q = 0; q < m_planks.size(); ++q) {
        // A row is empty for the plank itself and for planks of another depth. Gone must be ruled
        // out before slotOf(), whose -1 would become a huge index.
        if (table[q].empty() || s.planks[q].kind == PlankState::Gone)
            continue;
        if (table[q][size_t(slotOf(m_planks[q], s.planks[q]))])
            return true;
    }
    return false;
}

// Works in place, so a plank later in a pass already sees what earlier ones did. It repeats until
// a pass changes nothing, since one plank's fall can free another or disturb its swing. It ends
// because a plank only moves onward from Fixed through Swinging and Loose to Gone, and `disturbed`
// is never cleared.
void BoardModel::settle(State& s, std::vector<std::pair<int, int>>* fell) const {
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < m_planks.size(); ++i) {
            const Plank& p = m_planks[i];
            PlankState& st = s.planks[i];
            if (st.kind == PlankState::Gone)
                continue;
            if (st.kind == PlankState::Fixed) {
                if (std::popcount(s.screws & p.openingMask) >= 2)
                    continue;
                // Down to one screw: it swings from now on, even if screws come back.
                st.kind = PlankState::Swinging;
                for (size_t j = 0; j < p.openings.size(); ++j)
                    if (s.screws & bit(p.openings[j]))
                        st.opening = std::uint8_t(j);
                changed = true;
            }
            const Swing& swing = p.swings[st.opening];
            if (st.kind == PlankState::Swinging && !st.disturbed &&
                meetsAnything(s, swing.sectorScrews, int(i), st.opening, 0)) {
                st.disturbed = true;
                changed = true;
            }
            // The screw it swings on is still in, so it hangs there. A Loose plank does not stop
            // here: a screw driven back into its old hole no longer holds it up.
            if (st.kind == PlankState::Swinging && (s.screws & bit(p.openings[st.opening])))
                continue;
            const Fall& fall = st.disturbed ? swing.wild : swing.calm;
            bool wasSwinging = st.kind == PlankState::Swinging;
            if (meetsAnything(s, fall.screws, int(i), st.opening, st.disturbed ? 2 : 1)) {
                // Only the step from Swinging to Loose counts as a change. Counting a plank that
                // was Loose already would keep the loop running for as long as something blocks
                // it. Later calls try its fall again, with the same calm or wild corridor.
                changed |= wasSwinging;
                st.kind = PlankState::Loose;
                continue;
            }
            // Only a fall straight from the screw surely reaches the key.
            if (wasSwinging && !st.disturbed && swing.hitsKey)
                s.keyDelivered = true;
            if (fell)
                fell->emplace_back(int(i), st.disturbed ? 1 : 0);
            st.kind = PlankState::Gone;
            // Forces another pass, as planks that this one was blocking may now fall.
            changed = true;
        }
    }
}

// A swinging plank covers its whole sector and a loose one its whole fall corridor, because the
// model does not track where in them it is at a given moment.
std::uint64_t BoardModel::coverOf(int plank, PlankState st) const {
    const Plank& p = m_planks[size_t(plank)];
    switch (st.kind) {
    case PlankState::Fixed:
        return p.fixedCover;
    case PlankState::Swinging:
        return p.swings[st.opening].sectorCover;
    case PlankState::Loose:
        return st.disturbed ? p.swings[st.opening].wild.cover : p.swings[st.opening].calm.cover;
    case PlankState::Gone:
        break;
    }
    return 0;
}

std::uint64_t BoardModel::covered(const State& s) const {
    std::uint64_t mask = 0;
    for (size_t i = 0; i < m_planks.size(); ++i)
        mask |= coverOf(int(i), s.planks[i]);
    return mask;
}

// Tries each screw in turn: lift it, settle the planks without it, then list the holes that are
// still open to it. The lift alone decides what falls, so several moves from one hole share the
// same settled state and differ only in where the screw ends up.
std::vector<std::pair<Move, State>> BoardModel::successors(const State& s) const {
    std::vector<std::pair<Move, State>> out;
    // Shifting a 64-bit value by 64 is undefined, so a full board gets its mask directly. Three
    // holes give 8 - 1 = 7, the lowest three bits.
    const std::uint64_t all =
        m_level.holes.size() >= 64 ? ~std::uint64_t(0) : bit(int(m_level.holes.size())) - 1;
    for (int a = 0; a < int(m_level.holes.size()); ++a) {
        if (!(s.screws & bit(a)))
            continue;
        // While the screw is out, whatever it alone held swings or falls.
        State mid = s;
        mid.screws &= ~bit(a);
        settle(mid, nullptr);
        // A hole that planks falling now pass over is taken only once they have broken:
        // the replay waits for that (see dropped()).
        std::uint64_t blocked = mid.screws | covered(mid);
        // Tested before any target hole is considered: once no plank is left, the lift yields the
        // single move with `to` -1 and the screw stays out.
        if (won(mid)) {
            out.emplace_back(Move{a, -1}, mid);
            continue;
        }
        // Read from the settled state, so a key delivered by this very lift opens the locked holes
        // for the same screw.
        if (!mid.keyDelivered)
            blocked |= m_locked;
        std::uint64_t open = all & ~blocked & ~m_shadow[size_t(a)];
        for (int b = 0; b < int(m_level.holes.size()); ++b) {
            if (!(open & bit(b)))
                continue;
            // The screw goes in after settling and so cannot save a plank that its lift let go.
            // Even a put-back (b equal to a) may therefore lead to a new state, with the same
            // screws but planks swinging or gone.
            State next = mid;
            next.screws |= bit(b);
            out.emplace_back(Move{a, b}, std::move(next));
        }
    }
    return out;
}

// Looks the move up among the successors, so it accepts exactly what the search does. When the
// lift alone wins, only `to` -1 matches and a real target hole is refused.
std::optional<State> BoardModel::apply(const State& s, Move m) const {
    for (auto& [move, next] : successors(s))
        if (move == m)
            return next;
    return std::nullopt;
}

// Repeats the lift on a copy and has settle() record what broke. Planks that were Loose before and
// break now are listed among the falling ones too.
BoardModel::Drop BoardModel::dropped(const State& s, int hole) const {
    State mid = s;
    mid.screws &= ~bit(hole);
    std::vector<std::pair<int, int>> fell;
    settle(mid, &fell);
    Drop out;
    for (auto [plank, wild] : fell) {
        out.planks.push_back(plank);
        // settle() leaves `opening` as it was when a plank goes, so its swing can still be found
        // here.
        const Swing& swing = m_planks[size_t(plank)].swings[mid.planks[size_t(plank)].opening];
        out.hangDegrees.push_back(wild ? std::nanf("") : swing.hangDegrees);
        out.cover |= wild ? swing.wild.cover : swing.calm.cover;
    }
    for (size_t i = 0; i < mid.planks.size(); ++i) {
        const PlankState before = s.planks[i], after = mid.planks[i];
        // Keeps only planks that this lift made Loose; those lying caught before it are left out.
        if (after.kind != PlankState::Loose || before.kind == PlankState::Loose)
            continue;
        const Swing& swing = m_planks[i].swings[after.opening];
        out.caught.push_back(int(i));
        out.caughtDegrees.push_back(after.disturbed ? std::nanf("") : swing.hangDegrees);
    }
    return out;
}

// Joins the swing and calm fall of every opening and leaves the wild falls out. The plank's own
// holes are removed at the end, because a swing on one opening excludes only that hole and may
// still list the others.
std::uint64_t BoardModel::inTheWay(int plank) const {
    std::uint64_t mask = 0;
    for (const Swing& s : m_planks[size_t(plank)].swings)
        mask |= s.sectorScrews | s.calm.screws;
    return mask & ~m_planks[size_t(plank)].openingMask;
}

// Settles as a lift does, but no screw goes back in, so the board has one fewer from then on.
State BoardModel::bomb(const State& s, int hole) const {
    State next = s;
    next.screws &= ~bit(hole);
    settle(next, nullptr);
    return next;
}

} // namespace levelcheck
