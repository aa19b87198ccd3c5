#include "tools/levelgen/BoardGenerator.h"
#include "tools/levelgen/ComposedBoard.h"

#include "content/level/BoardGeometry.h"
#include "content/level/LevelSchema.h"
#include "game/ToolUnlocks.h"
#include "tools/levelcheck/Geometry.h"
#include "tools/levelcheck/LevelChecks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>

namespace levelgen {

using engine::Vec2;
namespace board = content::board;

namespace {

// The lattice the holes sit on: inside what every banner style leaves in view.
constexpr int kColumns = 5, kRows = 7;
constexpr float kColumnStep = 1.8f, kRowStep = 1.6f, kBottomRow = -5.2f;
constexpr float kPlankWidth = 0.8f;
constexpr float kParkingRow = 5.8f;
constexpr int kDenseBoard = 12; ///< planks above which the parking row is full

Vec2 latticePoint(int c, int r) {
    return {(float(c) - (kColumns - 1) / 2.f) * kColumnStep, kBottomRow + float(r) * kRowStep};
}

// A palette per chapter of twenty levels.
const char* const kPalettes[][5] = {
    {"#d9a066", "#c98f6f", "#8fbf6a", "#6fa8c9", "#e0c070"},
    {"#c97b63", "#e3b26b", "#7fa86a", "#b58fc9", "#d98fa0"},
    {"#6fa8c9", "#8fc9c0", "#c9b36f", "#a0c96f", "#e0a070"},
    {"#b5895a", "#d9b27a", "#9a7fc9", "#7fb5a0", "#c97f7f"},
};

class Builder {
public:
    Builder(const Target& t, unsigned seed) : m_t(t), m_random(seed) {}

    std::optional<content::LevelDesc> build() {
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                m_free.push_back(latticePoint(c, r));
        // Free holes high on the board first: nothing falls onto a screw parked there.
        std::shuffle(m_free.begin(), m_free.end(), m_random);
        std::stable_sort(m_free.begin(), m_free.end(), [](Vec2 a, Vec2 b) { return a.y > b.y; });
        for (int tries = 0; int(m_level.planks.size()) < m_t.planks && tries < m_t.planks * 40;
             ++tries)
            tryPlank();
        if (int(m_level.planks.size()) < m_t.planks || !placeScrews())
            return std::nullopt;
        addFreeHoles();
        if (m_t.lock && !addLock())
            return std::nullopt;
        // From the drill's level on every level offers it places.
        if (m_t.fakeHoles || m_t.number >= toolunlock::kDrillLevel)
            addFakeHoles();
        m_level.WoondenPieces = int(m_level.planks.size());
        m_level.RewardTime = 600;
        return m_level;
    }

private:
    float uniform(float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(m_random);
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // The hole at a lattice point, made when first used.
    std::string holeAt(Vec2 p) {
        for (const auto& h : m_level.holes)
            if ((h.position - p).length() < 0.01f)
                return h.id;
        content::HoleDesc h;
        h.id = "h" + std::to_string(m_level.holes.size() + 1);
        h.position = p;
        m_level.holes.push_back(h);
        return h.id;
    }

    // A bar between two lattice points, a triangle or a square on three or four.
    std::optional<content::PlankDesc> shape(Vec2 a) {
        content::PlankDesc p;
        p.depth = pick(m_t.depths);
        const int kind = m_t.polygons ? pick(4) : 0;
        std::vector<Vec2> corners;
        if (kind == 1 || kind == 2) {
            // A triangle or a square on neighbouring lattice points, grown outward.
            float sx = pick(2) ? kColumnStep : -kColumnStep, sy = pick(2) ? kRowStep : -kRowStep;
            corners = {a, a + Vec2{sx, 0}, a + Vec2{0, sy}};
            if (kind == 2)
                corners.insert(corners.begin() + 1, a + Vec2{sx, sy});
            for (Vec2 c : corners)
                if (std::abs(c.x) > 4 || c.y < kBottomRow - 0.1f || c.y > 5)
                    return std::nullopt;
            Vec2 centre{0, 0};
            for (Vec2 c : corners)
                centre = centre + c * (1.f / float(corners.size()));
            std::sort(corners.begin(), corners.end(), [&](Vec2 u, Vec2 v) {
                return std::atan2(u.y - centre.y, u.x - centre.x) <
                       std::atan2(v.y - centre.y, v.x - centre.x);
            });
            p.polygonOutline = true;
            p.position = centre;
            for (Vec2 c : corners) {
                Vec2 out = c - centre;
                p.polygon.push_back(out + out * (0.6f / out.length()));
            }
        } else {
            // A bar to a lattice point one or two steps away, straight or slanted.
            const int dc = pick(5) - 2, dr = pick(5) - 2;
            if (dc == 0 && dr == 0)
                return std::nullopt;
            Vec2 b = a + Vec2{float(dc) * kColumnStep, float(dr) * kRowStep};
            if (std::abs(b.x) > 4 || b.y < kBottomRow - 0.1f || b.y > 5)
                return std::nullopt;
            corners = {a, b};
            Vec2 d = b - a;
            p.size = {d.length() + 0.9f, kPlankWidth};
            p.cornerRadius = 0.39f;
            p.position = (a + b) * 0.5f;
            p.rotation =
                std::round(std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float> * 100) / 100;
        }
        // An opening over every lattice point the plank's middle covers, so no screw there
        // goes through wood.
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) {
                Vec2 q = latticePoint(c, r);
                float d = levelcheck::plankDistance(p, q);
                if (d >= board::kHoleRadius + 0.05f)
                    continue;
                if (!content::openingFits(p, content::plankLocal(p, q), p.openingRadius))
                    return std::nullopt; // a lattice point half under the wood
                p.openings.push_back(holeAt(q));
            }
        return p;
    }

    void tryPlank() {
        std::vector<content::HoleDesc> holesBefore = m_level.holes;
        Vec2 a = latticePoint(pick(kColumns), pick(kRows));
        std::optional<content::PlankDesc> p = shape(a);
        bool ok = p.has_value();
        for (const auto& q : m_level.planks)
            if (ok && q.depth == p->depth &&
                levelcheck::distance(levelcheck::plankHull(*p), levelcheck::plankHull(q)) < 0.08f)
                ok = false;
        if (!ok) {
            m_level.holes = holesBefore;
            return;
        }
        const int k = int(m_level.planks.size());
        p->id = "p" + std::to_string(k + 1);
        p->colour = colour(k);
        m_level.planks.push_back(*p);
    }

    engine::Color colour(int k) {
        const char* hex = kPalettes[((m_t.number - 1) / 20) % 4][k % 5];
        auto byte = [&](int i) {
            return float(std::stoi(std::string(hex + i, 2), nullptr, 16)) / 255;
        };
        return {byte(1), byte(3), byte(5), 1};
    }

    // Screws: in openings only, and only where every plank over the hole has its opening
    // there. A swinging plank keeps one; the others are held at every opening.
    bool placeScrews() {
        std::set<std::string> allowed;
        for (const auto& h : m_level.holes) {
            bool clear = true;
            for (const auto& p : m_level.planks)
                if (levelcheck::plankDistance(p, h.position) < board::kShaftRadius &&
                    std::find(p.openings.begin(), p.openings.end(), h.id) == p.openings.end())
                    clear = false;
            if (clear)
                allowed.insert(h.id);
        }
        std::set<std::string> screwed;
        for (const auto& p : m_level.planks) {
            std::vector<std::string> can;
            for (const auto& id : p.openings)
                if (allowed.count(id))
                    can.push_back(id);
            if (can.empty())
                return false;
            if (uniform(0, 1) < float(m_t.swing) || can.size() == 1) {
                bool held = std::any_of(can.begin(), can.end(),
                                        [&](const std::string& id) { return screwed.count(id); });
                if (!held)
                    screwed.insert(can[size_t(pick(int(can.size())))]);
            } else {
                screwed.insert(can.begin(), can.end());
            }
        }
        for (const auto& h : m_level.holes)
            if (screwed.count(h.id))
                m_level.screws.push_back({"s" + std::to_string(m_level.screws.size() + 1), h.id});
        return m_level.screws.size() <= 64;
    }

    bool nearHole(Vec2 p, float gap) const {
        return std::any_of(m_level.holes.begin(), m_level.holes.end(),
                           [&](const auto& h) { return (h.position - p).length() < gap; });
    }

    // A row above every plank first: nothing falls or swings onto a screw parked there.
    void addFreeHoles() {
        int added = 0;
        std::vector<Vec2> spots;
        for (float x : {-2.7f, -0.9f, 0.9f, 2.7f})
            spots.push_back({x, kParkingRow});
        std::shuffle(spots.begin(), spots.end(), m_random);
        // A dense board traps its fallen planks on the screws below them: it parks three more
        // between those four (the lock keeps the row's ends).
        if (m_t.planks > kDenseBoard) {
            std::vector<Vec2> more{{-1.8f, kParkingRow}, {0, kParkingRow}, {1.8f, kParkingRow}};
            std::shuffle(more.begin(), more.end(), m_random);
            spots.insert(spots.end(), more.begin(), more.end());
        }
        spots.insert(spots.end(), m_free.begin(), m_free.end());
        for (Vec2 p : spots)
            if (added < m_t.freeHoles && !nearHole(p, 0.7f)) {
                holeAt(p);
                ++added;
            }
    }

    // Two free holes locked; the key under a plank, so that the plank falls on it.
    bool addLock() {
        std::vector<size_t> free;
        std::set<std::string> taken;
        for (const auto& s : m_level.screws)
            taken.insert(s.hole);
        for (size_t i = 0; i < m_level.holes.size(); ++i)
            if (!taken.count(m_level.holes[i].id))
                free.push_back(i);
        if (free.size() < 2)
            return false;
        std::shuffle(free.begin(), free.end(), m_random);
        m_level.holes[free[0]].locked = true;
        m_level.holes[free[1]].locked = true;
        // The key on the bottom row's level below a plank, which falls onto it.
        for (int tries = 0; tries < 60; ++tries) {
            const auto& p = m_level.planks[size_t(pick(int(m_level.planks.size())))];
            content::KeyDesc key;
            key.size = {1.2f, 0.5f};
            key.position = {std::clamp(std::round(p.position.x * 10) / 10, -3.6f, 3.6f), -6.2f};
            levelcheck::Hull hull{{{key.position.x - 0.6f, key.position.y - 0.25f},
                                   {key.position.x + 0.6f, key.position.y - 0.25f},
                                   {key.position.x + 0.6f, key.position.y + 0.25f},
                                   {key.position.x - 0.6f, key.position.y + 0.25f}},
                                  0};
            bool clear = true;
            for (const auto& q : m_level.planks)
                clear = clear && levelcheck::distance(hull, levelcheck::plankHull(q)) > 0.1f;
            if (!clear)
                continue;
            m_level.key = key;
            m_level.lock = content::LockDesc{{key.position.x > 0 ? -3.2f : 3.2f, 5.4f}};
            return true;
        }
        return false;
    }

    void addFakeHoles() {
        int added = 0;
        for (Vec2 p : m_free)
            if (added < 2 && !nearHole(p, 0.75f)) {
                m_level.fakeHoles.push_back({"fake_" + std::to_string(added + 1), p});
                ++added;
            }
    }

    const Target& m_t;
    std::mt19937 m_random;
    content::LevelDesc m_level;
    std::vector<Vec2> m_free; ///< lattice points in the seed's order, for free and fake holes
};

} // namespace

std::optional<content::LevelDesc> generateBoard(const Target& target, unsigned seed) {
    if (target.family.empty())
        return Builder(target, seed).build();
    std::mt19937 random(seed);
    std::optional<Sketch> sketch =
        compose(target.family, target.planks, target.depths, target.polygons, random);
    if (!sketch)
        return std::nullopt;
    std::optional<content::LevelDesc> level = composedBoard(target, *sketch, random);
    if (level)
        level->family = target.family;
    return level;
}

} // namespace levelgen
