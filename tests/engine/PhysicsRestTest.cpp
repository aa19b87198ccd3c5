// Boards that come to rest, and play the same whatever the process ran before.
#include "tests/engine/PhysicsFixture.h"

#include "engine/core/Math.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace engine;

namespace {

class PhysicsRest : public enginetest::PhysicsFixture {
protected:
    // The drag of a plank's pivot as the game's planks have it.
    static void pivoted(GameObject& g) {
        auto& rb = *g.get<Rigidbody>();
        rb.drag = 0.2f;
        rb.angularDrag = 0.5f;
        rb.contactDrag = 0.8f;
        rb.sleepSpeed = 0.05f;
    }
    float angleZ(GameObject& g) {
        Vec3 right = g.transform().rotation().rotate({1, 0, 0});
        return std::atan2(right.y, right.x) * kRad2Deg;
    }
    double secondsToSleep(GameObject& g, double limit) {
        for (int i = 0; i < int(limit / Time::kFixedDeltaTime); ++i) {
            steps(1);
            if (!g.get<Rigidbody>()->awake())
                return (i + 1) * double(Time::kFixedDeltaTime);
        }
        return -1;
    }
};

TEST_F(PhysicsRest, ASwingOnOneScrewDiesOutAndSleepsHangingStraight) {
    // Released level from one end: the widest swing a board starts with.
    auto& p = plank({0, 0, 0});
    pivoted(p);
    screw({-1.1f, 0, 0});
    float lowest = 0;
    for (int i = 0; i < 50; ++i) {
        steps(1);
        lowest = std::min(lowest, angleZ(p));
    }
    EXPECT_LT(lowest, -60.f) << "it must still swing down";
    const double asleep = secondsToSleep(p, 10);
    ASSERT_GT(asleep, 0) << "still moving 11 s after its release";
    EXPECT_NEAR(angleZ(p), -90.f, 3.f);
    // Asleep means still: nothing is written back, so nothing is drawn again.
    const Vec3 at = p.transform().position();
    steps(500);
    EXPECT_FALSE(p.get<Rigidbody>()->awake());
    EXPECT_EQ(p.transform().position(), at);
}

TEST_F(PhysicsRest, AFreeFallKeepsItsPaceWhateverTheContactDrag) {
    auto& plain = plank({0, 0, 0}, "Plain");
    auto& dragged = plank({0, 0, 2}, "Dragged"); // another depth: they never touch
    pivoted(plain);
    plain.get<Rigidbody>()->contactDrag = 0;
    pivoted(dragged);
    steps(40);
    EXPECT_EQ(plain.transform().position().y, dragged.transform().position().y);
    EXPECT_LT(dragged.transform().position().y, -1.5f);
}

TEST_F(PhysicsRest, APlankLyingOnAnotherSettlesAndBothSleep) {
    floorBox(-30);
    auto& lower = plank({0, 0, 0}, "Lower");
    pivoted(lower);
    screw({-1.1f, 0, 0});
    screw({1.1f, 0, 0});
    auto& upper = plank({0.6f, 1.2f, 0}, "Upper", 25); // falls onto the lower one askew
    pivoted(upper);
    screw({-3.f, 0.5f, 0}); // a screw beside it that catches its far end
    steps(int(8 / Time::kFixedDeltaTime));
    EXPECT_FALSE(lower.get<Rigidbody>()->awake());
    if (upper.transform().position().y > -20) // still on the board
        EXPECT_FALSE(upper.get<Rigidbody>()->awake());
    EXPECT_EQ(physics.awakeBodies(), 0u);
}

// Several planks that swing, slide past screws and land on each other: a long chaotic
// history, where any difference in Bullet's state shows within seconds.
void buildBoard(World& w) {
    for (int i = 0; i < 6; ++i) {
        auto& g = w.createObject("P" + std::to_string(i));
        g.tag = "WoodenPiece";
        g.transform().setPosition({-2.f + 0.8f * float(i), 0.9f * float(i % 3), 0});
        g.transform().setLocalEulerAngles({0, 0, 17.f * float(i)});
        auto& c = g.add<ConcaveCollider>();
        c.size = {3, 0.6f};
        c.cornerRadius = 0.2f;
        c.thickness = 0.2f;
        c.openings = {{{-1.1f, 0}, 0.15f}, {{1.1f, 0}, 0.15f}};
        auto& rb = g.add<Rigidbody>();
        rb.linearFactor = {1, 1, 0};
        rb.angularFactor = {0, 0, 1};
    }
    for (int i = 0; i < 5; ++i) {
        auto& s = w.createObject("S" + std::to_string(i));
        s.transform().setPosition({-3.f + 1.5f * float(i), -1.5f - 0.4f * float(i % 2), 0});
        auto& c = s.add<CylinderCollider>();
        c.radius = 0.12f;
        c.height = 0.8f;
    }
}

void buildOther(World& w) {
    for (int i = 0; i < 9; ++i) {
        auto& g = w.createObject("B" + std::to_string(i));
        g.transform().setPosition({0.3f * float(i), 2.f * float(i), 0});
        g.add<BoxCollider>().size = {1, 0.5f, 0.2f};
        g.add<Rigidbody>();
    }
    w.createObject("Ground").add<BoxCollider>().size = {20, 1, 2};
}

TEST_F(PhysicsRest, ASceneStartsOnAFreshWorldWhateverRanBefore) {
    world->registerScene("Board", buildBoard);
    world->registerScene("Other", buildOther);
    auto poses = [&] {
        std::vector<float> out;
        for (int i = 0; i < 6; ++i) {
            const Transform& t = world->find("P" + std::to_string(i))->transform();
            const Vec3 p = t.position();
            const Quat q = t.rotation();
            out.insert(out.end(), {p.x, p.y, q.z, q.w});
        }
        return out;
    };
    world->loadSceneNow("Board");
    steps(300);
    const std::vector<float> first = poses();
    // Other histories before it: Bullet's broadphase ids, stages and pair order all move.
    for (int before : {1, 2, 3, 5, 8, 120}) {
        SCOPED_TRACE("after " + std::to_string(before) + " steps of another scene");
        world->loadSceneNow("Other");
        steps(before);
        world->loadSceneNow("Board");
        steps(300);
        const std::vector<float> again = poses();
        ASSERT_EQ(first.size(), again.size());
        // Bit for bit: the same steps from the same state.
        EXPECT_EQ(0, std::memcmp(first.data(), again.data(), first.size() * sizeof(float)));
    }
}

} // namespace
