/*
 * Checks a run of levels in order and returns each breach as an error on the level where it shows.
 * curveFaults works on the scores: first the step between neighbours, then the ramps, which it
 * cuts at each drop. runFaults works on the boards: it follows the mechanics through the counts of
 * mechanicUses, checks where fake holes appear and finds repeated boards by comparing the texts of
 * shapeOf. Nothing here sorts the levels, so the caller must pass them in level order. Other
 * levels named in the curve and mechanic messages are given by position plus one.
 */
#include "tools/levelcheck/CurveChecks.h"

#include "tools/levelcheck/LevelChecks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace levelcheck {

namespace {

content::LevelError errorAt(const content::LevelDesc& level, std::string field,
                            std::string message) {
    return {level.file, "level " + std::to_string(level.number), std::move(field),
            std::move(message)};
}

// A board as its shape alone, placed about the middle of its holes and turned over left to
// right or not, whichever reads first: two boards that match after a mirror or a shift
// give the same text.
std::string shapeOf(const content::LevelDesc& l) {
    float cx = 0, cy = 0;
    for (const auto& h : l.holes) {
        cx += h.position.x;
        cy += h.position.y;
    }
    // At least 1, so that a board without holes divides by 1 and is placed about the origin.
    const float n = float(std::max<size_t>(1, l.holes.size()));
    cx /= n;
    cy /= n;
    std::string best;
    for (float side : {1.f, -1.f}) {
        std::vector<std::string> parts;
        char text[160];
        auto at = [&](engine::Vec2 p) {
            // Positions are rounded to a twentieth of a unit, so that small float differences
            // after a shift don't separate two boards. An offset of 1.23 becomes 25, and -25 when
            // mirrored.
            return std::make_pair(std::lround((p.x - cx) * side * 20),
                                  std::lround((p.y - cy) * 20));
        };
        for (const auto& h : l.holes) {
            auto [x, y] = at(h.position);
            std::snprintf(text, sizeof text, "h%ld,%ld", x, y);
            parts.push_back(text);
        }
        for (const auto& p : l.planks) {
            auto [x, y] = at(p.position);
            // A rounded rectangle turned half a turn is the same plank.
            const long turn = std::lround(std::remainder(double(p.rotation) * side, 180.0));
            // The remainder lies between -90 and 90, and adding 180 before the modulo brings it to
            // 0 to 179: turns of 170 and -10 degrees both write 170, and 90 and -90 both write 90.
            std::snprintf(text, sizeof text, "p%ld,%ld,%ld,%d,%ld,%ld,%zu", x, y,
                          p.polygonOutline ? 0 : (turn + 180) % 180, p.depth,
                          std::lround(p.size.x * 20), std::lround(p.size.y * 20), p.polygon.size());
            parts.push_back(text);
        }
        // Sorting makes the text independent of the order in which the file lists holes and
        // planks.
        std::sort(parts.begin(), parts.end());
        std::string s;
        for (const auto& part : parts)
            s += part + ";";
        // A board and its mirror image produce the same two texts in opposite order, so taking the
        // lesser gives both the same result.
        if (best.empty() || s < best)
            best = s;
    }
    return best;
}

void checkMechanics(const std::vector<content::LevelDesc>& levels,
                    std::vector<content::LevelError>& out) {
    // Holds the index of the first level that uses each mechanic, or -1 for one that never comes.
    std::array<int, kMechanics> first;
    first.fill(-1);
    std::vector<std::array<int, kMechanics>> uses;
    for (const auto& l : levels)
        uses.push_back(mechanicUses(l));
    for (size_t i = 0; i < levels.size(); ++i)
        for (int m = 0; m < kMechanics; ++m)
            if (uses[i][size_t(m)] > 0 && first[size_t(m)] < 0)
                first[size_t(m)] = int(i);
    char text[240];
    for (int m = 0; m < kMechanics; ++m) {
        const int f = first[size_t(m)];
        if (f < 0)
            continue;
        // Alone: no other mechanic came on this level or just before it.
        for (int o = 0; o < kMechanics; ++o)
            if (o != m && first[size_t(o)] >= 0 && first[size_t(o)] <= f &&
                f - first[size_t(o)] < kMechanicSettle && uses[size_t(f)][size_t(o)] > 0) {
                // With a settle of 3, a mechanic first seen at index 10 clashes with one first
                // seen at index 8 if level 10 uses both, but not with one from index 7. Two that
                // arrive on the same level are each reported.
                std::snprintf(text, sizeof text,
                              "brings in %s together with %s, which came on level %d: a "
                              "mechanic comes alone",
                              mechanicName(m), mechanicName(o), first[size_t(o)] + 1);
                out.push_back(errorAt(levels[size_t(f)], "", text));
            }
        int most = 0, last = f;
        for (size_t i = size_t(f); i < levels.size(); ++i) {
            const int u = uses[i][size_t(m)];
            const int gap = int(i) - last;
            // The first return has the tighter limit of 10 levels; after that a gap may reach 20.
            // First used at index 4, a mechanic is late at index 15 but not at 14.
            const bool late = (last == f && gap > kMechanicReturn) || gap > kMechanicGap;
            // A gap is reported once, where the mechanic returns. The last level is tested even
            // without a use, so that one that never returns is caught too.
            if ((u > 0 || i + 1 == levels.size()) && late) {
                std::snprintf(text, sizeof text,
                              "%s was last used on level %d, %d levels before: a mechanic "
                              "comes back within %d levels of its first and is never away "
                              "more than %d",
                              mechanicName(m), last + 1, gap, kMechanicReturn, kMechanicGap);
                out.push_back(errorAt(levels[i], "", text));
            }
            if (u <= 0)
                continue;
            // The first use has nothing to be measured against. After a most of 3, 6 uses pass and
            // 7 are a flood.
            if (most > 0 && u > kMechanicGrowth * most) {
                std::snprintf(text, sizeof text,
                              "uses %s %d times where no level before used it more than %d: "
                              "a flood, not a lesson",
                              mechanicName(m), u, most);
                out.push_back(errorAt(levels[i], "", text));
            }
            // The new amount becomes the measure even when it was reported, so one flood doesn't
            // fault the levels after it.
            most = std::max(most, u);
            last = int(i);
        }
    }
}

} // namespace

const char* mechanicName(int m) {
    static const char* const names[kMechanics] = {"the lock", "depth and order", "swinging planks",
                                                  "fake holes", "polygons"};
    return m >= 0 && m < kMechanics ? names[m] : "?";
}

std::array<int, kMechanics> mechanicUses(const content::LevelDesc& level) {
    std::array<int, kMechanics> u{};
    u[Lock] = int(std::count_if(level.holes.begin(), level.holes.end(),
                                [](const auto& h) { return h.locked; }));
    std::set<int> depths;
    std::set<std::string> screwed;
    for (const auto& s : level.screws)
        screwed.insert(s.hole);
    for (const auto& p : level.planks) {
        depths.insert(p.depth);
        u[Polygon] += p.polygonOutline;
        // Adds 1 when exactly one of the plank's openings names a hole with a screw. Two screws
        // hold the plank still, and with none it is not counted.
        u[Swing] += std::count_if(p.openings.begin(), p.openings.end(),
                                  [&](const auto& id) { return screwed.count(id) > 0; }) == 1;
    }
    // Depths 1, 1 and 3 count as 1. The floor of 0 is for a board without planks, which would give
    // -1.
    u[Depth] = std::max(0, int(depths.size()) - 1);
    u[Fake] = int(level.fakeHoles.size());
    return u;
}

std::vector<content::LevelError> curveFaults(const std::vector<content::LevelDesc>& levels,
                                             const std::vector<double>& scores, int from) {
    std::vector<content::LevelError> out;
    const size_t start = size_t(std::max(1, from) - 1);
    // Without one score per level nothing can be judged, and the result is empty. Past this point
    // there is at least one level, which levels.back() below relies on.
    if (scores.size() != levels.size() || start >= levels.size())
        return out;
    char text[240];
    // The first level held has no step checked, even when levels come before it. A rise from 20 to
    // 30 just passes.
    for (size_t i = start + 1; i < levels.size(); ++i)
        if (scores[i] > kMaxStep * scores[i - 1]) {
            std::snprintf(text, sizeof text,
                          "scores %.1f, %.2f times level %zu's %.1f (at most %.1f times)",
                          scores[i], scores[i] / scores[i - 1], i, scores[i - 1], kMaxStep);
            out.push_back(errorAt(levels[i], "", text));
        }
    // A breather is a level easier than the one before it; a ramp runs from the level after
    // one breather through the next, and the last one, without its breather, to the end.
    double lastTop = -1;
    size_t lastTopAt = 0;
    // Indices are inclusive. Normally `end` is the breather and the top is the level before it:
    // from index 0 with a breather at 4, the length is 5 and the top is 3. The final ramp has no
    // breather, so `end` is its top and both length limits are one lower.
    auto closeRamp = [&](size_t first, size_t end, bool final) {
        const size_t top = final ? end : end - 1;
        const int length = int(end - first) + 1;
        const int least = final ? kMinRamp - 1 : kMinRamp, most = final ? kMaxRamp - 1 : kMaxRamp;
        if (length < least || length > most) {
            std::snprintf(text, sizeof text,
                          final ? "ends the run's last ramp, of %d levels from level %zu: a ramp "
                                  "climbs over %d to %d levels before its breather"
                                : "ends a ramp of %d levels from level %zu: a ramp takes %d to %d "
                                  "levels, its breather included",
                          length, first + 1, least, most);
            out.push_back(errorAt(levels[end], "", text));
        }
        if (lastTop >= 0 && scores[top] <= lastTop) {
            std::snprintf(text, sizeof text,
                          "tops a ramp at %.1f, not above the top of the ramp before (level "
                          "%zu, %.1f)",
                          scores[top], lastTopAt + 1, lastTop);
            out.push_back(errorAt(levels[top], "", text));
        }
        // The next ramp is measured against this top even if it was too low, not against the
        // highest so far.
        lastTop = scores[top];
        lastTopAt = top;
    };
    size_t first = start;
    for (size_t i = start + 1; i < levels.size(); ++i)
        if (scores[i] < scores[i - 1]) {
            // Only a real drop closes a ramp; equal scores carry it on. Two drops in a row leave a
            // ramp of one level, which fails the length check.
            closeRamp(first, i, false);
            first = i + 1;
        }
    // When the last level is itself a breather, `first` has moved past the end and no ramp is left
    // to close.
    if (first < levels.size())
        closeRamp(first, levels.size() - 1, true);
    else
        out.push_back(
            errorAt(levels.back(), "", "the run ends on a breather, not on the top of a ramp"));
    return out;
}

std::vector<content::LevelError> runFaults(const std::vector<content::LevelDesc>& levels) {
    std::vector<content::LevelError> out;
    checkMechanics(levels, out);
    for (const auto& l : levels)
        if (l.number < kDrillLevel && !l.fakeHoles.empty())
            out.push_back(errorAt(l, "fakeHoles",
                                  "offers the drill's places before level " +
                                      std::to_string(kDrillLevel) + ", where the drill comes"));
    std::map<std::string, const content::LevelDesc*> seen;
    for (const auto& l : levels) {
        // emplace keeps the entry already there, so a third copy of a board is also reported
        // against the first.
        auto [it, fresh] = seen.emplace(shapeOf(l), &l);
        if (!fresh)
            out.push_back(errorAt(l, "",
                                  "has the board of " + it->second->file +
                                      ", turned over or shifted: one board shipped twice"));
    }
    return out;
}

} // namespace levelcheck
