/*
 * Checks loaded levels and collects each broken rule as an error entry instead of stopping at the
 * first, so one run shows a designer all that was found. checkLevel works on a single level: it
 * turns planks and the key into hulls and compares them with each other, the floor and the screws,
 * while tutorial rules go through a helper that appends to the same list. checkLevelSet compares
 * whole levels by a text made from their boards. Nothing is kept between calls, and an empty
 * result means no fault was found.
 */
#include "tools/levelcheck/LevelChecks.h"

#include "content/level/BoardGeometry.h"
#include "game/ToolUnlocks.h"
#include "tools/levelcheck/BoardModel.h"
#include "tools/levelcheck/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace levelcheck {

using engine::Vec2;
namespace board = content::board;

namespace {

// Builds the path of a list entry: ("planks", 2, "openings") gives "planks[2].openings", and
// without a field just "planks[2]".
std::string at(const char* list, size_t i, const char* field = nullptr) {
    std::string s = std::string(list) + "[" + std::to_string(i) + "]";
    return field ? s + "." + field : s;
}

std::string point(Vec2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%g, %g)", double(p.x), double(p.y));
    return text;
}

// Tests a whole circle, not just its centre. The board is centred on x = 0, so one half width
// covers both sides; a circle that just touches an edge still counts as on the board.
bool onBoard(Vec2 p, float r) {
    return std::abs(p.x) + r <= board::kBoardHalfWidth && p.y - r >= board::kBoardBottom &&
           p.y + r <= board::kBoardTop;
}

// Lowest point of a hull.
float bottomOf(const Hull& h) {
    // The hull must have at least one point, since the search starts from the first.
    float y = h.points.front().y;
    for (Vec2 p : h.points)
        y = std::min(y, p.y);
    // The radius rounds the hull outwards from its points: a lowest point at 1 with radius 0.25
    // reaches down to 0.75.
    return y - h.radius;
}

// The size is the full width and height, hence the halves: a key of 2 by 1 at the origin has
// corners at x = -1 and 1, y = -0.5 and 0.5. Radius 0 keeps the corners sharp.
Hull keyHull(const content::KeyDesc& k) {
    float x = k.size.x / 2, y = k.size.y / 2;
    Vec2 c = k.position;
    return {{{c.x - x, c.y - y}, {c.x + x, c.y - y}, {c.x + x, c.y + y}, {c.x - x, c.y + y}}, 0};
}

// True when a circle of radius r fits wholly inside one opening: with an opening radius of 0.5 and
// r = 0.2, its centre may be at most 0.3 off. Each opening is centred on the hole its id names,
// and that id must exist in the level because the lookup is dereferenced.
bool inOpening(const content::LevelDesc& level, const content::PlankDesc& p, Vec2 at, float r) {
    for (const std::string& id : p.openings)
        if ((level.hole(id)->position - at).length() + r <= p.openingRadius)
            return true;
    return false;
}

void checkTutorial(const content::LevelDesc& level, std::vector<content::LevelError>& out,
                   const std::string& name) {
    auto fault = [&](std::string field, std::string message) {
        out.push_back({level.file, name, std::move(field), std::move(message)});
    };
    // Stays null for levels other than 1 and 2, which need not be tutorials; the checks below use
    // that to tell the two cases apart.
    const char* wanted = level.number == 1 ? "-Lvl_1-" : level.number == 2 ? "-Lvl_2-" : nullptr;
    if (wanted && !level.Tutorial)
        fault("levelinfo.Tutorial", std::string("must be true: level ") +
                                        std::to_string(level.number) + " is a tutorial (\"" +
                                        wanted + "\")");
    if (!level.Tutorial || !level.hints)
        return;
    const std::string& hint = level.hints->name;
    // Levels 1 and 2 must carry their own name, while a tutorial elsewhere may use either of the
    // two.
    if (wanted && hint != wanted)
        fault("hints.name", "is \"" + hint + "\"; level " + std::to_string(level.number) +
                                "'s hint steps look for \"" + wanted + "\"");
    else if (!wanted && hint != "-Lvl_1-" && hint != "-Lvl_2-")
        fault("hints.name", "is \"" + hint + "\": no hint step looks for it");
}

} // namespace

// Expects the hole ids used by screws and openings to exist, as they are looked up without a test.
// A level over the model's limits is still checked to the end.
std::vector<content::LevelError> checkLevel(const content::LevelDesc& level) {
    std::vector<content::LevelError> out;
    const std::string name = "level " + std::to_string(level.number);
    auto fault = [&](std::string field, std::string message) {
        out.push_back({level.file, name, std::move(field), std::move(message)});
    };

    // The model keeps a bit per hole and a byte per plank.
    if (level.holes.size() > size_t(kMaxHoles))
        fault("holes", "has " + std::to_string(level.holes.size()) +
                           " holes; the checker's model takes at most " +
                           std::to_string(kMaxHoles));
    if (level.planks.size() > size_t(kMaxPlanks))
        fault("planks", "has " + std::to_string(level.planks.size()) +
                            " planks; the checker's model takes at most " +
                            std::to_string(kMaxPlanks));
    for (size_t i = 0; i < level.planks.size(); ++i)
        if (level.planks[i].openings.size() > 31)
            fault(at("planks", i, "openings"), "has more than the 31 openings the model takes");
    if (level.WoondenPieces != int(level.planks.size()))
        fault("levelinfo.WoondenPieces",
              "is " + std::to_string(level.WoondenPieces) + " but the level has " +
                  std::to_string(level.planks.size()) + " planks: every plank must break to win");
    checkTutorial(level, out, name);
    if (level.number >= toolunlock::kDrillLevel && level.fakeHoles.empty())
        fault("fakeHoles", "is missing: from level " + std::to_string(toolunlock::kDrillLevel) +
                               " on the drill is offered, and it needs places for its hole");

    for (size_t i = 0; i < level.holes.size(); ++i) {
        const auto& h = level.holes[i];
        if (!onBoard(h.position, board::kHoleRadius))
            fault(at("holes", i, "position"), point(h.position) + " lies off the board");
        // Looking only at earlier holes reports each pair once, against the later one. Holes
        // exactly two radii apart touch and pass.
        for (size_t j = 0; j < i; ++j)
            if ((level.holes[j].position - h.position).length() < 2 * board::kHoleRadius)
                fault(at("holes", i, "position"), "overlaps hole \"" + level.holes[j].id + "\"");
    }
    for (size_t i = 0; i < level.fakeHoles.size(); ++i) {
        const auto& f = level.fakeHoles[i];
        if (!onBoard(f.position, board::kHoleRadius))
            fault(at("fakeHoles", i, "position"), point(f.position) + " lies off the board");
        for (const auto& h : level.holes)
            if ((h.position - f.position).length() < 2 * board::kHoleRadius)
                fault(at("fakeHoles", i, "position"), "overlaps hole \"" + h.id + "\"");
    }

    // Only whether a hole has an entry matters here, not which screw it is.
    std::map<std::string, std::string> screwIn; // hole id -> screw id
    for (const auto& s : level.screws)
        screwIn[s.hole] = s.id;
    for (size_t i = 0; i < level.planks.size(); ++i) {
        const content::PlankDesc& p = level.planks[i];
        bool held = std::any_of(p.openings.begin(), p.openings.end(),
                                [&](const std::string& id) { return screwIn.count(id) > 0; });
        if (!held)
            fault(at("planks", i),
                  "\"" + p.id + "\" starts free: no screw sits in any of its openings");
        Hull hull = plankHull(p);
        if (bottomOf(hull) <= board::kFloorY)
            fault(at("planks", i, "position"), "\"" + p.id + "\" starts overlapping the floor");
        for (size_t j = 0; j < i; ++j) {
            const content::PlankDesc& q = level.planks[j];
            // A distance below 0 is taken as overlap, so planks that just touch pass. Planks at
            // different depths may cover each other.
            if (q.depth == p.depth && distance(hull, plankHull(q)) < 0)
                fault(at("planks", i, "position"),
                      "\"" + p.id + "\" starts overlapping \"" + q.id + "\" at the same depth");
        }
        // Unlike the test between planks, this one ignores depth, and it adds a fault for each
        // plank the key overlaps.
        if (level.key && distance(hull, keyHull(*level.key)) < 0)
            fault("key.position", "the key starts touching plank \"" + p.id +
                                      "\": it would fly to the lock at once");
        for (size_t k = 0; k < level.screws.size(); ++k) {
            const content::HoleDesc* h = level.hole(level.screws[k].hole);
            // The plank's distance alone does not clear a screw, so its openings are asked
            // separately: the whole shaft must fit in one of them, not just its centre.
            if (plankDistance(p, h->position) < board::kShaftRadius &&
                !inOpening(level, p, h->position, board::kShaftRadius))
                fault(at("screws", k, "hole"), "hole \"" + h->id + "\" lies under plank \"" + p.id +
                                                   "\", which has no opening there");
        }
    }
    // Kept outside the plank loop so that it is reported once.
    if (level.key && bottomOf(keyHull(*level.key)) <= board::kFloorY)
        fault("key.position", "the key starts overlapping the floor");
    if (level.lock && level.lock->position.y - 0.4f <= board::kFloorY)
        fault("lock.position", "the lock starts overlapping the floor");
    return out;
}

// The first level with a given board is the one later copies are reported against: three equal
// boards give two faults, both naming the first file. The map points into `levels`, which stays
// unchanged meanwhile.
std::vector<content::LevelError> checkLevelSet(const std::vector<content::LevelDesc>& levels) {
    // A board is its planks and holes; ids, colours and times do not make it another.
    auto boardOf = [](const content::LevelDesc& l) {
        std::vector<std::string> parts;
        char text[160];
        for (const auto& h : l.holes) {
            // Two decimals make tiny differences vanish: 1.001 and 1.004 both print as 1.00. The
            // leading letter keeps holes and planks apart.
            std::snprintf(text, sizeof text, "h%.2f,%.2f", double(h.position.x),
                          double(h.position.y));
            parts.push_back(text);
        }
        for (const auto& p : l.planks) {
            std::snprintf(text, sizeof text, "p%.2f,%.2f,%.2f,%d,%.2f,%.2f,%zu",
                          double(p.position.x), double(p.position.y), double(p.rotation), p.depth,
                          double(p.size.x), double(p.size.y), p.polygon.size());
            parts.push_back(text);
        }
        // Sorting makes the order in which a file lists its holes and planks irrelevant.
        std::sort(parts.begin(), parts.end());
        std::string s;
        for (auto& part : parts)
            s += part + ";";
        return s;
    };
    std::vector<content::LevelError> out;
    std::map<std::string, const content::LevelDesc*> seen;
    for (const auto& level : levels) {
        // emplace leaves an existing entry alone, so `it` then points at the earlier level.
        auto [it, fresh] = seen.emplace(boardOf(level), &level);
        if (!fresh)
            out.push_back({level.file, "level " + std::to_string(level.number), "",
                           "has the same board as " + it->second->file});
    }
    return out;
}

} // namespace levelcheck
