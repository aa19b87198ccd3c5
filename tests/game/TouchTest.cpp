#include "tests/game/support/Workbench.h"

#include "content/level/BoardGeometry.h"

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

// A tap reaches what is drawn where it lands. "low", lifted out of "l", rises over "high" in
// "h" just above it: its head keeps the taps on it (and does nothing with them), and beside
// it what shows of "high" takes its tap.
const char* kStack = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 60},
  "holes": [
    {"id": "l", "position": [-2, 0]}, {"id": "h", "position": [-2, 1.8]},
    {"id": "a", "position": [2, 0]}, {"id": "b", "position": [2, -3]}, {"id": "c", "position": [-3, -4]}],
  "screws": [{"id": "low", "hole": "l"}, {"id": "high", "hole": "h"}, {"id": "other", "hole": "c"}],
  "planks": [
    {"id": "P", "outline": {"size": [1.0, 2.9], "cornerRadius": 0.4}, "openings": ["l", "h"],
     "position": [-2, 0.9]}]
})";

class TouchesBehind : public boardtest::BoardFixture {
public:
    void SetUp() override {
        store().setInt("coin", 1000);
        start(levelsFrom({kStack}));
        tap("low");
        run(1.5);
    }
    struct Circle {
        engine::Vec2 centre;
        float radius;
    };
    /// Where a screw's head is drawn on the screen.
    Circle head(const std::string& screw) {
        engine::GameObject& g = object(screw);
        const engine::Vec3 at = g.transform().child(0).child(0).position();
        const float r = content::board::kHeadRadius * g.transform().lossyScale().x;
        const engine::Vec2 c = screenPoint(at);
        return {c, (screenPoint(at + engine::Vec3{r, 0, 0}) - c).length()};
    }
    void tapScreen(engine::Vec2 p) {
        input().injectTap(p);
        step();
        step();
    }
    /// A point of the screw's head that the lifted screw's head leaves in view.
    engine::Vec2 besideLifted(const std::string& screw) {
        const Circle below = head(screw), over = head("low");
        const engine::Vec2 away =
            (below.centre - over.centre) * (1 / (below.centre - over.centre).length());
        const engine::Vec2 p = below.centre + away * (below.radius * 0.7f);
        EXPECT_GT((p - over.centre).length(), over.radius) << "in view";
        return p;
    }
    Screw& screw(const std::string& name) { return component<Screw>(name); }
    engine::GameObject* lifted() { return gm().Screw.getOrNull(); }
};

TEST_F(TouchesBehind, TheLiftedHeadKeepsItsTapsBesideItTheScrewBelowTakesThem) {
    const Circle over = head("low"), below = head("high");
    ASSERT_LT((below.centre - over.centre).length(), over.radius) << "high's centre is hidden";
    for (engine::Vec2 p :
         {over.centre, below.centre, over.centre + engine::Vec2{over.radius * 0.9f, 0}}) {
        tapScreen(p);
        EXPECT_EQ(lifted(), &object("low"));
        EXPECT_EQ(component<Bolt>("l").TakenState, State::Selected);
    }
    tapScreen(besideLifted("high"));
    EXPECT_EQ(lifted(), &object("high"));
    EXPECT_EQ(component<Bolt>("l").TakenState, State::Selected) << "low flies back into l";
}

TEST_F(TouchesBehind, TheBombGoesForTheScrewBesideTheLiftedOne) {
    gm().BombFunc();
    ASSERT_TRUE(gm().Bomb);
    run(1.1);
    tapScreen(besideLifted("high"));
    run(1.2);
    EXPECT_EQ(world->find("high"), nullptr);
    EXPECT_NE(world->find("low"), nullptr);
}

// Changing one's mind at any pace: a screw flying back to its hole, or flying to a new one,
// is lifted by a tap where it is drawn, however far its flight has gone.
TEST_F(TouchesBehind, AFlyingScrewIsTakenBackByATapOnIt) {
    for (double after : {0.0, 0.1, 0.3, 0.9}) {
        SCOPED_TRACE(after);
        tap("other"); // low flies back down into l
        run(after);
        tapScreen(head("low").centre);
        EXPECT_EQ(lifted(), &object("low"));
        EXPECT_EQ(component<Bolt>("l").TakenState, State::Selected);
        run(1.5);
        EXPECT_NEAR(object("low").transform().position().y,
                    object("l").transform().position().y + 0.6f, 1e-3)
            << "it rises over its hole";
    }
    Bolt& to = component<Bolt>("a");
    tap("a");
    ASSERT_EQ(screw("low").bolt.getOrNull(), &to);
    run(0.3);
    tapScreen(head("low").centre);
    EXPECT_EQ(lifted(), &object("low")) << "taken back on its way";
    EXPECT_EQ(to.TakenState, State::Selected);
    EXPECT_EQ(component<Bolt>("l").TakenState, State::Empty);
    run(1.5);
    EXPECT_NEAR(object("low").transform().position().x, object("a").transform().position().x, 1e-3)
        << "it rises over the hole it was flying to";
    tap("a");
    EXPECT_EQ(lifted(), nullptr) << "and goes back into it";
    EXPECT_EQ(to.TakenState, State::SpaceOccupied);
}

TEST_F(TouchesBehind, TheLiftedScrewsOwnHoleStillPutsItBack) {
    tap("l");
    EXPECT_EQ(lifted(), nullptr);
    EXPECT_EQ(component<Bolt>("l").TakenState, State::SpaceOccupied);
    EXPECT_EQ(screw("low").bolt.getOrNull(), &component<Bolt>("l"));
}

TEST_F(Touches, AHoleTappedWithNoScrewLiftedDoesNothing) {
    tap("free");
    run(0.5);
    EXPECT_EQ(hole("free").TakenState, State::Empty);
    EXPECT_EQ(object("free").layerName(), "ForRay");
    EXPECT_EQ(lifted(), nullptr);
}

} // namespace
