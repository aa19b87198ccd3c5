// Fixed-step cost of a board like the heaviest level through our physics layer, against the
// same Bullet bodies stepped directly, and the cost of one masked touch ray.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds one board twice, as engine objects in OurBoard and as bare Bullet objects in RawBoard,
// and times 0.02 s steps of each. Both take their positions from layout() and their plank shape
// from fillPlank(), so a change there reaches both and the comparison holds. The benchmarks step
// their board 250 times before the timed loop, so the first drop of the planks onto their screws
// is not measured. The ray benchmark uses the engine board alone, with fixed settings.
constexpr int kPlanks = 20;
constexpr float kOpening = 0.3f, kShaft = 0.15f;

// What the game puts on sensing volumes and planks: something that takes the reports.
struct Counter final : Component {
    using Component::Component;
    // One count for all three reports. The handlers do nothing else, so the time measured is that
    // of delivering the reports.
    int n = 0;
    void OnTriggerStay(Collider&) override { ++n; }
    void OnTriggerExit(Collider&) override { ++n; }
    void OnCollisionEnter(const Collision&) override { ++n; }
};

struct Layout {
    struct Plank {
        Vec3 at;
        bool pinnedTwice;
    };
    std::vector<Plank> planks;
    std::vector<Vec3> screws, sensors;
};

// 20 planks in a 4 x 5 grid, 14 held by two screws and 6 by one (they swing), 6 more screws
// in free holes, a sensing volume at every screw and 20 under plank middles.
Layout layout() {
    Layout l;
    for (int i = 0; i < kPlanks; ++i) {
        // Columns are 4 apart and rows 3 apart: i = 5 is column 1, row 1, so its plank is at (-2,
        // -1, -0.25).
        Vec3 at{float(i % 4) * 4.f - 6.f, float(i / 4) * 3.f - 4.f, -0.25f};
        // True for i = 0 to 6 and 10 to 16, which gives the 14 planks with two screws.
        bool twice = i % 10 < 7;
        l.planks.push_back({at, twice});
        // Adding 0.25 brings z back to 0, the plane of the holes; for i = 5 this screw is at
        // (-3.1, -1, 0).
        l.screws.push_back(at + Vec3{-1.1f, 0, 0.25f});
        if (twice)
            l.screws.push_back(at + Vec3{1.1f, 0, 0.25f});
        l.sensors.push_back(at + Vec3{0, 0, 0.25f});
    }
    for (int i = 0; i < 6; ++i)
        l.screws.push_back({float(i) * 2.f - 5.f, 11.f, 0});
    // Has to follow both loops, since it copies the finished screw list: 20 middles plus 14 * 2 +
    // 6 + 6 = 40 screws make 60 sensors.
    l.sensors.insert(l.sensors.end(), l.screws.begin(), l.screws.end());
    return l;
}

// The openings lie at x = -1.1 and 1.1, the same offsets layout() gives the screws. If only one of
// the two places is changed, shafts start inside solid plank.
void fillPlank(ConcaveCollider& c, int segments) {
    c.size = {3, 0.8f};
    c.cornerRadius = 0.2f;
    c.thickness = 0.2f;
    c.ringSegments = segments;
    c.openings = {{{-1.1f, 0}, kOpening}, {{1.1f, 0}, kOpening}};
}

struct OurBoard {
    explicit OurBoard(int segments, bool sleep) : world(std::make_unique<ManualClock>()) {
        world.log().setEcho(false);
        physics = &world.addSubsystem(std::make_unique<PhysicsWorld>(world));
        world.layers().define("ForRay");
        Layout l = layout();
        world.build([&] {
            auto& floor = world.createObject("Floor");
            floor.transform().setPosition({0, -12, 0});
            floor.add<BoxCollider>().size = {80, 2, 4};
            for (auto& p : l.planks) {
                auto& g = world.createObject("Plank");
                g.transform().setPosition(p.at);
                fillPlank(g.add<ConcaveCollider>(), segments);
                auto& rb = g.add<Rigidbody>();
                rb.linearFactor = {1, 1, 0};
                rb.angularFactor = {0, 0, 1};
                rb.angularDrag = 0.4f;
                g.add<Counter>();
                planks.push_back(&rb);
            }
            for (auto& s : l.screws) {
                auto& g = world.createObject("Screw");
                // Lowering z by half the height makes a shaft reach from z = -1.5 to 0, through
                // the plank at -0.25.
                g.transform().setPosition(s + Vec3{0, 0, -0.75f});
                auto& c = g.add<CylinderCollider>();
                c.radius = kShaft;
                c.height = 1.5f;
            }
            for (auto& s : l.sensors) {
                auto& hole = world.createObject("Hole");
                hole.setLayer("ForRay");
                hole.transform().setPosition(s);
                hole.add<MeshCollider>().makeDisc(0.34f, 20);
                auto& sense = world.createObject("Sense", &hole);
                auto& box = sense.add<BoxCollider>();
                box.isTrigger = true;
                box.size = {0.2f, 0.2f, 1.3f};
                box.center = {0, 0, -0.65f};
                sense.add<Counter>();
            }
        });
        // Bullet never puts a body in this state to sleep, so all 20 planks are simulated in every
        // step. The loop needs the planks list that build() fills.
        if (!sleep)
            for (auto* rb : planks)
                rb->state()->body->setActivationState(DISABLE_DEACTIVATION);
    }
    World world;
    PhysicsWorld* physics = nullptr;
    std::vector<Rigidbody*> planks;
};

// The same Bullet objects and settings, with nothing of ours around the step.
struct RawBoard {
    explicit RawBoard(int segments, bool sleep) {
        dynamics.setGravity({0, -9.81f, 0});
        // Bounding boxes are then refreshed for active objects only, so the static objects, marked
        // asleep below, need no update per step.
        dynamics.setForceUpdateAllAabbs(false);
        // A throwaway world whose colliders serve only to make shapes. It ends with the
        // constructor, while the shapes live on in the shapes vector.
        World scratch(std::make_unique<ManualClock>());
        auto& holder = scratch.createObject("shapes");
        // Takes over the shape and stores it with its object, because Bullet keeps only raw
        // pointers to both.
        auto addStatic = [&](std::unique_ptr<btCollisionShape> shape, Vec3 at, int group,
                             int mask) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape.get());
            // Set before the object is added: Bullet computes the bounding box on adding, and a
            // sleeping object's box is not refreshed later.
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at)));
            // Bullet skips a pair when neither side is active. Left active, these objects would
            // keep contacts with sleeping planks being recomputed.
            o->setActivationState(ISLAND_SLEEPING);
            if (group == kGroupTrigger)
                o->setCollisionFlags(o->getCollisionFlags() |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
            dynamics.addCollisionObject(o.get(), group, mask);
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(o));
        };
        Layout l = layout();
        auto& floor = holder.add<BoxCollider>();
        floor.size = {80, 2, 4};
        addStatic(floor.makeShape(), {0, -12, 0}, kGroupStatic, kGroupDynamic);
        auto& plank = holder.add<ConcaveCollider>();
        fillPlank(plank, segments);
        for (auto& p : l.planks) {
            shapes.push_back(plank.makeShape());
            btVector3 inertia;
            // Bullet does not work out inertia from the mass by itself, and a body left with zero
            // inertia would not rotate.
            shapes.back()->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
            auto b = std::make_unique<btRigidBody>(info);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p.at)));
            b->setSleepingThresholds(0.02f, 0.02f);
            b->setDamping(0, 0.4f);
            b->setLinearFactor({1, 1, 0});
            b->setAngularFactor({0, 0, 1});
            if (!sleep)
                b->setActivationState(DISABLE_DEACTIVATION);
            dynamics.addRigidBody(b.get(), kGroupDynamic, kGroupDynamic | kGroupStatic);
            bodies.push_back(std::move(b));
        }
        auto& shaft = holder.add<CylinderCollider>();
        shaft.radius = kShaft;
        shaft.height = 1.5f;
        for (auto& s : l.screws)
            addStatic(shaft.makeShape(), s + Vec3{0, 0, -0.75f}, kGroupStatic, kGroupDynamic);
        auto& disc = holder.add<MeshCollider>();
        disc.makeDisc(0.34f, 20);
        auto& sense = holder.add<BoxCollider>();
        sense.size = {0.2f, 0.2f, 1.3f};
        for (auto& s : l.sensors) {
            addStatic(disc.makeShape(), s, kGroupStatic, kGroupDynamic);
            // Mask 0 matches no group, so Bullet forms no pairs for these volumes. The -0.65 that
            // OurBoard puts in box.center is part of the position here.
            addStatic(sense.makeShape(), s + Vec3{0, 0, -0.65f}, kGroupTrigger, 0);
        }
    }
    // The vectors are declared after dynamics and so are destroyed before it. Removing everything
    // first keeps the world's destructor from reaching freed objects.
    ~RawBoard() {
        for (auto& b : bodies)
            dynamics.removeRigidBody(b.get());
        for (auto& o : objects)
            dynamics.removeCollisionObject(o.get());
    }
    // Order matters: dynamics points to the four members before it, so they must be built earlier
    // and destroyed later.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// Arguments: convex hulls per opening ring, and whether bodies may sleep (1) or are kept
// awake (0). Each run first settles the board for 5 s.
void BM_StepOurs(benchmark::State& state) {
    OurBoard b(int(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 250; ++i)
        b.physics->fixedStep(0.02f);
    for (auto _ : state)
        b.physics->fixedStep(0.02f);
    // Shows whether the planks were still moving at the end. With sleep off it is 20, as bodies
    // kept awake count as active.
    int active = 0;
    for (auto* rb : b.planks)
        active += rb->state()->body->isActive();
    state.counters["active"] = active;
}

void BM_StepRawBullet(benchmark::State& state) {
    RawBoard b(int(state.range(0)), state.range(1) != 0);
    // With 0 as the substep limit, Bullet takes one step of exactly the given length, which
    // matches one fixedStep(0.02f).
    for (int i = 0; i < 250; ++i)
        b.dynamics.stepSimulation(0.02f, 0);
    for (auto _ : state)
        b.dynamics.stepSimulation(0.02f, 0);
    int active = 0;
    for (auto& body : b.bodies)
        active += body->isActive();
    state.counters["active"] = active;
}

// Both boards stepped in turn in one loop, so load from elsewhere on the machine weighs on
// both alike; the counters give each one's mean step and their ratio.
void BM_OursOverRaw(benchmark::State& state) {
    OurBoard ours(int(state.range(0)), state.range(1) != 0);
    RawBoard raw(int(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 250; ++i) {
        ours.physics->fixedStep(0.02f);
        raw.dynamics.stepSimulation(0.02f, 0);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration inOurs{}, inRaw{};
    for (auto _ : state) {
        // t1 ends the first interval and starts the second, so each sample needs only three clock
        // readings.
        auto t0 = Clock::now();
        ours.physics->fixedStep(0.02f);
        auto t1 = Clock::now();
        raw.dynamics.stepSimulation(0.02f, 0);
        inRaw += Clock::now() - t1;
        inOurs += t1 - t0;
    }
    double n = double(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(inOurs).count() / n;
    state.counters["raw_us"] = std::chrono::duration<double, std::micro>(inRaw).count() / n;
    // Both totals use the same clock unit, so it cancels out: 1.25 would mean our step takes a
    // quarter longer than the raw one.
    state.counters["ratio"] = double(inOurs.count()) / double(inRaw.count());
}

void BM_MaskedRaycast(benchmark::State& state) {
    OurBoard b(16, true);
    for (int i = 0; i < 250; ++i)
        b.physics->fixedStep(0.02f);
    // Built once outside the loop, so looking up layer names is not part of the ray's time.
    uint32_t mask = b.world.layers().mask({"Default", "ForRay", "out"});
    Ray ray{{-6 + 1.1f, -4, -17}, {0, 0, 1}}; // at the first plank's right-hand screw
    for (auto _ : state)
        benchmark::DoNotOptimize(b.physics->raycast(ray, 60, mask));
}

} // namespace

// Four runs: 4 and 16 hulls per ring, each with sleep off and on.
BENCHMARK(BM_StepOurs)->ArgsProduct({{4, 16}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepRawBullet)->ArgsProduct({{4, 16}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursOverRaw)->ArgsProduct({{4, 16}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaskedRaycast)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
