// The one-line cards: a mechanic is named on the first level that uses it, the first level past
// the last says that random boards follow, and a card holds the board until a tap closes it.

#include "tests/screens/support/ScreenWorld.h"

#include "content/IntroCards.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_Manager.h"
#include "screens/UI_Manager.h"

#include <string>

namespace {

using content::LevelDesc;
using content::PlankDesc;

// A bar on two screws at depth `depth`, over holes a and b.
PlankDesc bar(std::string id, engine::Vec2 at, int depth = 0) {
    PlankDesc p;
    p.id = std::move(id);
    p.size = {3, 0.8f};
    p.position = at;
    p.depth = depth;
    p.openings = {p.id + "a", p.id + "b"};
    return p;
}

LevelDesc board(std::vector<PlankDesc> planks) {
    LevelDesc l;
    for (const PlankDesc& p : planks)
        for (const std::string& h : p.openings) {
            l.holes.push_back({h, p.position});
            l.screws.push_back({"s" + h, h});
        }
    l.planks = std::move(planks);
    return l;
}

LevelDesc plain() {
    return board({bar("a", {0, 0})});
}

std::vector<std::string> linesWith(const std::vector<std::string>& all, const char* word) {
    std::vector<std::string> out;
    for (const auto& l : all)
        if (l.find(word) != std::string::npos)
            out.push_back(l);
    return out;
}

TEST(IntroLines, EachMechanicIsNamedOnTheFirstLevelThatUsesItAndNowhereElse) {
    std::vector<LevelDesc> run(30, plain());
    LevelDesc locked = plain();
    locked.key = content::KeyDesc{{0, -6}};
    LevelDesc apart = board({bar("a", {-3, 3}), bar("b", {3, -3}, 1)}); // depths, no cover
    LevelDesc layered = board({bar("a", {0, 0}), bar("b", {0.5f, 0.2f}, 1)});
    LevelDesc swinging = plain();
    swinging.screws.pop_back();
    LevelDesc shaped = plain();
    shaped.planks[0].polygonOutline = true;
    shaped.planks[0].polygon = {{-1, -1}, {1, -1}, {0, 1}};
    LevelDesc drillable = plain();
    drillable.fakeHoles = {{"f1", {2, 2}}};
    run[0] = layered; // the first level teaches by its own card
    run[2] = locked;  // and again on 5: named once
    run[4] = locked;
    run[3] = apart; // two depths that never cover each other are no layers
    run[6] = layered;
    run[7] = swinging; // swinging and a shape on one level: both, in a fixed order
    run[7].planks[0].polygonOutline = true;
    run[7].planks[0].polygon = shaped.planks[0].polygon;
    run[9] = drillable; // places for the drill before its button are no mechanic yet
    run[27] = drillable;
    const auto lines = content::introLines(run);
    ASSERT_EQ(lines.size(), run.size());
    std::vector<std::string> expected(run.size());
    const std::vector<std::pair<size_t, const char*>> firsts = {
        {2, "key"}, {6, "layers"}, {7, "swings"}, {7, "shaped"}, {15, "hammer"}, {27, "drill"}};
    for (size_t i = 0; i < run.size(); ++i) {
        std::vector<std::string> want;
        for (const auto& [at, word] : firsts)
            if (at == i)
                want.push_back(word);
        ASSERT_EQ(lines[i].size(), want.size()) << "level " << i + 1;
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_NE(lines[i][k].find(want[k]), std::string::npos) << "level " << i + 1;
    }
}

TEST(IntroLines, TheFirstLevelPastTheLastSaysRandomBoardsFollow) {
    const std::vector<LevelDesc> run(3, plain());
    EXPECT_EQ(content::cardLines(run, 3), std::vector<std::string>{content::kEndOfRunLine});
    EXPECT_TRUE(content::cardLines(run, 4).empty()) << "said once, not on every random level";
    EXPECT_TRUE(content::cardLines(run, -7).empty()) << "a damaged store plays the first level";
    EXPECT_TRUE(content::cardLines({}, 0).empty());
}

const char* kLockLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 100},
  "holes": [{"id": "h1", "position": [-2, 1.5]}, {"id": "h2", "position": [2, 1.5]},
            {"id": "h3", "position": [0, -2], "locked": true}, {"id": "h4", "position": [2, -2]}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
  "planks": [{"id": "p1", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4},
              "openings": ["h1", "h2"], "position": [0, 1.5]}],
  "key": {"position": [0, -5]}, "lock": {"position": [3, 4]}
})";

class IntroCard : public screentest::ScreenWorld {
protected:
    void tapAt(const std::string& name) {
        engine::Vec3 p =
            engine::Camera::main(*world)->worldToScreenPoint(object(name).transform().position());
        world->subsystem<engine::Input>()->injectTap({p.x, p.y});
        step();
        run(0.1);
    }
    std::string cardText() { return object("IntroLine").get<engine::Text>()->text; }
};

TEST_F(IntroCard, HoldsTheBoardUntilATapAnywhereClosesItAndThatTapLiftsNoScrew) {
    useLevels({kLevel, kLockLevel});
    startLevel(1);
    ASSERT_TRUE(shown("IntroCard"));
    EXPECT_FALSE(ui().isResume);
    EXPECT_EQ(linesWith({cardText()}, "key").size(), 1u) << cardText();
    run(2);
    EXPECT_EQ(ui().TimeSlider->value(), 100) << "the timer stands still";
    tapAt("s1"); // over a screw: the card takes it
    EXPECT_FALSE(shown("IntroCardFade"));
    EXPECT_TRUE(ui().isResume);
    EXPECT_EQ(gm().Screw.getOrNull(), nullptr) << "the closing tap reached the board";
    tapAt("s1");
    EXPECT_EQ(gm().Screw.getOrNull(), &object("s1"));
}

TEST_F(IntroCard, ShowsTheEndOfTheRunOnTheFirstRandomLevelOnlyAndATapOnTheCardClosesIt) {
    for (int stored : {0, 1, 3, 2}) { // the card last, to tap it
        useLevels({kLevel, kLevel});
        startLevel(stored);
        EXPECT_EQ(shown("IntroCard"), stored == 2) << "stored " << stored;
        EXPECT_EQ(ui().isResume, stored != 2) << "stored " << stored;
    }
    EXPECT_EQ(cardText(), content::kEndOfRunLine);
    world->subsystem<engine::Input>()->injectTap({540, 960}); // on the card's face
    step();
    run(0.1);
    EXPECT_FALSE(shown("IntroCardFade"));
    EXPECT_TRUE(ui().isResume);
}

} // namespace

// The level scene asks its catalog, which reads only the levels it must: on the shipped run it
// says what the whole run's firsts say, on every level and past the last.
TEST(IntroLines, TheCatalogSaysWhatTheWholeRunSays) {
    content::LevelSet shipped = content::loadLevelDirectory(content::defaultLevelDirectory());
    ASSERT_TRUE(shipped.ok());
    const content::LevelCatalog catalog(shipped.levels);
    for (int stored = -1; stored <= int(shipped.levels.size()) + 1; ++stored)
        EXPECT_EQ(content::cardLines(catalog, stored), content::cardLines(shipped.levels, stored))
            << "stored level " << stored;
}
