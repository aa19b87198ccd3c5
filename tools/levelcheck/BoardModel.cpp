#include "tools/levelcheck/BoardModel.h"

#include "content/level/BoardGeometry.h"

#include <bit>
#include <cmath>

namespace levelcheck {

using engine::Vec2;
namespace board = content::board;

namespace {

// How far a falling plank may drift sideways: little from hanging at rest, more from
// anywhere in a swing that met something on its way.
constexpr float kCalmDrift = 0.6f;
constexpr float kWildDrift = 1.0f;
// Closer than this to its centre of mass, a screw lets the plank turn any way.
constexpr float kBalanced = 0.25f;
// Poses of a swing are sampled this far apart (radians); the slack covers between them.
constexpr float kSweepStep = 0.13f;
constexpr float kSweepSlack = 0.05f;
// A hole this close to the lifted head's outline on screen counts as hidden.
constexpr float kShadowMargin = 0.1f;
// A fall surely meets the key only when they overlap sideways by this much.
constexpr float kKeyOverlap = 0.2f;

constexpr auto bit = holeBit;

float sensorRadius(const content::HoleDesc& h) {
    return h.sensor * 0.7072f; // the square's half diagonal
}

} // namespace

StateKey State::key() const {
    StateKey k;
    k.screws = screws;
    k.keyDelivered = keyDelivered;
    for (size_t i = 0; i < planks.size(); ++i) {
        const PlankState& p = planks[i];
        std::uint64_t byte =
            std::uint64_t(p.kind) | (p.disturbed ? 4u : 0u) | (std::uint64_t(p.opening) << 3);
        k.planks[i / 8] |= byte << (8 * (i % 8));
    }
    return k;
}

size_t StateKeyHash::operator()(const StateKey& k) const {
    // splitmix64 over the words
    auto mix = [](std::uint64_t x) {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    };
    std::uint64_t h = mix(k.screws ^ (k.keyDelivered ? 0x5555 : 0));
    for (std::uint64_t w : k.planks)
        h = mix(h ^ w);
    return size_t(h);
}

BoardModel::BoardModel(const content::LevelDesc& level) : m_level(level) {
    const auto& holes = m_level.holes;
    for (size_t h = 0; h < holes.size(); ++h)
        if (holes[h].locked)
            m_locked |= bit(int(h));
    for (const auto& s : m_level.screws)
        m_startScrews |= bit(holeIndex(s.hole));
    for (const content::PlankDesc& desc : m_level.planks)
        addPlank(desc);
    findShadows();
    findMeetings();
}

std::uint64_t BoardModel::holesTouching(const Region& r, bool sensors) const {
    const auto& holes = m_level.holes;
    std::uint64_t mask = 0;
    for (size_t h = 0; h < holes.size(); ++h)
        if (touches(r, holes[h].position, sensors ? sensorRadius(holes[h]) : board::kShaftRadius))
            mask |= bit(int(h));
    return mask;
}

// Straight down from where the plank hangs, spreading sideways the farther it falls.
BoardModel::Fall BoardModel::fallFrom(const Region& from, float drift) const {
    Fall f;
    float left = 1e9f, right = -1e9f, top = -1e9f;
    for (const Hull& h : from)
        for (Vec2 p : h.points) {
            left = std::min(left, p.x - h.radius);
            right = std::max(right, p.x + h.radius);
            top = std::max(top, p.y + h.radius);
        }
    f.corridor = {Hull{{{left - drift, board::kFloorY},
                        {right + drift, board::kFloorY},
                        {right, top},
                        {left, top}},
                       0}};
    f.cover = holesTouching(f.corridor, true);
    f.screws = holesTouching(f.corridor, false);
    return f;
}

void BoardModel::addPlank(const content::PlankDesc& desc) {
    const auto& holes = m_level.holes;
    Plank& p = m_planks.emplace_back();
    p.depth = desc.depth;
    // The plank hangs on its screws with the play of its openings; at the start pose it
    // may sit that far off in any direction.
    const float play = desc.openingRadius - board::kShaftRadius + 0.02f;
    Hull outline = plankHull(desc);
    outline.radius += play;
    p.footprint = {outline};
    for (size_t h = 0; h < holes.size(); ++h) {
        float rs = sensorRadius(holes[h]);
        if (plankDistance(desc, holes[h].position) >= rs + play)
            continue;
        bool inOpening = false;
        for (const std::string& id : desc.openings) {
            Vec2 centre = m_level.hole(id)->position;
            if ((holes[h].position - centre).length() + rs + play <= desc.openingRadius)
                inOpening = true;
        }
        if (!inOpening)
            p.fixedCover |= bit(int(h));
    }
    for (const std::string& id : desc.openings) {
        int hole = holeIndex(id);
        p.openings.push_back(hole);
        p.openingMask |= bit(hole);
        p.swings.push_back(swingOn(desc, hole, play));
    }
}

BoardModel::Swing BoardModel::swingOn(const content::PlankDesc& desc, int hole, float play) const {
    const Vec2 centroid = plankCentroid(desc);
    const Vec2 pivot = m_level.holes[size_t(hole)].position;
    Swing s;
    // The turn that brings the centre of mass straight below the screw; a plank
    // hung near its centre may turn any way.
    Vec2 arm = centroid - pivot;
    float from = -engine::kPi, to = engine::kPi, hang = 0;
    if (arm.length() >= kBalanced) {
        hang = std::remainder(-engine::kPi / 2 - std::atan2(arm.y, arm.x), 2 * engine::kPi);
        from = std::min(0.f, 2 * hang);
        to = std::max(0.f, 2 * hang);
    }
    // Hanging, the plank rests on the screw with the top of its opening: it turns
    // about a point the opening's play below the screw.
    Hull bare = plankHull(desc);
    bare.points = rotated(bare, pivot, 0).points;
    for (Vec2& pt : bare.points)
        pt.y -= play;
    bare.radius += kSweepSlack;
    const Vec2 turn = pivot - Vec2{0, play};
    int steps = std::max(1, int(std::ceil((to - from) / kSweepStep)));
    for (int k = 0; k <= steps; ++k)
        s.sector.push_back(rotated(bare, turn, from + (to - from) * float(k) / float(steps)));
    s.sectorCover = holesTouching(s.sector, true);
    s.sectorScrews = holesTouching(s.sector, false) & ~bit(hole);
    Region hanging = arm.length() >= kBalanced ? Region{rotated(bare, turn, hang)} : s.sector;
    s.calm = fallFrom(hanging, kCalmDrift);
    s.wild = fallFrom(s.sector, kWildDrift);
    if (m_level.key && arm.length() >= kBalanced) {
        // Below its screw and well inside the hanging plank's width, the key is
        // touched as the plank hangs there or as it falls.
        const auto& k = *m_level.key;
        float left = 1e9f, right = -1e9f;
        for (Vec2 pt : hanging.front().points) {
            left = std::min(left, pt.x);
            right = std::max(right, pt.x);
        }
        float r = hanging.front().radius - kSweepSlack - play;
        left -= r - kKeyOverlap;
        right += r - kKeyOverlap;
        float kx0 = k.position.x - k.size.x / 2, kx1 = k.position.x + k.size.x / 2;
        s.hitsKey = kx0 < right && kx1 > left && k.position.y + k.size.y / 2 < pivot.y;
    }
    return s;
}

void BoardModel::findShadows() {
    const auto& holes = m_level.holes;
    // A lifted screw rises toward the camera and tilts its head up: a hole a little above
    // its own hole then lies behind the head on screen, and a tap there meets the screw.
    // The measures are the level controller's lift and the screw prefab's head.
    const engine::Quat seated = engine::Quat::euler({-90, 0, 0});
    const engine::Quat lifted = engine::Quat::euler({-55, 0, 0});
    const engine::Vec3 scale = m_level.ScrewSize * 1.2f;
    const engine::Vec3 head = seated.inverse().rotate({0, 0, board::kHeadZ});
    const engine::Vec3 tilted = lifted.rotate(engine::scaleMul(head, scale));
    const float radius = board::kHeadRadius * std::max({scale.x, scale.y, scale.z}) + kShadowMargin;
    const engine::Vec3 eye{0, 0, board::kCameraZ};
    m_shadow.assign(holes.size(), 0);
    for (size_t a = 0; a < holes.size(); ++a) {
        engine::Vec3 centre =
            engine::Vec3{holes[a].position.x, holes[a].position.y + 0.6f, -5.f} + tilted;
        for (size_t b = 0; b < holes.size(); ++b) {
            engine::Vec3 target{holes[b].position.x, holes[b].position.y, 0};
            engine::Vec3 dir = (target - eye).normalized();
            engine::Vec3 to = centre - eye;
            float along = engine::dot(to, dir);
            if (along > 0 && (to - dir * along).length() < radius)
                m_shadow[a] |= bit(int(b));
        }
        m_shadow[a] &= ~bit(int(a)); // its own hole: the game takes the put-back anyway
    }
}

void BoardModel::findMeetings() {
    // Swings and falls meet other planks only within their own depth.
    for (size_t i = 0; i < m_planks.size(); ++i) {
        Plank& p = m_planks[i];
        p.meets.resize(p.swings.size());
        for (size_t j = 0; j < p.swings.size(); ++j) {
            const Region* mine[3] = {&p.swings[j].sector, &p.swings[j].calm.corridor,
                                     &p.swings[j].wild.corridor};
            for (int region = 0; region < 3; ++region) {
                auto& table = p.meets[j][size_t(region)];
                table.resize(m_planks.size());
                for (size_t q = 0; q < m_planks.size(); ++q) {
                    const Plank& other = m_planks[q];
                    if (q == i || other.depth != p.depth)
                        continue;
                    std::vector<bool>& slots = table[q];
                    slots.push_back(touches(*mine[region], other.footprint));
                    for (const Swing& s : other.swings)
                        slots.push_back(touches(*mine[region], s.sector));
                    for (const Swing& s : other.swings)
                        slots.push_back(touches(*mine[region], s.calm.corridor));
                    for (const Swing& s : other.swings)
                        slots.push_back(touches(*mine[region], s.wild.corridor));
                }
            }
        }
    }
}

} // namespace levelcheck
