#include "tests/content/support/BoardFixture.h"

#include "content/level/BoardGeometry.h"
#include "engine/core/Transform.h"
#include "engine/input/FingerReach.h"
#include "game/Bolt.h"
#include "game/Screw.h"

namespace {

// A board spread as wide as the playable area, so that it is framed about as a shipped
// board is: "s1" in "home", "s2" in "far" with plank P over "far" and the covered hole
// "cov"; the free holes "m1" and "m2" side by side; "lone", a free hole far from all; "c1" and "c2"
// in the corners; "up", a free hole just above where "s1" rises when lifted.
const char* kReach = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 60},
  "holes": [
    {"id": "home", "position": [-3, 3]}, {"id": "far", "position": [3, 3]},
    {"id": "cov", "position": [3, 4]}, {"id": "m1", "position": [-0.5, -2]},
    {"id": "m2", "position": [0.5, -2]}, {"id": "lone", "position": [3, -5]},
    {"id": "c1", "position": [-4.5, 6.5]}, {"id": "c2", "position": [4.5, -6.5]},
    {"id": "up", "position": [-3.45, 5.5]}],
  "screws": [{"id": "s1", "hole": "home"}, {"id": "s2", "hole": "far"}],
  "planks": [
    {"id": "P", "outline": {"size": [1.0, 2.6], "cornerRadius": 0.4}, "openings": ["far"],
     "position": [3, 3]}]
})";

class FingerReach : public boardtest::BoardFixture {
public:
    void SetUp() override {
        start(levelsFrom({kReach}));
        run(1.5);
    }
    /// Where the player sees a target: a screw's head, a hole's middle.
    engine::Vec2 seen(const std::string& name) {
        engine::GameObject& g = object(name);
        return g.compareTag("Nut") ? screenPoint(g.transform().child(0).child(0).position())
                                   : screenPoint(g.transform().position());
    }
    /// The radius a hole's collider takes on the screen.
    float holeRadius() {
        const engine::Vec3 at = object("lone").transform().position();
        return (screenPoint(at + engine::Vec3{content::board::kHoleRadius, 0, 0}) - screenPoint(at))
            .length();
    }
    /// A point off the target's collider but within a finger's reach, toward `direction`.
    engine::Vec2 nearMiss(const std::string& name, engine::Vec2 direction) {
        const float r = holeRadius() * (object(name).compareTag("Nut") ? 1.1f : 1.f);
        EXPECT_LT(r, engine::kFingerReach * 0.8f) << "the collider leaves a reach around it";
        const float off = (r + engine::kFingerReach) / 2;
        return seen(name) + direction * (off / direction.length());
    }
    void tapScreen(engine::Vec2 p) {
        input().injectTap(p);
        step();
        step();
    }
    Bolt& hole(const std::string& name) { return component<Bolt>(name); }
    Screw& screw(const std::string& name) { return component<Screw>(name); }
    engine::GameObject* lifted() { return gm().Screw.getOrNull(); }
};

TEST_F(FingerReach, ANearMissGoesToTheTargetItIsClearlyNearest) {
    const engine::Vec2 miss = nearMiss("s1", {1, 1});
    EXPECT_EQ(gm().boardTarget(miss), &object("s1")) << "as the driver and the UI see it";
    tapScreen(miss);
    ASSERT_EQ(lifted(), &object("s1"));
    run(1.5);
    tapScreen(nearMiss("lone", {-1, 0}));
    EXPECT_EQ(lifted(), nullptr);
    EXPECT_EQ(screw("s1").bolt.getOrNull(), &hole("lone"));
    EXPECT_EQ(hole("lone").TakenState, State::SpaceOccupied);
    EXPECT_EQ(hole("home").TakenState, State::Empty);
}

// Between two free holes a tap moves the screw only where one is clearly nearer; beyond a
// finger's reach of every target it does nothing.
TEST_F(FingerReach, ATapAboutAsNearTwoTargetsOrNearNoneDoesNothing) {
    tapScreen(seen("s1"));
    ASSERT_EQ(lifted(), &object("s1"));
    run(1.5);
    const engine::Vec2 a = seen("m1"), b = seen("m2");
    ASSERT_GT((b - a).length() / 2, holeRadius()) << "the middle is off both colliders";
    ASSERT_LT((b - a).length() / 2, engine::kFingerReach) << "and within reach of both";
    struct Case {
        const char* name;
        engine::Vec2 at;
    };
    const engine::Vec2 mid = (a + b) * 0.5f;
    const std::vector<Case> cases = {
        {"half way", mid},
        {"a little nearer m1", a + (b - a) * 0.46f},
        {"below the middle", mid + engine::Vec2{0, holeRadius()}},
        {"beyond every reach", {540, seen("lone").y + engine::kFingerReach * 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tapScreen(c.at);
        EXPECT_EQ(lifted(), &object("s1"));
        EXPECT_EQ(hole("m1").TakenState, State::Empty);
        EXPECT_EQ(hole("m2").TakenState, State::Empty);
    }
    tapScreen(a + (b - a) * 0.38f);
    EXPECT_EQ(screw("s1").bolt.getOrNull(), &hole("m1")) << "clearly nearer m1";
}

// The lifted screw's head keeps the near misses too, so a finger just off it moves nothing;
// its own hole, where it shows, takes one that puts the screw back.
TEST_F(FingerReach, TheLiftedHeadKeepsNearMissesAndItsOwnHolePutsItBack) {
    tapScreen(seen("s1"));
    run(1.5);
    ASSERT_EQ(lifted(), &object("s1"));
    const engine::Vec2 home = seen("home");
    const engine::Vec2 away = seen("s1") - home;
    for (engine::Vec2 d : {away, engine::Vec2{-1, 0}, engine::Vec2{1, 0}}) {
        tapScreen(nearMiss("s1", d));
        EXPECT_EQ(lifted(), &object("s1"));
        EXPECT_EQ(hole("home").TakenState, State::Selected);
    }
    // Just off the lifted head toward "up", within a finger of both: about as near each.
    const engine::GameObject& cap = object("s1").transform().child(0).child(0).gameObject();
    const engine::Vec2 head = seen("s1");
    const float r = (screenPoint(cap.transform().position() +
                                 engine::Vec3{content::board::kHeadRadius *
                                                  object("s1").transform().lossyScale().x,
                                              0, 0}) -
                     head)
                        .length();
    const engine::Vec2 toUp = seen("up") - head;
    const engine::Vec2 between = head + toUp * ((r + 4) / toUp.length());
    ASSERT_GT((seen("up") - between).length(), holeRadius()) << "off the hole";
    ASSERT_LT((seen("up") - between).length(), engine::kFingerReach) << "within its reach";
    tapScreen(between);
    EXPECT_EQ(lifted(), &object("s1"));
    EXPECT_EQ(hole("up").TakenState, State::Empty);

    tapScreen(nearMiss("home", away * -1));
    EXPECT_EQ(lifted(), nullptr);
    EXPECT_EQ(hole("home").TakenState, State::SpaceOccupied);
}

TEST_F(FingerReach, AFlyingScrewIsTakenBackByANearMiss) {
    tapScreen(seen("s1"));
    run(0.2);
    tapScreen(seen("c2"));
    ASSERT_EQ(screw("s1").bolt.getOrNull(), &hole("c2"));
    run(0.4);
    tapScreen(nearMiss("s1", {1, -1}));
    EXPECT_EQ(lifted(), &object("s1")) << "taken back on its way";
    EXPECT_EQ(hole("c2").TakenState, State::Selected);
}

// A screw sent back by another's lift sits in a hole still Selected for it, which no tap acts
// on: a finger just off the head, where that hole shows behind it, still finds the screw.
TEST_F(FingerReach, TheHoleBehindASentBackScrewDoesNotSwallowItsNearMisses) {
    tapScreen(seen("s1"));
    run(0.2);
    tapScreen(seen("s2")); // s1 flies back into "home", which stays Selected for it
    run(1.5);
    ASSERT_EQ(hole("home").TakenState, State::Selected);
    // The head is nearer the camera than its hole, so the hole shows past the head's edge on
    // the side of the view's middle.
    const engine::Vec2 hole = seen("home"), head = seen("s1");
    const engine::Vec2 in = (hole - head) * (1 / (hole - head).length());
    const engine::Vec2 at = hole + in * (holeRadius() - 2);
    ASSERT_GT((at - head).length(), holeRadius() * 1.05f) << "off the head";
    tapScreen(at);
    EXPECT_EQ(lifted(), &object("s1"));
}

// A hole under a plank is no target: the player sees the plank there, so it takes no tap
// from the screw beside it.
TEST_F(FingerReach, AHoleUnderAPlankTakesNoNearMiss) {
    ASSERT_FALSE(hole("cov").isClearSpace);
    const engine::Vec2 head = seen("s2"), covered = seen("cov");
    const engine::Vec2 between = head + (covered - head) * 0.5f;
    ASSERT_LT((between - head).length(), engine::kFingerReach);
    tapScreen(between);
    EXPECT_EQ(lifted(), &object("s2"));
}

} // namespace
