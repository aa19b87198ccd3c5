/*
 * Reads a parsed JSON document into a level description and holds each value to its limits, then
 * checks what items say about each other. readLevel goes first and handles one item at a time;
 * checkReferences relies on its lists being complete and matches ids, screws, openings, key and
 * lock across them. Faults go to the shared JsonFields reporter and reading carries on where it
 * can, so a file's faults come out together. Defaults live in the description structs: an optional
 * member that is absent keeps the value it was built with.
 */
#include "content/level/LevelSchema.h"

#include "content/level/BoardGeometry.h"
#include "content/level/LevelLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace content {

namespace {

using F = JsonFields;

// The cast matters: isalnum is undefined for a negative char, which a byte of non-ASCII text can
// be.
bool validId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// %g keeps messages short: 2.5 stays "2.5", where std::to_string would give "2.500000".
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// Checked where the value is used: the physics and the rasteriser take the board as given.
void checkPosition(F& f, const std::string& field, engine::Vec2 p) {
    if (std::abs(p.x) > limits::kMaxPositionX || std::abs(p.y) > limits::kMaxPositionY)
        f.fail(field, "(" + number(p.x) + ", " + number(p.y) + ") lies beyond the board: x " +
                          "within " + number(limits::kMaxPositionX) + " and y within " +
                          number(limits::kMaxPositionY) + " of its centre");
}

void checkSize(F& f, const std::string& field, engine::Vec2 size) {
    if (size.x <= 0 || size.y <= 0)
        f.fail(field, "must be above 0");
    else if (size.x > limits::kMaxSide || size.y > limits::kMaxSide)
        f.fail(field, "must be at most " + number(limits::kMaxSide) + " on either side");
}

// A list longer than its limit is refused whole, not read item by item.
bool checkCount(F& f, const std::string& field, size_t count, int max, const char* what) {
    // False tells the caller to leave the list alone; the fault has been reported here.
    if (count <= size_t(max))
        return true;
    f.fail(field, "has " + std::to_string(count) + " " + what + "; at most " + std::to_string(max) +
                      " are allowed");
    return false;
}

// The form is judged only when the reader says it got a string, so an unreadable id is not also
// called malformed.
void readId(F& f, const Json& obj, const std::string& path, std::string& out) {
    if (f.string(obj, path, "id", out, true) && !validId(out))
        f.fail(F::at(path, "id"), "must be 1 to 64 letters, digits, '_', '-' or '.'");
}

void readInfo(F& f, const Json& v, LevelDesc& out) {
    const std::string path = "levelinfo";
    if (!f.isObject(v, path))
        return;
    f.onlyKeys(v, path, {"WoondenPieces", "ScrewSize", "Tutorial", "RewardTime"});
    if (f.integer(v, path, "WoondenPieces", out.WoondenPieces, true) && out.WoondenPieces < 1)
        f.fail(F::at(path, "WoondenPieces"), "must be at least 1");
    const engine::Vec3& s = out.ScrewSize; // read after the member is
    if (f.vec3(v, path, "ScrewSize", out.ScrewSize, false) &&
        (s.x <= 0 || s.y <= 0 || s.z <= 0 || std::max({s.x, s.y, s.z}) > limits::kMaxScrewScale))
        f.fail(F::at(path, "ScrewSize"),
               "must be above 0 and at most " + number(limits::kMaxScrewScale) + " on every axis");
    f.boolean(v, path, "Tutorial", out.Tutorial, false);
    // Zero is refused, and the upper end is included: 5999 seconds, shown as 99:59, passes.
    if (f.number(v, path, "RewardTime", out.RewardTime, true) &&
        (out.RewardTime <= 0 || out.RewardTime > limits::kMaxRewardTime))
        f.fail(F::at(path, "RewardTime"),
               "must be above 0 and at most " + number(limits::kMaxRewardTime));
}

// An outline has one of two forms, and the presence of "polygon" picks which. The polygon branch
// returns before the size is looked at, so `size` and `cornerRadius` then hold their defaults and
// mean nothing; `polygonOutline` tells later code which form to use.
void readOutline(F& f, const Json& v, const std::string& path, PlankDesc& p) {
    if (!f.isObject(v, path))
        return;
    f.onlyKeys(v, path, {"size", "cornerRadius", "polygon"});
    if (v.contains("polygon")) {
        p.polygonOutline = true;
        // Giving both forms is a fault, but the polygon is still read so that its own faults show
        // in the same run.
        if (v.contains("size") || v.contains("cornerRadius"))
            f.fail(path, "takes either a polygon or a size, not both");
        const Json& poly = v["polygon"];
        std::string pp = F::at(path, "polygon");
        if (!f.isArray(poly, pp) ||
            !checkCount(f, pp, poly.size(), limits::kMaxPolygonPoints, "points"))
            return;
        for (size_t i = 0; i < poly.size(); ++i) {
            engine::Vec2 pt;
            if (!f.vec2(poly[i], F::at(pp, i), pt))
                continue;
            if (std::abs(pt.x) > limits::kMaxSide || std::abs(pt.y) > limits::kMaxSide)
                f.fail(F::at(pp, i), "must lie within " + number(limits::kMaxSide) +
                                         " of the plank's position on either axis");
            // A point out of range is kept, as it was readable; only unreadable ones are left out.
            p.polygon.push_back(pt);
        }
        // Fewer points than the file lists means some could not be read. Judging the shape without
        // them could blame the outline for a fault it does not have.
        if (p.polygon.size() != poly.size())
            return;
        bool convex = p.polygon.size() >= 3;
        for (size_t i = 0; convex && i < p.polygon.size(); ++i) {
            engine::Vec2 a = p.polygon[i], b = p.polygon[(i + 1) % p.polygon.size()],
                         c = p.polygon[(i + 2) % p.polygon.size()];
            // The cross product of two successive edges is positive for a left turn. Corners
            // (0,0), (1,0), (1,1) give 1*1 - 0*0 = 1 and pass; the same walk clockwise gives -1.
            // Three points in a line give 0, which the small threshold refuses along with nearly
            // straight corners.
            convex = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) > 1e-6f;
        }
        if (!convex)
            f.fail(pp, "must have at least 3 points, counter-clockwise, convex");
        return;
    }
    if (f.vec2(v, path, "size", p.size, true))
        checkSize(f, F::at(path, "size"), p.size);
    // Compared with `size`, so it has to be read after it. A plank of 2 by 0.5 takes a radius up
    // to 0.25, where its short ends become half circles.
    if (f.number(v, path, "cornerRadius", p.cornerRadius, false) &&
        (p.cornerRadius < 0 || p.cornerRadius * 2 > std::min(p.size.x, p.size.y)))
        f.fail(F::at(path, "cornerRadius"), "must be from 0 to half the smaller side");
}

void readPlank(F& f, const Json& v, const std::string& path, PlankDesc& p) {
    if (!f.isObject(v, path))
        return;
    f.onlyKeys(v, path,
               {"id", "outline", "openings", "openingRadius", "position", "rotation", "depth",
                "colour", "collider"});
    readId(f, v, path, p.id);
    if (!v.contains("outline"))
        f.fail(F::at(path, "outline"), "is missing");
    else
        readOutline(f, v["outline"], F::at(path, "outline"), p);
    if (v.contains("openings")) {
        const Json& ops = v["openings"];
        std::string op = F::at(path, "openings");
        if (f.isArray(ops, op) &&
            checkCount(f, op, ops.size(), limits::kMaxOpeningsPerPlank, "openings"))
            for (size_t i = 0; i < ops.size(); ++i) {
                // An item that is not a string is left out, which would shift the ones after it.
                // No message gets a wrong index from that, because the fault keeps parseLevel from
                // calling checkReferences.
                if (ops[i].is_string())
                    p.openings.push_back(ops[i].get<std::string>());
                else
                    f.fail(F::at(op, i), "must be the id of a hole");
            }
    }
    if (f.number(v, path, "openingRadius", p.openingRadius, false) &&
        (p.openingRadius < board::kMinOpeningRadius || p.openingRadius > board::kMaxOpeningRadius))
        f.fail(F::at(path, "openingRadius"), "must be from " +
                                                 std::to_string(board::kMinOpeningRadius) + " to " +
                                                 std::to_string(board::kMaxOpeningRadius));
    if (f.vec2(v, path, "position", p.position, true))
        checkPosition(f, F::at(path, "position"), p.position);
    if (f.number(v, path, "rotation", p.rotation, false) &&
        std::abs(p.rotation) > limits::kMaxRotation)
        f.fail(F::at(path, "rotation"), "must be from -" + number(limits::kMaxRotation) + " to " +
                                            number(limits::kMaxRotation) + " degrees");
    if (f.integer(v, path, "depth", p.depth, false) && (p.depth < 0 || p.depth >= board::kDepths))
        f.fail(F::at(path, "depth"), "must be from 0 to " + std::to_string(board::kDepths - 1));
    f.colour(v, path, "colour", p.colour, false);
    // Starts as the default, so a plank that does not name a collider stays concave.
    std::string collider = "concave";
    if (f.string(v, path, "collider", collider, false)) {
        if (collider != "concave" && collider != "plain")
            f.fail(F::at(path, "collider"), "must be \"concave\" or \"plain\"");
        p.concave = collider != "plain";
    }
    // Depends on the outline and the openings, so it stands after both have been read.
    if (!p.concave && (p.polygonOutline || !p.openings.empty()))
        f.fail(F::at(path, "collider"),
               "a plain collider is a solid box: it needs a size outline and no openings");
}

void readHole(F& f, const Json& v, const std::string& path, HoleDesc& h) {
    if (!f.isObject(v, path))
        return;
    f.onlyKeys(v, path, {"id", "position", "locked", "sensor"});
    readId(f, v, path, h.id);
    if (f.vec2(v, path, "position", h.position, true))
        checkPosition(f, F::at(path, "position"), h.position);
    f.boolean(v, path, "locked", h.locked, false);
    if (f.number(v, path, "sensor", h.sensor, false) &&
        (h.sensor < board::kMinSensor || h.sensor > board::kMaxSensor))
        f.fail(F::at(path, "sensor"), "must be from " + std::to_string(board::kMinSensor) + " to " +
                                          std::to_string(board::kMaxSensor));
}

// Reads a list of objects into `out`, one element for each item. An absent list is a fault only
// when required and otherwise leaves `out` empty; a list of the wrong type or over `max` is not
// read at all.
template <class T, class Fn>
void readList(F& f, const Json& doc, const char* key, bool required, int max, std::vector<T>& out,
              Fn&& read) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        if (required)
            f.fail(key, "is missing");
        return;
    }
    // The key serves as both path and noun: 30 planks give "has 30 planks; at most 24 are allowed"
    // under the field "planks".
    if (!f.isArray(*it, key) || !checkCount(f, key, it->size(), max, key))
        return;
    // The element is added before its item is read, so element i belongs to item i even when the
    // item is faulty, and checkReferences can build paths from the indexes.
    for (size_t i = 0; i < it->size(); ++i)
        read(f, (*it)[i], F::at(key, i), out.emplace_back());
}

} // namespace

// Only a document that is not an object ends the reading at once; the list and member lookups
// below need one.
void readLevel(F& f, const Json& doc, LevelDesc& out) {
    if (!f.isObject(doc, ""))
        return;
    f.onlyKeys(doc, "",
               {"format", "family", "levelinfo", "planks", "holes", "screws", "key", "lock",
                "fakeHoles", "hints"});
    f.string(doc, "", "family", out.family, false);
    int format = 0;
    // Another format number is reported, yet the rest is still read by the rules of format 1.
    if (f.integer(doc, "", "format", format, true) && format != 1)
        f.fail("format", "must be 1");
    if (!doc.contains("levelinfo"))
        f.fail("levelinfo", "is missing");
    else
        readInfo(f, doc["levelinfo"], out);
    readList(f, doc, "planks", true, limits::kMaxPlanks, out.planks, readPlank);
    readList(f, doc, "holes", true, limits::kMaxHoles, out.holes, readHole);
    // The hole is taken here as plain text. Whether it exists is left to checkReferences, which
    // sees the whole level.
    readList(f, doc, "screws", true, limits::kMaxScrews, out.screws,
             [](F& f, const Json& v, const std::string& path, ScrewDesc& s) {
                 if (!f.isObject(v, path))
                     return;
                 f.onlyKeys(v, path, {"id", "hole"});
                 readId(f, v, path, s.id);
                 f.string(v, path, "hole", s.hole, true);
             });
    readList(f, doc, "fakeHoles", false, limits::kMaxFakeHoles, out.fakeHoles,
             [](F& f, const Json& v, const std::string& path, FakeHoleDesc& h) {
                 if (!f.isObject(v, path))
                     return;
                 f.onlyKeys(v, path, {"id", "position"});
                 readId(f, v, path, h.id);
                 if (f.vec2(v, path, "position", h.position, true))
                     checkPosition(f, F::at(path, "position"), h.position);
             });
    if (doc.contains("key") && f.isObject(doc["key"], "key")) {
        // Created before its members are read, so a key without a size keeps the default of 1 by
        // 0.5.
        KeyDesc& k = out.key.emplace();
        f.onlyKeys(doc["key"], "key", {"position", "size"});
        if (f.vec2(doc["key"], "key", "position", k.position, true))
            checkPosition(f, "key.position", k.position);
        if (f.vec2(doc["key"], "key", "size", k.size, false))
            checkSize(f, "key.size", k.size);
    }
    if (doc.contains("lock") && f.isObject(doc["lock"], "lock")) {
        f.onlyKeys(doc["lock"], "lock", {"position"});
        // The lock is created while the arguments are evaluated, so it exists when the next line
        // uses it.
        if (f.vec2(doc["lock"], "lock", "position", out.lock.emplace().position, true))
            checkPosition(f, "lock.position", out.lock->position);
    }
    if (doc.contains("hints") && f.isObject(doc["hints"], "hints")) {
        HintDesc& h = out.hints.emplace();
        f.onlyKeys(doc["hints"], "hints", {"name", "A", "B"});
        f.string(doc["hints"], "hints", "name", h.name, true);
        f.string(doc["hints"], "hints", "A", h.a, true);
        f.string(doc["hints"], "hints", "B", h.b, true);
    }
}

// Takes a board point into the plank's own frame by undoing its placement: subtract the position
// first, then turn by the negative rotation. For a plank at (1, 0) turned 90 degrees, the board
// point (1, 1) gives d = (0, 1) and comes out as (1, 0), one unit along the plank's own x axis.
engine::Vec2 plankLocal(const PlankDesc& plank, engine::Vec2 board) {
    float a = -plank.rotation * engine::kDeg2Rad;
    engine::Vec2 d = board - plank.position;
    return {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
}

// Whether a circle of `radius` around `p` stays inside the outline with a rim of wood left. `p` is
// in the plank's frame, so board points go through plankLocal first.
bool openingFits(const PlankDesc& plank, engine::Vec2 p, float radius) {
    constexpr float kRim = 0.02f;
    // Growing the circle by the rim turns the question into one distance: the centre must be at
    // least r from the edge everywhere.
    float r = radius + kRim;
    if (plank.polygonOutline) {
        const auto& poly = plank.polygon;
        for (size_t i = 0; i < poly.size(); ++i) {
            engine::Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            engine::Vec2 e = b - a;
            float len = e.length();
            // Distance to the left of the edge: inside for a counter-clockwise outline.
            if (len <= 0 || (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len < r)
                return false;
        }
        return true;
    }
    float hx = plank.size.x / 2, hy = plank.size.y / 2, c = plank.cornerRadius;
    // Measured from the centre of the nearest corner's arc. Both are positive only in the corner
    // itself, where the round edge is the limit; elsewhere the straight sides are.
    float qx = std::abs(p.x) - (hx - c), qy = std::abs(p.y) - (hy - c);
    // On a plank of 2 by 1 with corners of 0.25, the arc's centre is (0.75, 0.25). An opening of
    // 0.2 has r = 0.22, so its centre may lie up to 0.03 from there, while along the sides x may
    // reach 0.78 and y 0.28. With corners smaller than r the right side is negative and the point
    // is refused, as it is then within r of both sides.
    if (qx > 0 && qy > 0)
        return std::sqrt(qx * qx + qy * qy) <= c - r;
    return std::abs(p.x) <= hx - r && std::abs(p.y) <= hy - r;
}

// Checks what no single item can show. It expects a level that was read without a fault, since its
// paths are built from positions in the lists.
void checkReferences(F& f, const LevelDesc& level) {
    std::map<std::string, std::string> ids; // id -> field that declared it
    auto declare = [&](const std::string& id, const std::string& field) {
        // All four lists share one set of ids, so a screw may not take a plank's. emplace keeps
        // the first entry, and the message names that earlier user.
        auto [it, fresh] = ids.emplace(id, field);
        if (!fresh)
            f.fail(F::at(field, "id"), "\"" + id + "\" is already used by " + it->second);
    };
    for (size_t i = 0; i < level.planks.size(); ++i)
        declare(level.planks[i].id, F::at("planks", i));
    for (size_t i = 0; i < level.holes.size(); ++i)
        declare(level.holes[i].id, F::at("holes", i));
    for (size_t i = 0; i < level.screws.size(); ++i)
        declare(level.screws[i].id, F::at("screws", i));
    for (size_t i = 0; i < level.fakeHoles.size(); ++i)
        declare(level.fakeHoles[i].id, F::at("fakeHoles", i));

    // Filled only with holes that exist. The first screw in a hole keeps it, and each later one is
    // a fault that names the first.
    std::map<std::string, std::string> taken; // hole id -> screw id
    for (size_t i = 0; i < level.screws.size(); ++i) {
        const ScrewDesc& s = level.screws[i];
        std::string field = F::at(F::at("screws", i), "hole");
        if (!level.hole(s.hole))
            f.fail(field, "no hole \"" + s.hole + "\"");
        else if (auto [it, fresh] = taken.emplace(s.hole, s.id); !fresh)
            f.fail(field, "hole \"" + s.hole + "\" already holds screw \"" + it->second + "\"");
    }
    for (size_t i = 0; i < level.planks.size(); ++i) {
        const PlankDesc& p = level.planks[i];
        for (size_t k = 0; k < p.openings.size(); ++k) {
            std::string field = F::at(F::at(F::at("planks", i), "openings"), k);
            // Tests run in order, and an opening gets at most one fault. The duplicate search
            // covers only the openings before this one: in h1, h2, h1 the first h1 passes and the
            // third entry is refused. The opening is centred on its hole, so the fit is tested at
            // the hole's place in the plank's frame.
            const HoleDesc* h = level.hole(p.openings[k]);
            if (!h)
                f.fail(field, "no hole \"" + p.openings[k] + "\"");
            else if (std::find(p.openings.begin(), p.openings.begin() + long(k), p.openings[k]) !=
                     p.openings.begin() + long(k))
                f.fail(field, "hole \"" + p.openings[k] + "\" is listed twice");
            else if (!openingFits(p, plankLocal(p, h->position), p.openingRadius))
                f.fail(field, "the opening over hole \"" + p.openings[k] +
                                  "\" does not fit inside the plank's outline");
        }
    }
    // Fewer pieces than planks is allowed: with 4 planks, 4 or less passes and 5 does not.
    if (level.WoondenPieces > int(level.planks.size()))
        f.fail("levelinfo.WoondenPieces", "is more than the " +
                                              std::to_string(level.planks.size()) +
                                              " planks of the level: the level cannot be won");
    bool anyLocked = std::any_of(level.holes.begin(), level.holes.end(),
                                 [](const HoleDesc& h) { return h.locked; });
    // The field named is the one that is absent. When both are, the key is named, and the lock is
    // asked for once the key is there.
    if (anyLocked && (!level.key || !level.lock))
        f.fail(level.key ? "lock" : "key", "is missing: locked holes are unlocked by the key");
    // Applies without locked holes too: a level has both or neither.
    if (level.key.has_value() != level.lock.has_value())
        f.fail(level.key ? "lock" : "key", "is missing: a key needs a lock and a lock a key");
    if (level.Tutorial && !level.hints)
        f.fail("hints", "is missing: a Tutorial level shows its hint object");
}

} // namespace content
