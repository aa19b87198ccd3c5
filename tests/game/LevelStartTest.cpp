/*
 * Checks how a level is chosen and set up when the game scene loads. Tests write a stored level
 * number and leftover state first, then load the scene, because the choice and the resets happen
 * during that load. They then read the result back through the manager, the UI texts, the holes
 * and the log. The store, clock and log outlive a load, so a test that loads repeatedly sets the
 * number again or clears the log between rounds. One test swaps the in-memory levels for files on
 * disk.
 */
#include "tests/content/support/BoardFixture.h"

#include "content/level/LevelCatalog.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/Bolt.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"
#include "screens/UI_Manager.h"
#include "tests/engine/support/TempDir.h"

#include <fstream>

#include <limits>
#include <set>

namespace {

// Three small levels: a tutorial with fake holes, one whose hint object exists but whose
// Tutorial flag is off, and a plain one.
std::string level(bool tutorial, bool hints, bool fakes) {
    // The JSON object stays open until the return adds the last brace, so each optional section
    // can be appended with its own leading comma. With hints and fakes both false, the planks
    // array is followed directly by that brace.
    std::string s = R"({"format": 1,
        "levelinfo": {"WoondenPieces": 1, "ScrewSize": [0.9, 0.9, 0.9], "RewardTime": 30,
                      "Tutorial": )" +
                    std::string(tutorial ? "true" : "false") + R"(},
        "holes": [{"id": "h1", "position": [-2, 1]}, {"id": "h2", "position": [2, 1]},
                  {"id": "h3", "position": [0, 4]}],
        "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
        "planks": [{"id": "p", "outline": {"size": [5, 1]}, "openings": ["h1", "h2"],
                    "position": [0, 1]}])";
    if (hints)
        s += R"(, "hints": {"name": "-Lvl_1-", "A": "a", "B": "b"})";
    if (fakes)
        s += R"(, "fakeHoles": [{"id": "fake", "position": [0, -3]}])";
    return s + "}";
}

class LevelStart : public boardtest::BoardFixture {
protected:
    // The order matters: stored numbers 0, 1 and 2 select these three in turn, and 3 is the first
    // number past the end.
    void startLevels() {
        start(levelsFrom(
            {level(true, true, true), level(false, true, false), level(false, false, false)}));
    }
    std::string shownNumber() { return gm().ui->LevelNumberText->text; }
};

TEST_F(LevelStart, StoredLevelNumberPicksTheLevelAndItsNumber) {
    struct Case {
        int stored;
        const char* level; // nullptr: any, chosen at random
        const char* shown;
        const char* report;
    };
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    // The stored number counts from zero and the shown one from one, so stored 2 plays Level_03
    // and shows 3. Past the end the number keeps counting while the level is drawn. The largest
    // int shows 2147483648, which a 32-bit int cannot hold, so the addition has to be done in a
    // wider type.
    for (const Case& c :
         {Case{0, "Level_01", "1", "Level: 1 Start"}, Case{2, "Level_03", "3", "Level: 3 Start"},
          Case{3, nullptr, "4", "Level: 4 Start"}, Case{7, nullptr, "8", "Level: 8 Start"},
          // A damaged store: below zero is the first level; the largest is past the last.
          Case{-1, "Level_01", "1", "Level: 1 Start"},
          Case{least, "Level_01", "1", "Level: 1 Start"},
          Case{most, nullptr, "2147483648", "Level: 2147483648 Start"}}) {
        SCOPED_TRACE(c.stored);
        store().setInt("LevelNumber", c.stored);
        startLevels();
        if (c.level)
            EXPECT_EQ(gm().level->name, c.level);
        EXPECT_TRUE(gm().level->activeSelf());
        EXPECT_EQ(gm().levelinfo.getOrNull(), gm().level->get<Levelinfo>());
        int active = 0;
        for (auto* root : gm().LevelManager->transform().children())
            active += root->gameObject().activeSelf();
        EXPECT_EQ(active, 1);
        EXPECT_EQ(shownNumber(), c.shown);
        EXPECT_TRUE(world->log().contains(c.report));
        EXPECT_FALSE(world->log().contains("Exception in Game_Manager"));
        // Three cases expect the same "Level: 1 Start", so a line left by an earlier case would
        // satisfy a later one.
        world->log().clear();
    }
}

TEST_F(LevelStart, PastTheLastLevelEachLoadDrawsAgain) {
    store().setInt("LevelNumber", 3);
    std::set<std::string> played;
    for (int i = 0; i < 12; ++i) {
        startLevels();
        played.insert(gm().level->name);
        EXPECT_EQ(store().getInt("LevelNumber"), 3) << "the draw is not stored";
    }
    // Were the twelve draws independent and even over three levels, all of them would agree about
    // once in 177147 runs, so two different levels is a bar that chance rarely misses.
    EXPECT_GE(played.size(), 2u);
}

TEST_F(LevelStart, StartsAfreshWhateverThePreviousRunLeft) {
    // Both leftovers go in before the load: a count of 5 and a stopped clock, which the start has
    // to bring back to 0 and 1.
    store().setInt("DestroiedObject", 5);
    world->time().timeScale = 0;
    startLevels();
    EXPECT_EQ(store().getInt("DestroiedObject"), 0);
    EXPECT_EQ(world->time().timeScale, 1.f);
    EXPECT_FALSE(gm().ui->Loading->activeSelf());
    int shown = 0;
    for (auto& bg : gm().BGs)
        shown += bg->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gm().screwSize, (engine::Vec3{0.9f, 0.9f, 0.9f}));
    // Every screw has claimed its hole by the end of the first frame; the free one waits.
    for (const char* name : {"s1", "s2"}) {
        // The link is followed from screw to hole, then checked back from hole to screw, since
        // both ends must agree.
        Bolt& hole = *component<Screw>(name).bolt;
        EXPECT_EQ(hole.TakenState, State::SpaceOccupied) << name;
        EXPECT_EQ(hole.gameObject().layerName(), "Ignore Raycast") << name;
        EXPECT_EQ(hole.boltScrew.getOrNull(), &object(name)) << name;
    }
    EXPECT_EQ(component<Bolt>("h3").TakenState, State::Empty);
    EXPECT_EQ(object("h3").layerName(), "ForRay");
}

TEST_F(LevelStart, TutorialShowsItsHintsAndFakeHolesWaitForTheDrill) {
    startLevels(); // level 1: Tutorial, hints, fake holes
    engine::GameObject* hint = world->find("-Lvl_1-");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->findChild("HintA")->activeSelf());
    EXPECT_FALSE(hint->findChild("HintB")->activeSelf());
    ASSERT_TRUE(gm().levelinfo->fakeBoltPArent);
    EXPECT_FALSE(gm().levelinfo->fakeBoltPArent->activeSelf());
    // A lookup by name in the world does not turn up the fake hole while its parent is inactive.
    EXPECT_EQ(world->find("fake"), nullptr);

    store().setInt("LevelNumber", 1); // hint object present, Tutorial off, no fake holes
    startLevels();
    EXPECT_EQ(gm().level->name, "Level_02");
    EXPECT_FALSE(gm().level->transform().child(0).gameObject().activeSelf());
    EXPECT_FALSE(gm().levelinfo->fakeBoltPArent);
}

// A level file broken after its folder was indexed is found when its level is due: its fault
// is logged as the loader words it, and the next level plays with its own board and values.
TEST_F(LevelStart, ALevelWhoseFileBrokeSinceTheIndexGivesWayToTheNext) {
    struct Case {
        int broken; // 1-based
        int stored;
        const char* played;
    };
    // Stored is zero-based and broken one-based, so each row breaks exactly the level that is due.
    // The last row shows the search wrapping round: with the third file broken, the first level
    // plays.
    for (const Case& c : {Case{1, 0, "Level_02"}, Case{2, 1, "Level_03"}, Case{3, 2, "Level_01"}}) {
        SCOPED_TRACE(c.broken);
        // A new folder for each case keeps the file broken in one round out of the next.
        enginetest::TempDir dir;
        for (int i = 1; i <= 3; ++i)
            std::ofstream(dir / ("level_0" + std::to_string(i) + ".json"))
                << level(i == 1, i == 1, false);
        auto opened = content::openLevelDirectory(dir.path());
        ASSERT_TRUE(opened.catalog);
        // Opening the file again truncates it, leaving a lone bracket that is not valid JSON. The
        // temporary stream closes at the end of the statement, so the text is on disk before the
        // scene loads. This comes after the folder was indexed; otherwise the fault could already
        // show up there.
        std::ofstream(dir / ("level_0" + std::to_string(c.broken) + ".json")) << "[";
        // The builder keeps its own copy of the catalog, because the local result ends with this
        // round while the registered builder can still be called.
        world->registerScene(content::kLevelScene, [catalog = opened.catalog](engine::World& w) {
            content::buildLevelScene(w, catalog);
        });
        store().setInt("LevelNumber", c.stored);
        world->loadSceneNow(content::kLevelScene);
        world->frame();
        EXPECT_EQ(gm().level->name, c.played);
        EXPECT_TRUE(gm().level->activeSelf());
        EXPECT_EQ(gm().levelinfo->RewardTime, 30.f);
        EXPECT_EQ(gm().levelinfo->screws.size(), 2u);
        // For broken 2 this reads "Level file fault: level_02.json: level 2: not valid JSON".
        const std::string fault = "Level file fault: level_0" + std::to_string(c.broken) +
                                  ".json: level " + std::to_string(c.broken) + ": not valid JSON";
        EXPECT_TRUE(world->log().contains(fault, engine::LogLevel::Error));
        EXPECT_FALSE(world->log().contains("Exception in Game_Manager"));
        world->log().clear();
    }
}

TEST_F(LevelStart, MissingAnalyticsIsLoggedAndPlayGoesOn) {
    startLevels();
    EXPECT_TRUE(world->log().contains("Analytics Error", engine::LogLevel::Error));
    EXPECT_EQ(shownNumber(), "1");
    tap("s1");
    EXPECT_EQ(gm().Screw.getOrNull(), &object("s1"));
}

} // namespace
