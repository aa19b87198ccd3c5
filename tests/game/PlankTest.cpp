/*
 * Lets planks fall under real physics and checks what their contacts cause: a break counted once
 * at the floor, or a key picked up and carried to the lock. The levels are laid out so that each
 * plank meets just one kind of target, and the tests wait for an effect with runUntil and then
 * measure the delays from it. Objects that are destroyed on the way are held by Ref, which turns
 * false when they go, where a plain reference would dangle.
 */
#include "tests/content/support/BoardFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ShapeRenderer.h"
#include "game/Bolt.h"
#include "game/WoodenBoard.h"

namespace {

// Planks with no screw fall at the start: "drop" (plain box or concave) onto the floor,
// "shelf" onto two seated screws, "carrier" onto the key pick-up.
std::string dropLevel(const char* collider) {
    // The shelf spans x from 1 to 4.5 and so lands on both pegs, at 1.5 and 4. The drop spans -4
    // to -2 and passes clear of it to the floor.
    return std::string(R"({"format": 1,
      "levelinfo": {"WoondenPieces": 1, "RewardTime": 60},
      "holes": [{"id": "pinL", "position": [1.5, -3]}, {"id": "pinR", "position": [4, -3]}],
      "screws": [{"id": "pegL", "hole": "pinL"}, {"id": "pegR", "hole": "pinR"}],
      "planks": [
        {"id": "drop", "outline": {"size": [2, 0.8]}, "position": [-3, 0], "collider": ")") +
           collider + R"("},
        {"id": "shelf", "outline": {"size": [3.5, 0.8]}, "position": [2.75, -1.5]}]})";
}

// The carrier has no screw and falls straight down onto the key four units below it. The locked
// holes and the lock lie to the right, out of its way.
const char* kKeyLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 60},
  "holes": [{"id": "l1", "position": [2, 0], "locked": true},
            {"id": "l2", "position": [2, -2], "locked": true},
            {"id": "other", "position": [0, 4]}],
  "screws": [],
  "planks": [{"id": "carrier", "outline": {"size": [2, 0.8]}, "position": [-2, 0]}],
  "key": {"position": [-2, -4], "size": [1.2, 0.6]},
  "lock": {"position": [3, 5]}
})";

class Planks : public boardtest::BoardFixture {
protected:
    // Counts whole lines equal to the word, since a plain search of the log could not tell one
    // break from two.
    int brokeLines() {
        int n = 0;
        for (auto& line : world->log().lines())
            n += line.text == "Broke";
        return n;
    }
};

TEST_F(Planks, BreakingCountsOnceAtTheContactAndTheRemovalFollows2sLater) {
    // Both collider kinds must report the floor contact in the same way.
    for (const char* collider : {"plain", "concave"}) {
        SCOPED_TRACE(collider);
        start(levelsFrom({dropLevel(collider)}));
        engine::Ref<engine::GameObject> drop(object("drop"));
        auto clip = std::make_shared<engine::AudioClip>();
        // The clip is shorter than the 0.5 s wait below, so a sound still playing after it could
        // only come from a second start.
        clip->samples.assign(4410, 0); // 0.1 s
        drop->get<engine::AudioSource>()->clip = clip;
        world->log().clear();

        ASSERT_TRUE(runUntil([&] { return broken() == 1; }));
        EXPECT_TRUE(drop) << "counted at the contact, before it goes";
        EXPECT_EQ(brokeLines(), 1);
        EXPECT_TRUE(drop->get<engine::AudioSource>()->isPlaying());
        // With the collider off the plank can neither touch the floor again nor rest on it while
        // it waits for its removal.
        EXPECT_FALSE(drop->get<engine::Collider>()->enabled());
        double broke = world->time().time;

        run(0.5); // the sound is over; a second floor contact neither counts nor plays
        // Physics can no longer produce this contact, so the test hands it to the plank directly.
        engine::Collision again{object("Floor"), *object("Floor").get<engine::Collider>(), {}};
        drop->get<WoodenBoard>()->OnCollisionEnter(again);
        EXPECT_EQ(broken(), 1);
        EXPECT_FALSE(drop->get<engine::AudioSource>()->isPlaying());

        ASSERT_TRUE(runUntil([&] { return !drop; }));
        // The 2 s run from the first contact, and the extra contact at 0.5 s must not restart
        // them.
        EXPECT_NEAR(world->time().time - broke, 2.0, 0.05);
        EXPECT_EQ(broken(), 1);
        EXPECT_EQ(brokeLines(), 1);
    }
}

TEST_F(Planks, ABrokenPlankFallsThroughTheFloor) {
    start(levelsFrom({dropLevel("plain")}));
    ASSERT_TRUE(runUntil([&] { return broken() == 1; }));
    // Must stay below the 2 s after which the plank is destroyed, or there would be no object left
    // to measure.
    run(1.5);
    EXPECT_LT(object("drop").transform().position().y, -11.f - 1.f);
}

TEST_F(Planks, APlankAtRestOffTheFloorIsNeverCounted) {
    start(levelsFrom({dropLevel("plain")}));
    // Six seconds leave time for the drop to break and the shelf to settle on its pegs at y -3.
    // The shelf then has to be above that height and absent from the count.
    run(6);
    EXPECT_EQ(broken(), 1); // only "drop"
    EXPECT_GT(object("shelf").transform().position().y, -3.f);
}

TEST_F(Planks, TheKeyUnlocksTheLockedHolesOnDeliveryNotWhileFlying) {
    start(levelsFrom({kKeyLevel}));
    Bolt& l1 = component<Bolt>("l1");
    Bolt& l2 = component<Bolt>("l2");
    Bolt& other = component<Bolt>("other");
    // Shows that delivery opens only the holes listed for the lock and not every locked hole on
    // the board.
    other.isLock = true; // locked, but not one of the level's Lockbolt holes
    engine::Ref<engine::GameObject> pickUp(object("Key"));
    engine::Ref<engine::GameObject> lock(object("___LOCK___"));
    engine::Ref<engine::GameObject> key(object("KeyModel"));

    ASSERT_TRUE(runUntil([&] { return !pickUp->activeSelf(); }));
    EXPECT_FALSE(pickUp->get<engine::BoxCollider>()->enabled());
    // The model has left the pick-up, so switching the pick-up off does not hide the flying key.
    EXPECT_EQ(key->transform().parent(), nullptr);
    run(1.0);
    EXPECT_TRUE(l1.isLock && l2.isLock) << "still flying";
    // Together with the second before it, this puts the delivery between 1.0 and 1.4 s after the
    // pick-up.
    ASSERT_TRUE(runUntil([&] { return !l1.isLock; }, 0.4));
    EXPECT_FALSE(l2.isLock);
    EXPECT_TRUE(other.isLock);
    EXPECT_NE(lock->get<engine::Rigidbody>(), nullptr);
    // The key is gone one step after the unlocking, while the lock, now with a rigidbody, stays
    // for about one second more: present after 0.9 s, gone after 1.1 s.
    step();
    EXPECT_FALSE(key);
    run(0.9);
    EXPECT_TRUE(lock);
    run(0.2);
    EXPECT_FALSE(lock);
}

TEST_F(Planks, ALockedHoleWearsAPadlockUntilItsLockOpensThenLooksLikeAFreeHole) {
    start(levelsFrom({kKeyLevel}));
    auto colour = [&](const char* name) {
        return object(name).get<engine::ShapeRenderer>()->color;
    };
    auto padlock = [&](const char* name) -> engine::GameObject* {
        for (auto* child : object(name).transform().children())
            if (child->gameObject().name == "Padlock")
                return &child->gameObject();
        return nullptr;
    };
    // The hole that was never locked supplies the colour to compare with, so the test holds no
    // colour value of its own.
    const engine::Color free = colour("other");
    EXPECT_EQ(padlock("other"), nullptr);
    for (const char* name : {"l1", "l2"}) {
        EXPECT_NE(colour(name), free) << name;
        ASSERT_NE(padlock(name), nullptr) << name;
        EXPECT_TRUE(padlock(name)->activeSelf()) << name;
    }
    ASSERT_TRUE(runUntil([&] { return !component<Bolt>("l1").isLock; }));
    // One more frame lets the look of the holes catch up with the lock flag.
    step();
    for (const char* name : {"l1", "l2"}) {
        EXPECT_EQ(colour(name), free) << name;
        // The padlock is switched off, not destroyed, so it can still be fetched here.
        EXPECT_FALSE(padlock(name)->activeSelf()) << name;
    }
}

TEST_F(Planks, WithoutKeyModelOrLockTheKeyStepEndsAtThePickUp) {
    struct Case {
        const char* name;
        const char* remove;
        bool modelDetached;
    };
    for (const Case& c :
         {Case{"no key model", "KeyModel", false}, Case{"no lock", "___LOCK___", true}}) {
        SCOPED_TRACE(c.name);
        start(levelsFrom({kKeyLevel}));
        object(c.remove).setActive(false);
        engine::Transform* model = &object("Key").transform().child(0);
        // In this case the test detaches the model itself; in the other one the pick-up does so
        // before it finds that there is no lock.
        if (!c.modelDetached)
            model->setParent(nullptr); // the pick-up has no child left
        engine::Vec3 modelAt = model->position();
        engine::Ref<engine::GameObject> pickUp(object("Key"));

        ASSERT_TRUE(runUntil([&] { return !pickUp->activeSelf(); }));
        // Well past the 1.4 s a normal delivery may take, so holes still locked now will stay
        // locked.
        run(3);
        EXPECT_TRUE(component<Bolt>("l1").isLock);
        EXPECT_TRUE(component<Bolt>("l2").isLock);
        EXPECT_EQ(model->parent() == nullptr, true);
        EXPECT_NEAR((model->position() - modelAt).length(), 0, 1e-4) << "the key does not fly";
    }
}

} // namespace
