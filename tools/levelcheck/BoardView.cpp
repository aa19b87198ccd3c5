/*
 * Estimates how much of each plank the camera sees by testing a grid of points on it. The
 * constructor does all the geometry once: for each point on a plank's solid part it stores a mask
 * of the nearer planks that hide it. The queries then only combine these masks, so the share for
 * any set of standing planks needs no new projection. Bit q stands for plank q of the level
 * throughout, which limits a level to 32 planks.
 */
#include "tools/levelcheck/BoardView.h"

#include "content/level/BoardGeometry.h"
#include "tools/levelcheck/Geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace levelcheck {

using engine::Vec2;
namespace board = content::board;

namespace {

// Sample points this many to a plank's shorter side, at least this close and at most this far
// apart: a twentieth of a plank's area is then a few dozen points.
constexpr float kSamplesAcross = 8;
constexpr float kMinStep = 0.06f, kMaxStep = 0.2f;

// Only the ratio of two such distances is used, so their sign cancels out.
float cameraDistance(int depth) {
    return board::plankZ(depth) - board::kCameraZ;
}

bool inOpening(const content::LevelDesc& level, const content::PlankDesc& p, Vec2 at) {
    for (const std::string& id : p.openings)
        if ((level.hole(id)->position - at).length() < p.openingRadius)
            return true;
    return false;
}

bool covers(const content::LevelDesc& level, const content::PlankDesc& p, Vec2 at) {
    return plankDistance(p, at) < 0 && !inOpening(level, p, at);
}

} // namespace

BoardView::BoardView(const content::LevelDesc& level) {
    const auto& planks = level.planks;
    for (const content::PlankDesc& p : planks) {
        std::vector<std::uint32_t>& samples = m_hiddenBy.emplace_back();
        const Hull hull = plankHull(p);
        float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
        for (Vec2 pt : hull.points) {
            left = std::min(left, pt.x - hull.radius);
            right = std::max(right, pt.x + hull.radius);
            low = std::min(low, pt.y - hull.radius);
            high = std::max(high, pt.y + hull.radius);
        }
        const float side =
            p.polygonOutline ? std::min(right - left, high - low) : std::min(p.size.x, p.size.y);
        // A side of 0.8 gives a step of 0.1; 0.4 would give 0.05 and is raised to 0.06, and 2
        // would give 0.25 and is cut to 0.2.
        const float step = std::clamp(side / kSamplesAcross, kMinStep, kMaxStep);
        // Starting half a step in puts each point at the centre of its grid cell, so all points
        // stand for equal areas.
        for (float y = low + step / 2; y < high; y += step)
            for (float x = left + step / 2; x < right; x += step) {
                const Vec2 at{x, y};
                if (!covers(level, p, at))
                    continue;
                // Where the camera's ray through this point crosses each plank in front.
                std::uint32_t hidden = 0;
                for (size_t q = 0; q < planks.size(); ++q) {
                    if (planks[q].depth <= p.depth)
                        continue;
                    // The ray from the camera on the z axis shrinks toward that axis in proportion
                    // to distance. With distances 9 in front and 10 behind, the point (2, 1) is
                    // crossed at (1.8, 0.9).
                    const float scale = cameraDistance(planks[q].depth) / cameraDistance(p.depth);
                    if (covers(level, planks[q], at * scale))
                        hidden |= std::uint32_t(1) << q;
                }
                // Points that nothing hides are stored too, as 0, since the share is taken over
                // all of them.
                samples.push_back(hidden);
            }
    }
}

std::uint32_t BoardView::allPlanks() const {
    return m_hiddenBy.size() >= 32 ? ~std::uint32_t(0)
                                   : (std::uint32_t(1) << m_hiddenBy.size()) - 1;
}

// A point shows when none of the planks hiding it is in `up`: 30 such points of 40 give 0.75. A
// plank too small to catch a grid point counts as fully shown, which also avoids dividing by zero.
float BoardView::shownShare(int plank, std::uint32_t up) const {
    const auto& samples = m_hiddenBy[size_t(plank)];
    if (samples.empty())
        return 1;
    const auto shown =
        std::count_if(samples.begin(), samples.end(), [&](std::uint32_t h) { return !(h & up); });
    return float(shown) / float(samples.size());
}

std::vector<std::pair<int, int>> BoardView::overlaps() const {
    std::vector<std::pair<int, int>> out;
    for (size_t p = 0; p < m_hiddenBy.size(); ++p) {
        std::uint32_t any = 0;
        for (std::uint32_t h : m_hiddenBy[p])
            any |= h;
        // Each round reports the lowest set bit and then clears it: 0b1010 gives planks 1 and 3.
        for (; any; any &= any - 1)
            out.emplace_back(int(p), std::countr_zero(any));
    }
    return out;
}

} // namespace levelcheck
