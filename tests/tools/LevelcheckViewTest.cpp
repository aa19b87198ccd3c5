// The view check looks through the level screen's own camera and layout: a piece that the
// layout left under a band is named with the banner style it lies under.
#include "tools/levelcheck/ReplaySession.h"
#include "tools/levelcheck/Spacing.h"
#include "tools/levelcheck/ViewCheck.h"

#include "content/LevelScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widget.h"
#include "game/Bolt.h"
#include "game/Game_Manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

class LevelcheckView : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(content::defaultLevelDirectory() / "level_01.json");
        std::ostringstream text;
        text << in.rdbuf();
        plan.levels = {*content::parseLevel(text.str(), "level_01.json", 1).level};
        dir = levelcheck::freshDataDir();
        world = levelcheck::buildReplayGame(plan, dir);
        session = std::make_unique<levelcheck::Session>(*world, 60, out, err, nullptr);
        session->start();
        ASSERT_TRUE(session->waitUntil([&] { return world->find("PlayBTN") != nullptr; }, 10));
        session->tap("PlayBTN");
        ASSERT_TRUE(session->waitUntil(
            [&] {
                return world->activeScene().name() == content::kLevelScene &&
                       Game_Manager::instance.getOrNull();
            },
            10));
        session->wait(0.1);
    }
    void TearDown() override {
        session.reset();
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    levelcheck::ReplayPlan plan;
    std::filesystem::path dir;
    std::ostringstream out, err;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<levelcheck::Session> session;
};

TEST_F(LevelcheckView, TheShippedFirstLevelIsInViewUnderEveryBannerStyle) {
    auto faults = levelcheck::viewFaults(*world, plan.levels[0]);
    EXPECT_TRUE(faults.empty()) << faults.front().field << ": " << faults.front().message;
}

TEST_F(LevelcheckView, APieceMovedAfterTheLayoutIsNamedUnderWhatHidesIt) {
    struct Case {
        const char* piece;
        engine::Vec3 to;
        const char* field;
        const char* under;
    };
    // The layout framed the seated pieces; these moved since, where no player sees them.
    const engine::Camera& camera = *engine::Camera::main(*world);
    const engine::Rect hud = world->find("HudBand")->get<engine::Widget>()->screenRect();
    const engine::Ray ray = camera.screenPointToRay({540, hud.y + hud.h / 2});
    const engine::Vec3 underHud = ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
    for (const Case& c : {Case{"h3", underHud, "holes[2].position", "under the HUD band"},
                          Case{"h3", {0, -30, 0}, "holes[2].position", "off screen"}}) {
        SCOPED_TRACE(c.under);
        world->find(c.piece)->transform().setPosition(c.to);
        auto faults = levelcheck::viewFaults(*world, plan.levels[0]);
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults[0].field, c.field);
        EXPECT_NE(faults[0].message.find(std::string("\"") + c.piece + "\" lies " + c.under +
                                         " with no banner"),
                  std::string::npos)
            << faults[0].message;
    }
}

// With a screw lifted every other target must take its tap where it is seen; a free hole
// moved under a seated screw's head never can, whichever other screw is lifted. The sweep
// leaves the board as it found it.
TEST_F(LevelcheckView, ATargetThatAnotherScrewCoversWithOneLiftedIsNamed) {
    engine::GameObject& s2 = *world->find("s2");
    const engine::Vec3 seat = s2.transform().position();
    world->find("h3")->transform().setPosition(world->find("h1")->transform().position());
    auto faults = levelcheck::viewFaults(*world, plan.levels[0]);
    const std::string want = "with \"s2\" lifted, a tap on \"h3\" reaches \"s1\" with no banner";
    bool named = false;
    for (const auto& f : faults)
        named |= f.field == "holes[2].position" && f.message.find(want) != std::string::npos;
    EXPECT_TRUE(named) << (faults.empty() ? "no fault" : faults.front().message);

    EXPECT_EQ(Game_Manager::instance->Screw.getOrNull(), nullptr);
    EXPECT_EQ(s2.transform().position(), seat);
    EXPECT_EQ(world->find("h2")->get<Bolt>()->TakenState, State::SpaceOccupied);
    EXPECT_EQ(world->find("h2")->layerName(), "Ignore Raycast");
}

} // namespace

// The spacing is measured between the centres the player aims at, in CSS pixels of a phone
// page, under the tightest banner style; it crosses the replay process's boundary whole.
TEST_F(LevelcheckView, TheClosestTargetsAreNamedWithTheirSpacing) {
    auto wide = levelcheck::closestTargets(*world);
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->cssPixels, levelcheck::kMinTargetSpacing) << wide->a << ", " << wide->b;

    // h3 beside s1's hole: the pair is the closest, its spacing a fraction of the least.
    const engine::Vec3 at = world->find("h1")->transform().position();
    world->find("h3")->transform().setPosition(at + engine::Vec3{0.5f, 0, 0});
    auto near = levelcheck::closestTargets(*world);
    ASSERT_TRUE(near);
    EXPECT_EQ(std::set<std::string>({near->a, near->b}), std::set<std::string>({"s1", "h3"}));
    EXPECT_LT(near->cssPixels, levelcheck::kMinTargetSpacing);
    EXPECT_GT(near->cssPixels, 10.f);
    EXPECT_NE(near->style, "no banner") << "a banner leaves the board less room";

    levelcheck::ReplayResult r;
    r.spacing = near;
    const auto back = levelcheck::deserialize(levelcheck::serialize(r)).spacing;
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->cssPixels, near->cssPixels, 1e-3);
    EXPECT_EQ(back->a + back->b + back->style, near->a + near->b + near->style);
}
