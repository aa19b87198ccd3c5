/*
 * Builds the plank's collision shape by cutting its outline into flat convex pieces and giving
 * each the same depth along Z. Rectangles aligned with the axes become boxes and the rest become
 * hulls, all placed in one compound that is handed to the caller.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PlankOutline.h"

#include <cmath>

namespace engine {

namespace {

// Small enough not to close the gap between a screw and its opening.
constexpr float kPieceMargin = 0.005f;

bool isAxisBox(const plank::Polygon& p) {
    if (p.size() != 4)
        return false;
    // Every edge, including the closing one from the last point to the first, must run along x or
    // y within 1e-6.
    for (size_t i = 0; i < 4; ++i) {
        Vec2 e = p[(i + 1) % 4] - p[i];
        if (std::fabs(e.x) > 1e-6f && std::fabs(e.y) > 1e-6f)
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<btCollisionShape> ConcaveCollider::makeShape() const {
    std::vector<plank::Circle> holes;
    for (auto& o : openings)
        holes.push_back({o.center, o.radius});
    auto pieces = plank::decompose(plank::outline(size, cornerRadius, polygon), holes, ringSegments,
                                   kPieceMargin);
    // A thickness of 0.2 gives 0.1 each way from z = 0. The sign is ignored, and zero still leaves
    // a depth of 0.001.
    float half = std::max(std::fabs(thickness), 1e-3f) * 0.5f;
    auto compound = std::make_unique<OwningCompound>();
    for (auto& p : pieces) {
        Vec2 lo = p[0], hi = p[0], sum{};
        for (Vec2 v : p) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
            sum = sum + v;
        }
        if (isAxisBox(p)) {
            Vec2 c = (lo + hi) * 0.5f;
            auto box = std::make_unique<btBoxShape>(
                btVector3((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, half));
            // A margin wider than the box's half size would turn its inner extents negative: a
            // piece 0.004 wide gets 0.002.
            box->setMargin(std::min(kPieceMargin, 0.5f * std::min(hi.x - lo.x, hi.y - lo.y)));
            compound->addOwned(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, 0)),
                               std::move(box));
            continue;
        }
        // Points around the piece's own centre keep the hull's numbers small.
        Vec2 c = sum * (1.f / float(p.size()));
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vec2 v : p)
            for (float z : {-half, half})
                hull->addPoint(btVector3(v.x - c.x, v.y - c.y, z), false);
        // The points were added with false, which skips the bounds update, so the bounds are
        // computed once here.
        hull->recalcLocalAabb();
        hull->setMargin(kPieceMargin);
        compound->addOwned(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, 0)),
                           std::move(hull));
    }
    m_pieceCount = int(pieces.size());
    return compound;
}

} // namespace engine
