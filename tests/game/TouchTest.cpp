#include "support/Workbench.h"

#include "engine/core/Transform.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/AdViews.h"

namespace {

using boardtest::Workbench;
using engine::Touch;
using engine::TouchPhase;

class Touches : public Workbench {};

// Only the first finger counts, and only in the frame it comes down.
TEST_F(Touches, OnlyTheFirstTouchInItsFirstFrameActs) {
    struct Case {
        const char* name;
        std::function<void(Touches&, engine::Vec2 screw, engine::Vec2 empty)> act;
    };
    std::vector<Case> cases = {
        {"second finger",
         [](Touches& t, auto screw, auto empty) {
             t.input().injectTouch({0, empty, TouchPhase::Began});
             t.step();
             t.input().injectTouch({1, screw, TouchPhase::Began});
             t.step();
         }},
        {"finger moved onto the screw",
         [](Touches& t, auto screw, auto empty) {
             t.input().injectTouch({0, empty, TouchPhase::Began});
             t.step();
             t.input().injectTouch({0, screw, TouchPhase::Moved});
             t.step();
         }},
        {"finger held on the screw after play resumed",
         [](Touches& t, auto screw, auto) {
             t.ui().isResume = false;
             t.input().injectTouch({0, screw, TouchPhase::Began});
             t.step();
             t.ui().isResume = true;
             t.run(0.2);
         }},
        {"finger lifted on the screw",
         [](Touches& t, auto screw, auto empty) {
             t.input().injectTouch({0, empty, TouchPhase::Began});
             t.step();
             t.input().injectTouch({0, screw, TouchPhase::Ended});
             t.step();
         }},
        {"tap while play is held",
         [](Touches& t, auto screw, auto) {
             t.ui().isResume = false;
             t.input().injectTap(screw);
             t.run(0.2);
             t.ui().isResume = true;
         }},
    };
    engine::Vec2 screw = screenPoint(object("lone").transform().position());
    engine::Vec2 empty = {540, 300};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(*this, screw, empty);
        EXPECT_EQ(lifted(), nullptr);
        EXPECT_EQ(hole("solo").TakenState, State::SpaceOccupied);
        input().injectTouch({0, empty, TouchPhase::Ended});
        input().injectTouch({1, empty, TouchPhase::Ended});
        run(0.1);
    }
    tap("lone"); // the same point does lift it
    EXPECT_EQ(lifted(), &object("lone"));
}

TEST_F(Touches, LiftingAnotherScrewSendsTheFirstBackWithItsHoleStillSelected) {
    engine::Vec3 seat = object("lone").transform().position();
    tap("lone");
    EXPECT_EQ(lifted(), &object("lone"));
    EXPECT_EQ(hole("solo").TakenState, State::Selected);
    EXPECT_EQ(object("solo").layerName(), "out");
    run(1.5);
    engine::Vec3 up = object("lone").transform().position();
    EXPECT_NEAR(up.y, seat.y + 0.6f, 1e-3);
    EXPECT_NEAR(up.z, seat.z - 5.f, 1e-3);

    // The lifted screw itself, where it is seen: its head. The tap passes it to the backing
    // behind: nothing; it does not rise again.
    tapAt(object("lone").transform().child(0).child(0).position());
    run(1.5);
    EXPECT_EQ(lifted(), &object("lone"));
    EXPECT_NEAR(object("lone").transform().position().y, seat.y + 0.6f, 1e-3);

    tapAt(object("sq1").transform().position());
    EXPECT_EQ(lifted(), &object("sq1"));
    EXPECT_EQ(hole("solo").TakenState, State::Selected);
    EXPECT_EQ(hole("solo").boltScrew.getOrNull(), &object("lone"));
    run(1.5);
    engine::Vec3 back = object("lone").transform().position();
    EXPECT_NEAR((back - seat).length(), 0, 1e-3);
}

// A tap on an ad or a panel is the UI's: it never lifts the screw behind it.
TEST_F(Touches, ATouchTheUiOwnsNeverReachesTheBoard) {
    world->addSubsystem(std::make_unique<engine::UiSystem>(*world));
    engine::Vec2 at = screenPoint(object("lone").transform().position());
    EXPECT_EQ(gm().touchTarget(at), &object("lone"));

    sdk::ads::AdViews ad(*world);
    ad.openFullscreen(false, {}, {});
    tap("lone");
    EXPECT_EQ(lifted(), nullptr) << "through the ad";
    EXPECT_EQ(gm().touchTarget(at), nullptr);
    ad.closeFullscreen();
    // The pause panel's dimming takes touches even where play has not been stopped.
    ui().PausePanel->setActive(true);
    tap("lone");
    EXPECT_EQ(lifted(), nullptr) << "through the pause panel";
    ui().PausePanel->setActive(false);

    tap("lone");
    EXPECT_EQ(lifted(), &object("lone"));
}

// A lifted screw, and one still flying to its hole, is no target: a tap where it is drawn
// reaches what the board shows behind it. On the bomb tutorial's board sc, lifted out of c,
// rises over sa.
class TouchesBehind : public boardtest::BoardFixture {
public:
    void SetUp() override {
        store().setInt("LevelNumber", 1);
        store().setInt("coin", 1000);
        start(shippedLevels());
        tap("sc");
        run(1.5);
    }
    void tapHead(const std::string& screw) {
        tapAt(object(screw).transform().child(0).child(0).position());
    }
    Screw& screw(const std::string& name) { return component<Screw>(name); }
    engine::GameObject* lifted() { return gm().Screw.getOrNull(); }
};

TEST_F(TouchesBehind, TheScrewUnderTheLiftedOneTakesItsTap) {
    tapHead("sa");
    EXPECT_EQ(lifted(), &object("sa"));
    EXPECT_EQ(component<Bolt>("c").TakenState, State::Selected) << "sc flies back into c";
}

TEST_F(TouchesBehind, TheBombGoesForTheScrewUnderTheLiftedOne) {
    gm().BombFunc();
    ASSERT_TRUE(gm().Bomb);
    run(1.1);
    tapHead("sa");
    run(1.2);
    EXPECT_EQ(world->find("sa"), nullptr);
    EXPECT_NE(world->find("sc"), nullptr);
}

TEST_F(TouchesBehind, AScrewFlyingBackLetsTheTapThroughUntilItLands) {
    tap("sb"); // sc flies back down into c, over sa for the first frames
    tapHead("sa");
    EXPECT_EQ(lifted(), &object("sa"));
    run(1.2);
    tapHead("sc");
    EXPECT_EQ(lifted(), &object("sc"));
}

TEST_F(TouchesBehind, TheLiftedScrewsOwnHoleStillPutsItBack) {
    tap("c");
    EXPECT_EQ(lifted(), nullptr);
    EXPECT_EQ(component<Bolt>("c").TakenState, State::SpaceOccupied);
    EXPECT_EQ(screw("sc").bolt.getOrNull(), &component<Bolt>("c"));
}

TEST_F(Touches, AHoleTappedWithNoScrewLiftedDoesNothing) {
    tap("free");
    run(0.5);
    EXPECT_EQ(hole("free").TakenState, State::Empty);
    EXPECT_EQ(object("free").layerName(), "ForRay");
    EXPECT_EQ(lifted(), nullptr);
}

} // namespace
