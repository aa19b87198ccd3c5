/*
 * Checks how a Singleton type finds, creates and gives up its single instance in a world. A case
 * asks its own type for Instance(world) and judges the answer by the pointer, the objects in the
 * world and the wording of the world's log. The messages are pinned along with the behaviour, so
 * rewording one breaks a case here.
 */
#include "tests/engine/support/TestWorld.h"

#include "ads/Singleton.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// One type per case: the quit flag of a type lasts for the rest of the run.
struct Lonely final : Singleton<Lonely> {
    using Singleton::Singleton;
};
struct Placed final : Singleton<Placed> {
    using Singleton::Singleton;
};
struct Twin final : Singleton<Twin> {
    using Singleton::Singleton;
};
struct Mortal final : Singleton<Mortal> {
    using Singleton::Singleton;
};

class SingletonTest : public enginetest::TestWorld {
protected:
    size_t lines() const { return world->log().lines().size(); }
};

} // namespace

TEST_F(SingletonTest, CreatesTildeTypeNameOnceAndKeepsItAcrossScenes) {
    world->registerScene("Other", [](World&) {});
    Lonely* first = Lonely::Instance(*world);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "~Lonely");
    EXPECT_TRUE(world->log().contains("[Singleton] An instance of Lonely is needed in the scene, "
                                      "so '~Lonely (GameObject)' was created with "
                                      "DontDestroyOnLoad."));
    // Counted after the first call, whose creation message is already in the log.
    size_t before = lines();
    EXPECT_EQ(Lonely::Instance(*world), first);
    EXPECT_EQ(lines(), before) << "a second call logs nothing";
    world->loadScene("Other");
    step();
    // The same address after the load shows that the object was carried over, not made again under
    // the same name.
    EXPECT_EQ(Lonely::Instance(*world), first);
    EXPECT_EQ(world->findObjectsOfType<Lonely>().size(), 1u);
}

TEST_F(SingletonTest, UsesTheOneInTheScene) {
    auto& g = world->createObject("Holder");
    auto& placed = g.add<Placed>();
    EXPECT_EQ(Placed::Instance(*world), &placed);
    EXPECT_TRUE(world->log().contains("[Singleton] Using instance already created: Holder"));
}

TEST_F(SingletonTest, TwoInTheSceneLogTheErrorAndAnswerOne) {
    auto& a = world->createObject("A").add<Twin>();
    auto& b = world->createObject("B").add<Twin>();
    Twin* got = Twin::Instance(*world);
    // Either twin will do, so the choice is not tied to creation order.
    EXPECT_TRUE(got == &a || got == &b);
    EXPECT_TRUE(world->log().contains("[Singleton] Something went really wrong  - there should "
                                      "never be more than 1 singleton! Reopenning the scene might "
                                      "fix it.",
                                      LogLevel::Error));
    // With two present the error path must hand back an existing one, not create a third.
    EXPECT_EQ(world->find("~Twin"), nullptr);
}

TEST_F(SingletonTest, AnswersNoneOnceDestroyed) {
    Mortal* m = Mortal::Instance(*world);
    // The frame after destroy() lets the removal take effect before the type is asked again.
    world->destroy(m->gameObject());
    step();
    EXPECT_EQ(Mortal::Instance(*world), nullptr);
    EXPECT_TRUE(world->log().contains("[Singleton] Instance 'Mortal' already destroyed on "
                                      "application quit. Won't create again - returning null.",
                                      LogLevel::Warning));
    EXPECT_EQ(world->find("~Mortal"), nullptr);
}
