#include "tests/content/support/BoardFixture.h"

#include "engine/core/Transform.h"
#include "game/Bolt.h"
#include "screens/UI_Manager.h"

namespace {

using boardtest::BoardFixture;

// The first level teaches a move: a free hole, a hole under plank Q's solid middle and a
// locked one, so each refused tap can be tried.
const char* kFirstLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 2, "Tutorial": true, "RewardTime": 60},
  "hints": {"name": "-Lvl_1-", "A": "tap a screw", "B": "tap a hole"},
  "holes": [
    {"id": "h1", "position": [-2, 2]}, {"id": "h2", "position": [2, 2]},
    {"id": "q1", "position": [-4.2, -5]}, {"id": "q2", "position": [-1.8, -5]},
    {"id": "under", "position": [-3, -5]}, {"id": "free", "position": [0, 5]},
    {"id": "locked", "position": [3.5, -4], "locked": true}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"},
             {"id": "sq1", "hole": "q1"}, {"id": "sq2", "hole": "q2"}],
  "planks": [
    {"id": "P", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4}, "openings": ["h1", "h2"],
     "position": [0, 2]},
    {"id": "Q", "outline": {"size": [3.2, 0.9], "cornerRadius": 0.4}, "openings": ["q1", "q2"],
     "position": [-3, -5], "depth": 1}],
  "key": {"position": [3.5, -6.5], "size": [1.2, 0.6]},
  "lock": {"position": [4, 6.5]}
})";

// The second level teaches the bomb.
const char* kSecondLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "Tutorial": true, "RewardTime": 60},
  "hints": {"name": "-Lvl_2-", "A": "buy a bomb", "B": "tap a screw"},
  "holes": [{"id": "a", "position": [-2, 2]}, {"id": "b", "position": [2, 2]},
            {"id": "free", "position": [0, 5]}],
  "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"}],
  "planks": [{"id": "P", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4},
              "openings": ["a", "b"], "position": [0, 2]}]
})";

class Hints : public BoardFixture {
public:
    void open(int storedLevel, std::vector<std::string> levels = {kFirstLevel, kSecondLevel}) {
        store().setInt("LevelNumber", storedLevel);
        store().setInt("coin", 1000);
        start(levelsFrom(levels));
    }
    /// Hint A and hint B of the hint object, shown or not.
    std::pair<bool, bool> hints(const char* name) {
        engine::GameObject* root = gm().level->findChild(name);
        if (!root)
            throw std::runtime_error(std::string("no hint object ") + name);
        return {root->transform().child(0).gameObject().activeSelf(),
                root->transform().child(1).gameObject().activeSelf()};
    }
    using Shown = std::pair<bool, bool>;
};

TEST_F(Hints, TheFirstLevelStepsFromLiftToMoveAndNotOnAPutBackOrARefusedHole) {
    open(0);
    EXPECT_EQ(hints("-Lvl_1-"), (Shown{true, false}));
    tap("free"); // nothing lifted yet
    EXPECT_EQ(hints("-Lvl_1-"), (Shown{true, false}));

    tap("s1");
    EXPECT_EQ(hints("-Lvl_1-"), (Shown{false, true}));
    EXPECT_EQ(gm().t1, 1);
    run(1.3);

    tap("under");
    tap("locked");
    EXPECT_TRUE(gm().ui->WarningPanel->activeSelf());
    gm().ui->WarningPanel->setActive(false);
    ASSERT_EQ(gm().Screw.getOrNull(), &object("s1"));
    tap("h1"); // back into its own hole
    ASSERT_EQ(gm().Screw.getOrNull(), nullptr);
    EXPECT_EQ(gm().t2, 0);
    EXPECT_EQ(hints("-Lvl_1-"), (Shown{false, true}));
    run(1.3);

    tap("s2");
    EXPECT_EQ(gm().t1, 1) << "step 1 runs once a level";
    run(0.3);
    tap("free");
    EXPECT_EQ(hints("-Lvl_1-"), (Shown{false, false}));
    EXPECT_EQ(gm().t2, 1);
}

TEST_F(Hints, TheSecondLevelStepsFromBuyingTheBombToItsLanding) {
    open(1);
    EXPECT_EQ(hints("-Lvl_2-"), (Shown{true, false}));
    tap("sa"); // a lift is the first level's step
    run(1.3);
    tap("a");
    run(1.2);
    EXPECT_EQ(hints("-Lvl_2-"), (Shown{true, false}));
    EXPECT_EQ(gm().t1, 0);
    EXPECT_EQ(gm().t2, 0);

    gm().BombFunc();
    EXPECT_EQ(hints("-Lvl_2-"), (Shown{false, true}));
    run(1.1);
    tap("sb");
    run(0.8);
    EXPECT_EQ(hints("-Lvl_2-"), (Shown{false, true}));
    run(0.3);
    EXPECT_EQ(hints("-Lvl_2-"), (Shown{false, false}));
    EXPECT_EQ(gm().t1, 1);
    EXPECT_EQ(gm().t2, 1);
}

// With one level, a stored number past it replays the first level at random: its hints run
// up to stored level 4. A hint object that is not active changes nothing, yet the step counts.
TEST_F(Hints, TheGateOpensUpToStoredLevelFourAndCountsAStepWithoutItsObject) {
    struct Case {
        const char* name;
        int stored;
        bool hideObject;
        Shown after;
        int t1;
    };
    const Case cases[] = {
        {"stored level 4", 4, false, {false, true}, 1},
        {"stored level 5", 5, false, {true, false}, 0},
        {"hint object inactive", 0, true, {true, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game_Manager::instance.reset();
        open(c.stored, {kFirstLevel});
        if (c.hideObject)
            gm().level->findChild("-Lvl_1-")->setActive(false);
        tap("s1");
        EXPECT_EQ(hints("-Lvl_1-"), c.after);
        EXPECT_EQ(gm().t1, c.t1);
    }
}

} // namespace
