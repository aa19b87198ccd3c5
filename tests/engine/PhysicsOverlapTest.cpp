// The trigger overlap test against Bullet's own contact test, over poses that move a little
// each call the way a swinging plank does, so the separating-axis cache is in play.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"

#include <gtest/gtest.h>

#include <random>

using namespace engine;

namespace {

struct Truth final : btCollisionWorld::ContactResultCallback {
    btScalar deepest = BT_LARGE_FLOAT;
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        deepest = std::min(deepest, pt.getDistance());
        return 0;
    }
};

TEST(PhysicsOverlap, AgreesWithBulletAwayFromTheBoundary) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);

    // A sensing box against a plank with an opening (boxes and hulls) and against a box.
    World scratch;
    auto& g = scratch.createObject("shapes");
    auto& plankDesc = g.add<ConcaveCollider>();
    plankDesc.size = {3, 0.6f};
    plankDesc.openings = {{{1.1f, 0}, 0.3f}};
    auto& sensorDesc = g.add<BoxCollider>();
    sensorDesc.size = {0.2f, 0.2f, 1.3f};
    auto& boxDesc = g.add<BoxCollider>();
    boxDesc.size = {0.5f, 0.3f, 0.4f};
    auto plank = plankDesc.makeShape(), box = boxDesc.makeShape(), sensor = sensorDesc.makeShape();

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    struct Target {
        btCollisionShape* shape;
        btVector3 around; // where the walks start, so that they cross the shape's edges
    };
    for (auto [other, around] : {Target{plank.get(), {1.1f, 0, 0}}, Target{box.get(), {0, 0, 0}}}) {
        btCollisionObject a, b;
        a.setCollisionShape(sensor.get());
        b.setCollisionShape(other);
        AxisCache cache;
        int decided = 0, overlaps = 0;
        for (int walk = 0; walk < 40; ++walk) {
            btVector3 p = around + btVector3(u(rng) * 0.6f, u(rng) * 0.5f, u(rng) * 0.3f);
            btScalar angle = u(rng) * 3.f;
            for (int i = 0; i < 50; ++i) {
                p += btVector3(u(rng), u(rng), 0) * 0.01f;
                angle += u(rng) * 0.02f;
                btTransform tb(btQuaternion(btVector3(0, 0, 1), angle), p);
                a.setWorldTransform(btTransform::getIdentity());
                b.setWorldTransform(tb);
                Truth truth;
                world.contactPairTest(&a, &b, truth);
                ShapeOverlap ours =
                    shapesOverlap(*sensor, btTransform::getIdentity(), *other, tb, &cache);
                ASSERT_NE(ours, ShapeOverlap::Unknown);
                if (std::fabs(truth.deepest) < 0.01f)
                    continue; // within the margins' rounding, either answer is fair
                bool bullet = truth.deepest < 0;
                ASSERT_EQ(ours == ShapeOverlap::Yes, bullet)
                    << "walk " << walk << " step " << i << " depth " << truth.deepest;
                ++decided;
                overlaps += bullet;
            }
        }
        // Both answers were exercised.
        EXPECT_GT(overlaps, decided / 10);
        EXPECT_LT(overlaps, decided - decided / 10);
    }
}

} // namespace
