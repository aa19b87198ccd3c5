#include "tests/game/support/Workbench.h"

#include "engine/physics/Collider.h"
#include "game/BoltChild.h"

namespace {

using boardtest::Workbench;

class Holes : public Workbench {};

TEST_F(Holes, AMoveFreesTheOldHoleAtOnce) {
    tap("lone");
    tap("free");
    Screw& lone = screw("lone");
    EXPECT_EQ(lifted(), nullptr);
    EXPECT_EQ(lone.bolt.getOrNull(), &hole("free"));
    EXPECT_EQ(lone.previousbolt.getOrNull(), &hole("solo"));
    EXPECT_EQ(hole("free").TakenState, State::SpaceOccupied);
    EXPECT_EQ(hole("free").boltScrew.getOrNull(), &object("lone"));
    EXPECT_EQ(object("free").layerName(), "Ignore Raycast");
    EXPECT_EQ(hole("solo").TakenState, State::Empty);
    EXPECT_EQ(hole("solo").boltScrew.getOrNull(), nullptr);
    EXPECT_EQ(object("solo").layerName(), "ForRay");

    // While "lone" is still flying, its old hole takes the next screw once the flying head
    // no longer lies over it (a tap on that head takes "lone" back).
    tap("sq1");
    run(0.4);
    tap("solo");
    EXPECT_EQ(screw("sq1").bolt.getOrNull(), &hole("solo"));
    EXPECT_EQ(hole("solo").boltScrew.getOrNull(), &object("sq1"));
    run(1.2);
    EXPECT_NEAR(
        (object("lone").transform().position() - object("free").transform().position()).length(), 0,
        1e-3);
}

TEST_F(Holes, RefusedHoleTapsKeepTheScrewLifted) {
    struct Case {
        const char* hole;
        bool warning;
    };
    for (const Case& c : {Case{"under", false}, Case{"locked", true}}) {
        SCOPED_TRACE(c.hole);
        tap("lone");
        tap(c.hole);
        EXPECT_EQ(lifted(), &object("lone"));
        EXPECT_EQ(hole(c.hole).TakenState, State::Empty);
        EXPECT_EQ(screw("lone").bolt.getOrNull(), &hole("solo"));
        EXPECT_EQ(ui().WarningPanel->activeSelf(), c.warning);
        ui().WarningPanel->setActive(false);
        tap("solo"); // back home
        EXPECT_EQ(lifted(), nullptr);
    }
}

TEST_F(Holes, PutBackOnlyWhileNoPlankCoversTheHole) {
    tap("lone");
    // No plank is near "solo": the test plays the plank its sensing volume would report.
    hole("solo").isClearSpace = false;
    tap("solo");
    EXPECT_EQ(lifted(), &object("lone"));
    EXPECT_EQ(hole("solo").TakenState, State::Selected);

    hole("solo").isClearSpace = true;
    tap("solo");
    EXPECT_EQ(lifted(), nullptr);
    EXPECT_EQ(hole("solo").TakenState, State::SpaceOccupied);
    EXPECT_EQ(object("solo").layerName(), "Ignore Raycast");
    EXPECT_EQ(screw("lone").previousbolt.getOrNull(), nullptr);
}

TEST_F(Holes, SensingVolumeFollowsPlanksOnly) {
    // Enabled under plank Q, the hole reads clear until the first physics step.
    EXPECT_TRUE(hole("under").isClearSpace);
    physicsStep();
    EXPECT_FALSE(hole("under").isClearSpace);
    // The key pick-up over "keyhole" and the screw in "solo" are no planks.
    run(0.5);
    EXPECT_TRUE(hole("keyhole").isClearSpace);
    EXPECT_TRUE(hole("solo").isClearSpace);
    EXPECT_TRUE(hole("below").isClearSpace);

    // Without s1, plank P swings down from h2 and comes over "below": refused while it is.
    tap("s1");
    tap("free");
    tap("lone");
    ASSERT_TRUE(runUntil([&] { return !hole("below").isClearSpace; }, 10));
    tap("below");
    EXPECT_EQ(lifted(), &object("lone"));
    EXPECT_EQ(hole("below").TakenState, State::Empty);

    // Without s2 too, P falls away and "below" takes the screw.
    tap("s2");
    tap("h1");
    run(2);
    EXPECT_TRUE(hole("below").isClearSpace);
    tap("lone");
    tap("below");
    EXPECT_EQ(screw("lone").bolt.getOrNull(), &hole("below"));
}

// Two planks over one hole: the first to leave does not open it while the other stays.
TEST_F(Holes, AHoleUnderTwoPlanksStaysCoveredUntilBothLeave) {
    BoltChild* sensor = nullptr;
    for (size_t i = 0; i < object("free").transform().childCount(); ++i)
        if (auto* c = object("free").transform().child(i).gameObject().get<BoltChild>())
            sensor = c;
    ASSERT_NE(sensor, nullptr);
    engine::Collider& p = *object("P").get<engine::Collider>();
    engine::Collider& q = *object("Q").get<engine::Collider>();
    engine::Collider& screwBody = *object("lone").get<engine::Collider>();
    sensor->OnTriggerStay(p);
    sensor->OnTriggerStay(q);
    sensor->OnTriggerStay(p);
    EXPECT_FALSE(hole("free").isClearSpace);
    sensor->OnTriggerExit(p);
    EXPECT_FALSE(hole("free").isClearSpace) << "Q still lies over it";
    sensor->OnTriggerExit(screwBody);
    EXPECT_FALSE(hole("free").isClearSpace) << "a screw is no plank";
    sensor->OnTriggerExit(q);
    EXPECT_TRUE(hole("free").isClearSpace);
}

// CheckStateFunc brings the layer in line with the occupancy, and only when the hole has the
// collider the ray hits.
TEST_F(Holes, CheckStateFuncFollowsOccupancy) {
    struct Case {
        State state;
        bool collider;
        const char* layer;
        bool keepsScrew;
    };
    for (const Case& c :
         {Case{State::Empty, true, "ForRay", false},
          Case{State::SpaceOccupied, true, "Ignore Raycast", true},
          Case{State::Selected, true, "Ignore Raycast", true},
          Case{State::Empty, false, "out", true}, Case{State::SpaceOccupied, false, "out", true}}) {
        SCOPED_TRACE(int(c.state) * 10 + c.collider);
        engine::GameObject* g = nullptr;
        world->build([&] {
            g = &world->createObject("probe");
            if (c.collider)
                g->add<engine::MeshCollider>().makeDisc(0.3f);
            g->add<Bolt>();
        });
        g->setLayer("out");
        Bolt& b = *g->get<Bolt>();
        b.boltScrew = object("lone");
        b.TakenState = c.state;
        world->log().clear();
        b.CheckStateFunc();
        EXPECT_EQ(g->layerName(), c.layer);
        EXPECT_EQ(b.boltScrew.alive(), c.keepsScrew);
        EXPECT_EQ(world->log().contains("Mesh collider is equal to null"), !c.collider);
        world->destroy(*g);
        step();
    }
}

} // namespace
