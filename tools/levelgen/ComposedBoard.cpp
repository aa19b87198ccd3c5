#include "tools/levelgen/ComposedBoard.h"

#include "content/level/BoardGeometry.h"
#include "content/level/LevelSchema.h"
#include "game/ToolUnlocks.h"
#include "tools/levelcheck/Geometry.h"
#include "tools/levelcheck/LevelChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace levelgen {

using engine::Vec2;
namespace board = content::board;

namespace {

// Where screws and holes go: inside what every banner style leaves in view, the lock's corner
// and the key's strip kept free.
constexpr float kHoleX = 3.85f, kHoleBottom = -5.25f, kHoleTop = 5.05f;
constexpr float kWoodX = 4.6f, kWoodBottom = -6.f, kWoodTop = 5.8f;
constexpr float kApart = 0.08f;                      ///< planks of one depth
constexpr float kUnder = board::kHoleRadius + 0.05f; ///< a hole this near is under the wood

// Colours by depth, darker at the back and lighter in front, a set per chapter of 25 levels:
// two planks that overlap always differ in hue and in shade, and the back one still stands
// out from the dark backboard.
const char* const kDepthColours[][4] = {
    {"#b07a50", "#4f9fc8", "#e0b040", "#f6c0bc"},
    {"#9a86c4", "#4fb08a", "#eb9a4c", "#f7e08a"},
    {"#b07878", "#6a96d6", "#9cd078", "#f8d8b4"},
};

engine::Color colourOf(int number, int depth) {
    const char* hex = kDepthColours[((number - 1) / 25) % 3][depth];
    auto byte = [&](int i) { return float(std::stoi(std::string(hex + i, 2), nullptr, 16)) / 255; };
    return {byte(1), byte(3), byte(5), 1};
}

bool holeSpot(Vec2 p) {
    return std::abs(p.x) <= kHoleX && p.y >= kHoleBottom && p.y <= kHoleTop;
}

bool woodInside(const content::PlankDesc& p) {
    const levelcheck::Hull h = levelcheck::plankHull(p);
    return std::all_of(h.points.begin(), h.points.end(), [&](Vec2 q) {
        return std::abs(q.x) + h.radius <= kWoodX && q.y - h.radius >= kWoodBottom &&
               q.y + h.radius <= kWoodTop;
    });
}

bool covers(const content::PlankDesc& p, Vec2 at) {
    return levelcheck::plankDistance(p, at) < kUnder;
}

bool fits(const content::PlankDesc& p, Vec2 at) {
    return content::openingFits(p, content::plankLocal(p, at), p.openingRadius);
}

class Layout {
public:
    Layout(const Target& t, std::mt19937& random) : m_t(t), m_random(random) {}

    std::optional<content::LevelDesc> build(const Sketch& sketch) {
        for (const Piece& piece : sketch.pieces)
            if (int(m_level.planks.size()) < m_t.planks)
                lay(piece);
        if (int(m_level.planks.size()) < m_t.planks || !bringIntoView())
            return std::nullopt;
        placeScrews();
        addFreeHoles(sketch.freeSpots);
        if (m_t.lock && !addLock())
            return std::nullopt;
        if (m_t.fakeHoles || m_t.number >= toolunlock::kDrillLevel)
            addFakeHoles();
        for (size_t k = 0; k < m_level.planks.size(); ++k) {
            auto& p = m_level.planks[k];
            p.id = "p" + std::to_string(k + 1);
            p.colour = colourOf(m_t.number, p.depth);
        }
        m_level.WoondenPieces = int(m_level.planks.size());
        m_level.RewardTime = 600;
        return m_level;
    }

private:
    float uniform(float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(m_random);
    }

    // Past the highest hole number: holes under wood may have gone.
    std::string freshHoleId() const {
        int most = 0;
        for (const auto& h : m_level.holes)
            most = std::max(most, std::atoi(h.id.c_str() + 1));
        return "h" + std::to_string(most + 1);
    }

    const content::HoleDesc* holeNear(Vec2 p, float within) const {
        for (const auto& h : m_level.holes)
            if ((h.position - p).length() < within)
                return &h;
        return nullptr;
    }

    bool apartAt(const content::PlankDesc& p, int depth) const {
        const levelcheck::Hull hull = levelcheck::plankHull(p);
        return std::none_of(m_level.planks.begin(), m_level.planks.end(), [&](const auto& q) {
            return q.depth == depth &&
                   levelcheck::distance(hull, levelcheck::plankHull(q)) < kApart;
        });
    }

    // The piece goes in when every hole under its wood can have an opening and some depth
    // keeps it apart from its neighbours. Of its screw points it keeps those shared with a
    // hole there and those a finger's gap from every other hole: at least one.
    void lay(const Piece& piece) {
        content::PlankDesc p = piece.plank;
        if (!woodInside(p))
            return;
        std::vector<Vec2> fresh, kept;
        for (Vec2 a : piece.anchors) {
            if (!holeSpot(a) || !fits(p, a))
                continue;
            if (holeNear(a, 0.05f)) {
                kept.push_back(a);
                continue;
            }
            if (holeNear(a, kTargetGap) || std::any_of(fresh.begin(), fresh.end(), [&](Vec2 f) {
                    return (f - a).length() < kTargetGap;
                }))
                continue;
            fresh.push_back(a);
            kept.push_back(a);
        }
        if (kept.empty())
            return;
        for (const auto& h : m_level.holes)
            if (covers(p, h.position) && !fits(p, h.position))
                return;
        for (Vec2 a : fresh)
            for (const auto& q : m_level.planks)
                if (covers(q, a) && !fits(q, a))
                    return;
        const int first = std::clamp(p.depth, 0, m_t.depths - 1);
        int depth = -1;
        for (int k = 0; k < m_t.depths && depth < 0; ++k) {
            p.depth = (first + k) % m_t.depths;
            if (apartAt(p, p.depth) && staysInView(p))
                depth = p.depth;
        }
        if (depth < 0)
            return;
        for (Vec2 a : fresh) {
            content::HoleDesc h;
            h.id = freshHoleId();
            h.position = a;
            m_level.holes.push_back(h);
            for (auto& q : m_level.planks)
                if (covers(q, a))
                    q.openings.push_back(h.id);
        }
        for (const auto& h : m_level.holes)
            if (covers(p, h.position))
                p.openings.push_back(h.id);
        m_anchors.push_back(kept);
        m_level.planks.push_back(p);
    }

    // With p laid, p and every plank it covers still show half of themselves.
    bool staysInView(const content::PlankDesc& p) {
        m_level.planks.push_back(p);
        bool ok = visibleShare(m_level, m_level.planks.size() - 1) >= kMinVisible;
        const levelcheck::Hull hull = levelcheck::plankHull(p);
        for (size_t k = 0; ok && k + 1 < m_level.planks.size(); ++k)
            if (m_level.planks[k].depth < p.depth &&
                levelcheck::distance(hull, levelcheck::plankHull(m_level.planks[k])) < 0)
                ok = visibleShare(m_level, k) >= kMinVisible;
        m_level.planks.pop_back();
        return ok;
    }

    // A plank more than half hidden comes forward to a depth where it stays apart.
    bool bringIntoView() {
        for (int round = 0; round < 3; ++round) {
            bool all = true;
            for (size_t k = 0; k < m_level.planks.size(); ++k) {
                if (visibleShare(m_level, k) >= kMinVisible)
                    continue;
                all = false;
                content::PlankDesc& p = m_level.planks[k];
                for (int d = m_t.depths - 1; d > p.depth; --d) {
                    const int was = p.depth;
                    p.depth = -1; // not its own neighbour
                    const bool ok = apartAt(p, d);
                    p.depth = ok ? d : was;
                    if (ok)
                        break;
                }
            }
            if (all)
                return true;
        }
        return false;
    }

    std::vector<std::string> openingsAt(const std::vector<Vec2>& at) const {
        std::vector<std::string> out;
        for (Vec2 a : at)
            if (const auto* h = holeNear(a, 0.05f))
                out.push_back(h->id);
        return out;
    }

    // A swinging plank keeps one screw (or one it shares); the others are held at every
    // screw point of their own.
    void placeScrews() {
        std::set<std::string> screwed;
        for (size_t k = 0; k < m_level.planks.size(); ++k) {
            std::vector<std::string> can = openingsAt(m_anchors[k]);
            const bool swing = uniform(0, 1) < float(m_t.swing) || can.size() == 1;
            if (swing) {
                if (std::none_of(can.begin(), can.end(),
                                 [&](const auto& id) { return screwed.count(id) > 0; }))
                    screwed.insert(can[size_t(uniform(0, float(can.size()) - 0.001f))]);
            } else {
                screwed.insert(can.begin(), can.end());
            }
        }
        for (const auto& h : m_level.holes)
            if (screwed.count(h.id))
                m_level.screws.push_back({"s" + std::to_string(m_level.screws.size() + 1), h.id});
        // A hole under wood with no screw in it would show through its opening as a free
        // hole that takes no screw yet: the wood goes whole there instead.
        std::erase_if(m_level.holes, [&](const content::HoleDesc& h) {
            if (screwed.count(h.id))
                return false;
            for (auto& p : m_level.planks)
                std::erase(p.openings, h.id);
            for (auto& a : m_anchors)
                std::erase_if(a, [&](Vec2 q) { return (q - h.position).length() < 0.05f; });
            return true;
        });
    }

    bool clearOfWood(Vec2 p, float margin) const {
        return std::none_of(m_level.planks.begin(), m_level.planks.end(), [&](const auto& q) {
            return levelcheck::plankDistance(q, p) < board::kHoleRadius + margin;
        });
    }

    // Points in view, clear of wood and a finger's gap from every hole, the higher ones
    // likelier first: nothing falls onto a screw parked high.
    std::vector<Vec2> openSpots(float gap) {
        std::vector<std::pair<float, Vec2>> ranked;
        for (float x = -3.6f; x <= 3.65f; x += 0.9f)
            for (float y = -5.f; y <= 5.05f; y += 0.9f) {
                const Vec2 p{x + uniform(-0.15f, 0.15f), std::min(y + uniform(-0.15f, 0.15f), 5.f)};
                if (holeSpot(p) && clearOfWood(p, 0.15f) && !holeNear(p, gap))
                    ranked.push_back({p.y + uniform(0, 7), p});
            }
        std::sort(ranked.begin(), ranked.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Vec2> out;
        for (const auto& r : ranked)
            out.push_back(r.second);
        return out;
    }

    void addFreeHoles(const std::vector<Vec2>& figure) {
        std::vector<Vec2> spots = figure;
        const std::vector<Vec2> more = openSpots(kTargetGap);
        spots.insert(spots.end(), more.begin(), more.end());
        for (Vec2 p : spots)
            if (int(m_free.size()) < m_t.freeHoles && holeSpot(p) && clearOfWood(p, 0.15f) &&
                !holeNear(p, kTargetGap)) {
                content::HoleDesc h;
                h.id = freshHoleId();
                h.position = p;
                m_level.holes.push_back(h);
                m_free.push_back(m_level.holes.size() - 1);
            }
    }

    // Two free holes locked; the key under a plank, which falls onto it; the lock in a corner
    // clear of holes and wood.
    bool addLock() {
        if (m_free.size() < 3)
            return false;
        std::vector<size_t> free = m_free;
        std::shuffle(free.begin(), free.end(), m_random);
        m_level.holes[free[0]].locked = true;
        m_level.holes[free[1]].locked = true;
        for (int tries = 0; tries < 40 && !m_level.key; ++tries) {
            const auto& p =
                m_level.planks[size_t(uniform(0, float(m_level.planks.size()) - 0.01f))];
            content::KeyDesc key;
            key.size = {1.2f, 0.5f};
            key.position = {std::clamp(std::round(p.position.x * 10) / 10, -3.6f, 3.6f), -6.2f};
            levelcheck::Hull hull{{{key.position.x - 0.6f, key.position.y - 0.25f},
                                   {key.position.x + 0.6f, key.position.y - 0.25f},
                                   {key.position.x + 0.6f, key.position.y + 0.25f},
                                   {key.position.x - 0.6f, key.position.y + 0.25f}},
                                  0};
            if (std::all_of(m_level.planks.begin(), m_level.planks.end(), [&](const auto& q) {
                    return levelcheck::distance(hull, levelcheck::plankHull(q)) > 0.1f;
                }))
                m_level.key = key;
        }
        if (!m_level.key)
            return false;
        for (Vec2 at : {Vec2{-3.3f, 5.5f}, Vec2{3.3f, 5.5f}, Vec2{0, 5.6f}, Vec2{-3.3f, -5.5f},
                        Vec2{3.3f, -5.5f}})
            if (!holeNear(at, 1.1f) && clearOfWood(at, 0.5f)) {
                m_level.lock = content::LockDesc{at};
                return true;
            }
        return false;
    }

    void addFakeHoles() {
        int added = 0;
        std::vector<Vec2> spots = openSpots(0.9f);
        // A crowded board offers the drill places over its wood.
        for (const auto& q : m_level.planks)
            if (!holeNear(q.position, 0.9f))
                spots.push_back(q.position);
        for (Vec2 p : spots)
            if (added < 2) {
                bool apart = true;
                for (const auto& f : m_level.fakeHoles)
                    apart = apart && (f.position - p).length() > 0.9f;
                if (apart)
                    m_level.fakeHoles.push_back({"fake_" + std::to_string(++added), p});
            }
    }

    const Target& m_t;
    std::mt19937& m_random;
    content::LevelDesc m_level;
    std::vector<std::vector<Vec2>> m_anchors; ///< each laid plank's screw points
    std::vector<size_t> m_free;               ///< the free holes added, by index
};

} // namespace

float visibleShare(const content::LevelDesc& level, size_t plank) {
    const content::PlankDesc& p = level.planks[plank];
    const levelcheck::Hull hull = levelcheck::plankHull(p);
    Vec2 lo = hull.points.front(), hi = lo;
    for (Vec2 q : hull.points) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    int inside = 0, seen = 0;
    constexpr float kStep = 0.1f;
    for (float x = lo.x - hull.radius; x <= hi.x + hull.radius; x += kStep)
        for (float y = lo.y - hull.radius; y <= hi.y + hull.radius; y += kStep) {
            if (levelcheck::plankDistance(p, {x, y}) >= 0)
                continue;
            ++inside;
            const bool hidden = std::any_of(
                level.planks.begin(), level.planks.end(), [&](const content::PlankDesc& q) {
                    return q.depth > p.depth && levelcheck::plankDistance(q, {x, y}) < 0;
                });
            seen += hidden ? 0 : 1;
        }
    return inside ? float(seen) / float(inside) : 1;
}

std::optional<content::LevelDesc> composedBoard(const Target& target, const Sketch& sketch,
                                                std::mt19937& random) {
    return Layout(target, random).build(sketch);
}

} // namespace levelgen
