/*
 * Checks how frame time drives coroutines, named invokes, tweens and frame hooks by stepping a
 * world and comparing frame numbers, counters and positions. A test gives Host a closure, which
 * Start calls when the world first runs the component, and that closure usually starts the work
 * under test. The run and step helpers then advance the clock, by 60 frames a second unless told
 * otherwise, and the routines write what happened into the test's locals through references. Those
 * locals must therefore live as long as a routine can still resume. The very first advance also
 * includes an opening frame that runs Start, so its work begins one frame before the counted ones.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

/// A component that runs whatever routine or invoke table the test gives it.
struct Host final : Component {
    using Component::Component;
    // Must be set before the first frame that runs this component, because Start reads it there;
    // left empty, Start does nothing.
    std::function<void(Host&)> onStart;
    std::vector<std::string> calls;
    void Start() override {
        if (onStart)
            onStart(*this);
    }
    void addInvoke(std::string name, std::function<void()> fn) {
        registerInvoke(std::move(name), std::move(fn));
    }
};

/// Sets a flag when destroyed, so a test sees a routine's frame being freed.
struct Sentinel {
    // Written from the destructor, so the flag must outlive the routine frame that holds the
    // Sentinel.
    bool* freed;
    ~Sentinel() { *freed = true; }
};

class TimeTest : public enginetest::TestWorld {
protected:
    // The world owns the component. The reference goes stale once the object has been destroyed
    // and the next unsuspended frame has removed it.
    Host& host(std::string name = "host") { return world->createObject(name).add<Host>(); }
    int64_t frame() const { return world->time().frameCount; }
};

// Notes the frame on which the wait ended. The clock comes in by reference so that frameCount is
// read on waking; a copy would still hold the starting frame.
Routine waitThen(double seconds, bool realtime, std::vector<int64_t>& woke, const Time& t) {
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    woke.push_back(t.frameCount);
}

// Counts resumes, not the start: the increment sits behind the co_await, so the frame that starts
// the routine adds nothing. It has no end of its own and has to be stopped or lose its owner.
Routine countFrames(int& resumed) {
    for (;;) {
        co_await NextFrame{};
        ++resumed;
    }
}

// Wakes when the awaited routine is over, and being stopped counts as over, as
// StoppedRoutinesNeverResume expects.
Routine awaitRoutine(RoutineHandle other, bool& woke) {
    co_await other;
    woke = true;
}

// The Sentinel lives in the coroutine frame across the wait, so it reports the frame being freed
// even if the wait never finishes. A true `after` would mean that the routine was resumed instead.
Routine holdSentinel(bool& freed, bool& after) {
    Sentinel s{&freed};
    co_await WaitForSeconds{1};
    after = true;
}

// Waits a frame before throwing, so the exception comes out of a later resume and not out of the
// routine's start.
Routine throwNextFrame() {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
}

/// Degrees of a rotation about z, read from where it takes the x axis.
float zAngle(Quat q) {
    // Turning (1, 0, 0) by an angle a about z gives (cos a, sin a, 0), and atan2 gets a back in
    // the range -180 to 180. A turn of 350 degrees thus reads as -10.
    Vec3 v = q.rotate({1, 0, 0});
    return std::atan2(v.y, v.x) * kRad2Deg;
}

} // namespace

TEST_F(TimeTest, WaitsWakeOnTheFrameTheirTimeIsReached) {
    struct Case {
        double seconds;
        int fps;
        bool realtime;
    };
    // Accumulated 1/60 steps land a hair short of 0.25 s; the wait must not slip a frame.
    for (Case c : {Case{0.25, 60, false}, Case{0.25, 60, true}, Case{0.1, 60, false},
                   Case{1.0, 60, false}, Case{1.0, 30, true}, Case{0.02, 50, false}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.fps) + " fps" +
                     (c.realtime ? " real" : " game"));
        std::vector<int64_t> woke;
        int64_t started = -1;
        auto& h = host();
        h.onStart = [&](Host& self) {
            started = frame();
            self.startCoroutine(waitThen(c.seconds, c.realtime, woke, world->time()));
        };
        // The spare half second lets a late wake still be recorded, so it shows up as a wrong
        // frame number and not as an empty list.
        run(c.seconds + 0.5, c.fps);
        ASSERT_EQ(woke.size(), 1u);
        // For example 0.25 s at 60 fps must take 15 frames and 0.02 s at 50 fps just one. Rounding
        // keeps a product that lands slightly under a whole number from losing a frame.
        EXPECT_EQ(woke[0] - started, std::lround(c.seconds * c.fps));
        // The cases share one world, so each host is removed, by the step that follows, before the
        // next case adds its own. Frame numbers run on, which is why the check uses a difference.
        world->destroy(h.gameObject());
        step(1.0 / c.fps);
    }
}

TEST_F(TimeTest, TimeScaleZeroHoldsGameTimeOnly) {
    std::vector<int64_t> gameWoke, realWoke;
    auto& h = host();
    h.addInvoke("Later", [&] { h.calls.push_back("Later"); });
    auto& mover = world->createObject("mover");
    auto& spinner = world->createObject("spinner");
    h.onStart = [&](Host& self) {
        // Set inside Start, before the waits and tweens are created, so that no game time passes
        // for them.
        world->time().timeScale = 0;
        self.startCoroutine(waitThen(1, false, gameWoke, world->time()));
        self.startCoroutine(waitThen(1, true, realWoke, world->time()));
        self.invoke("Later", 0.5f);
        tween::moveX(mover, 10, 1);
        tween::moveX(spinner, 10, 1).setIgnoreTimeScale();
    };
    run(3);
    EXPECT_TRUE(gameWoke.empty());
    EXPECT_EQ(realWoke.size(), 1u);
    EXPECT_TRUE(h.calls.empty());
    EXPECT_EQ(mover.transform().position().x, 0);
    EXPECT_EQ(spinner.transform().position().x, 10);
    // Holds for the opening frame too: not one fixed step may have run.
    EXPECT_EQ(world->time().fixedStepCount, 0);

    world->time().timeScale = 1;
    // The one-second wait and tween still need their full 60 frames, since the three real seconds
    // gave them nothing; 1.05 s is 63 frames.
    run(1.05);
    EXPECT_EQ(gameWoke.size(), 1u);
    EXPECT_EQ(h.calls, std::vector<std::string>{"Later"});
    EXPECT_NEAR(mover.transform().position().x, 10, 1e-4);
}

/// Counts its frame hooks.
struct Ticker final : Component {
    using Component::Component;
    int updates = 0, fixedUpdates = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
};

/// A subsystem that counts its frames and can suspend the world from its beginFrame, as a
/// full-screen view opening does.
struct Cover final : Subsystem {
    explicit Cover(World& w) : world(w) {}
    World& world;
    bool coverNext = false;
    int frames = 0;
    std::vector<bool> told;
    void beginFrame() override {
        ++frames;
        // The flag is cleared as it is read. beginFrame keeps running under suspension, so a flag
        // left set would suspend the world again after the test resumes it.
        if (std::exchange(coverNext, false))
            world.setSuspended(true);
    }
    void suspendChanged(bool s) override { told.push_back(s); }
};

// Suspension is stricter than a time scale of zero: real-time waits and tweens that ignore the
// scale hold as well, while unscaled time and subsystem frames go on.
TEST_F(TimeTest, ASuspendedWorldHoldsGameTimeAndEveryHookWhileSubsystemsRun) {
    auto& cover = world->addSubsystem(std::make_unique<Cover>(*world));
    world->registerScene("Other", [](World& w) { w.createObject("other"); });
    std::vector<int64_t> gameWoke, realWoke;
    auto& h = host();
    auto& ticker = world->createObject("ticker").add<Ticker>();
    h.addInvoke("Later", [&] { h.calls.push_back("Later"); });
    auto& mover = world->createObject("mover");
    auto& spinner = world->createObject("spinner");
    h.onStart = [&](Host& self) {
        self.startCoroutine(waitThen(1, false, gameWoke, world->time()));
        self.startCoroutine(waitThen(1, true, realWoke, world->time()));
        self.invoke("Later", 0.5f);
        tween::moveX(mover, 10, 1);
        tween::moveX(spinner, 10, 1).setIgnoreTimeScale();
    };
    step();
    cover.coverNext = true;
    const double gameAt = world->time().time;
    const double realAt = world->time().unscaledTime;
    const int updates = ticker.updates, fixed = ticker.fixedUpdates;
    step();
    ASSERT_TRUE(world->suspended());
    EXPECT_EQ(world->time().time, gameAt) << "the frame the cover opened in adds no game time";

    // Destroyed while the world is suspended, so the removal has to wait: the object can still be
    // found until the first frame after resuming.
    auto& doomed = world->createObject("doomed");
    world->destroy(doomed);
    run(3);
    EXPECT_EQ(world->time().time, gameAt);
    // The extra 1/60 is the step in which the cover opened; real time counts that frame although
    // game time does not.
    EXPECT_NEAR(world->time().unscaledTime, realAt + 3 + 1.0 / 60, 1e-9);
    // run(3) gives 180 frames; the other three are the two step calls and the opening frame.
    EXPECT_EQ(cover.frames, 2 + 1 + 180) << "subsystems run every frame";
    EXPECT_EQ(ticker.updates, updates);
    EXPECT_EQ(ticker.fixedUpdates, fixed);
    EXPECT_TRUE(gameWoke.empty());
    EXPECT_TRUE(realWoke.empty());
    EXPECT_TRUE(h.calls.empty());
    // Both tweens started together and ran equally long before the cover. Had the spinner ignored
    // the suspension, it would be three seconds ahead.
    EXPECT_EQ(mover.transform().position().x, spinner.transform().position().x)
        << "time-scale-free tweens hold too";
    EXPECT_NE(world->find("doomed"), nullptr);

    // Resumed, everything goes on where it was.
    world->setSuspended(false);
    EXPECT_EQ(cover.told, (std::vector<bool>{true, false}));
    step();
    EXPECT_EQ(realWoke.size(), 1u) << "its real second has long passed";
    EXPECT_EQ(world->find("doomed"), nullptr);
    EXPECT_GT(ticker.updates, updates);
    // Game time since the invoke is at most 29 frames: one before the cover, one on resuming and
    // 27 here. That is 0.483 s, just short of the 0.5 s delay, which the next run passes.
    run(0.45);
    EXPECT_TRUE(h.calls.empty());
    run(0.1);
    EXPECT_EQ(h.calls, std::vector<std::string>{"Later"});
    run(0.5);
    EXPECT_EQ(gameWoke.size(), 1u);
    EXPECT_NEAR(mover.transform().position().x, 10, 1e-4);

    // A scene load asked for under the cover happens once it is gone.
    const std::string scene = world->activeScene().name();
    world->setSuspended(true);
    world->loadScene("Other");
    run(1);
    EXPECT_EQ(world->activeScene().name(), scene);
    world->setSuspended(false);
    step();
    EXPECT_EQ(world->activeScene().name(), "Other");
}

TEST_F(TimeTest, StoppedRoutinesNeverResume) {
    int resumed = 0;
    auto& h = host();
    RoutineHandle a, b, c;
    bool waiterWoke = false;
    h.onStart = [&](Host& self) {
        a = self.startCoroutine(countFrames(resumed));
        b = self.startCoroutine(countFrames(resumed));
        c = self.startCoroutine(countFrames(resumed));
        // Has to come after `a` is assigned, because the handle is passed by value.
        self.startCoroutine(awaitRoutine(a, waiterWoke));
    };
    run(0.1); // the first frame starts them, then six frames resume each of the three
    EXPECT_EQ(resumed, 18);
    a.stop();
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    run(0.1);
    // Two counters are left, with six resumes each.
    EXPECT_EQ(resumed, 18 + 12);
    // Stopping a routine must release whoever awaits it, or the waiter would hang for good.
    EXPECT_TRUE(waiterWoke);
    h.stopAllCoroutines();
    EXPECT_FALSE(b.running());
    EXPECT_FALSE(c.running());
    run(0.1);
    EXPECT_EQ(resumed, 30);
    RoutineHandle empty;
    empty.stop(); // harmless
    EXPECT_FALSE(empty.running());
}

TEST_F(TimeTest, DestroyingTheOwnerEndsItsRoutinesMidWait) {
    bool freed = false, after = false;
    auto& h = host();
    h.onStart = [&](Host& self) { self.startCoroutine(holdSentinel(freed, after)); };
    run(0.5);
    EXPECT_FALSE(freed);
    world->destroy(h.gameObject());
    step();
    EXPECT_TRUE(freed);
    // Goes past the moment the one-second wait would have ended, to show that nothing resumes the
    // freed routine.
    run(1);
    EXPECT_FALSE(after);
    EXPECT_EQ(world->scheduler().count(), 0u);
}

TEST_F(TimeTest, ExceptionInARoutineIsLoggedAndTheFrameGoesOn) {
    int otherSteps = 0;
    auto& bad = host("bad");
    bad.onStart = [&](Host& self) { self.startCoroutine(throwNextFrame()); };
    host("good").onStart = [&](Host& self) { self.startCoroutine(countFrames(otherSteps)); };
    run(0.1);
    EXPECT_TRUE(world->log().contains("Exception in Host.routine on \"bad\": routine broke",
                                      LogLevel::Error));
    // The throw falls in the first of these six resumes, and the other routine misses none of
    // them.
    EXPECT_EQ(otherSteps, 6);
    // Only the counter is left; the routine that threw has been dropped.
    EXPECT_EQ(world->scheduler().count(), 1u);
}

TEST_F(TimeTest, InvokeCallsByNameAfterItsDelay) {
    auto& h = host();
    std::vector<int64_t> at;
    h.addInvoke("LoadScene", [&] { at.push_back(frame()); });
    h.addInvoke("Throws", [] { throw std::runtime_error("invoke broke"); });
    int64_t started = 0;
    h.onStart = [&](Host& self) {
        started = frame();
        self.invoke("LoadScene", 3);
        self.invoke("Missing", 0.1f);
        self.invoke("Throws", 0.1f);
    };
    run(3.5);
    // Three seconds at 60 fps are 180 frames. The missing name and the throwing call, both due
    // much earlier, must not upset this one.
    EXPECT_EQ(at, std::vector<int64_t>{started + 180});
    EXPECT_TRUE(world->log().contains("has no method \"Missing\"", LogLevel::Error));
    EXPECT_TRUE(world->log().contains("invoke broke", LogLevel::Error));

    at.clear();
    h.invoke("LoadScene", 1);
    h.cancelInvoke();
    auto& doomed = host("doomed");
    bool doomedCalled = false;
    doomed.addInvoke("Go", [&] { doomedCalled = true; });
    // This invoke is pending when its owner is destroyed, whereas the one on `h` is cancelled by
    // hand. Both were due after one second, within the run that follows.
    doomed.invoke("Go", 1);
    world->destroy(doomed.gameObject());
    run(2);
    EXPECT_TRUE(at.empty());
    EXPECT_FALSE(doomedCalled);
}

TEST_F(TimeTest, TweensReachTheirEndValues) {
    auto& g = world->createObject("g");
    g.transform().setPosition({1, 2, 3});
    g.transform().setLocalEulerAngles({0, 0, 350});
    float value = 2;
    std::string typed;
    tween::move(g, {4, 5, 6}, 0.5f);
    tween::scale(g, 3.f, 0.5f);
    tween::localRotate(g, {0, 0, 10}, 0.5f);
    tween::floatTo(
        *world, g.anchor(), [&] { return value; }, [&](float v) { value = v; }, -1, 0.5f);
    tween::typeText(
        *world, g.anchor(), [&](const std::string& t) { typed = t; }, "<b>Hi</b> \xc3\xa9!", 0.5f);
    run(0.25);
    // Out-quad covers three quarters at half time; the rotation goes the short way, 350 to
    // 365 degrees, not back through 180.
    EXPECT_NEAR(value, 2 - 3 * 0.75f, 1e-3);
    EXPECT_NEAR(zAngle(g.transform().localRotation()), 5, 0.5);
    EXPECT_TRUE(typed.starts_with("<b>H")) << typed;
    // The whole text is 13 bytes, the accented letter taking two, so a shorter string means that
    // typing is still under way.
    EXPECT_LT(typed.size(), 13u) << typed;
    run(0.3);
    Vec3 p = g.transform().position();
    EXPECT_NEAR(p.x, 4, 1e-5);
    EXPECT_NEAR(p.y, 5, 1e-5);
    EXPECT_NEAR(p.z, 6, 1e-5);
    EXPECT_NEAR(g.transform().localScale().y, 3, 1e-5);
    EXPECT_NEAR(zAngle(g.transform().localRotation()), 10, 1e-3);
    // Compared exactly: the last update must deliver the end value itself, not an eased value
    // close to it.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(typed, "<b>Hi</b> \xc3\xa9!");
    EXPECT_EQ(world->tweens().count(), 0u);
}

TEST_F(TimeTest, AxisTweensRunSideBySideAndShakeReturnsToRest) {
    auto& g = world->createObject("g");
    g.transform().setLocalScale({2, 2, 2});
    tween::moveX(g, 5, 0.5f);
    // Runs on the same object as moveX, so neither tween may cancel the other or write back the
    // other's axis.
    tween::moveY(g, -5, 1);
    tween::shakeScale(g, 0.5f, 0.5f);
    run(0.25);
    EXPECT_NE(g.transform().localScale(), (Vec3{2, 2, 2}));
    run(0.3);
    EXPECT_NEAR(g.transform().position().x, 5, 1e-5);
    // Exact again: any leftover of the shake would build up over repeated shakes.
    EXPECT_EQ(g.transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_LT(g.transform().position().y, 0);
    run(0.5);
    EXPECT_NEAR(g.transform().position().y, -5, 1e-5);
}

TEST_F(TimeTest, TweenDelayAndCallbacksFireOnceInOrder) {
    auto& g = world->createObject("g");
    std::vector<std::string> ev;
    tween::moveX(g, 1, 0.5f)
        .setDelay(0.5f)
        .onStart([&] { ev.push_back("start@" + std::to_string(frame())); })
        .onComplete([&] { ev.push_back("complete@" + std::to_string(frame())); });
    run(0.45);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(g.transform().position().x, 0);
    run(1);
    // Created before the first frame; 30 frames of delay, then 30 of motion.
    EXPECT_EQ(ev, (std::vector<std::string>{"start@31", "complete@61"}));
}

TEST_F(TimeTest, TweenOfADestroyedTargetEndsQuietly) {
    auto& g = world->createObject("g");
    bool called = false;
    tween::moveX(g, 1, 1).onComplete([&] { called = true; });
    tween::floatTo(
        *world, g.anchor(), [] { return 0.f; }, [&](float) { called = true; }, 1, 1)
        .setDelay(0.5f)
        .onStart([&] { called = true; });
    // At 0.2 s the first tween is moving and the second is still in its delay, so the destruction
    // meets both states.
    run(0.2);
    world->destroy(g);
    // The delayed tween would have ended at 1.5 s; this run reaches 1.7 s.
    run(1.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(world->tweens().count(), 0u);
    EXPECT_FALSE(world->log().contains("Exception"));
}

namespace {

Routine stopOwnerThenWait(Host& owner, int& after) {
    co_await NextFrame{};
    // Stops the very routine that is making the call. Its frame must stay valid until the next
    // co_await, since execution returns into it, and must not be resumed after that.
    owner.stopAllCoroutines();
    co_await NextFrame{};
    ++after;
}

} // namespace

TEST_F(TimeTest, ARoutineStoppingItsOwnersRoutinesEndsThemAllItselfIncluded) {
    int others = 0, after = 0;
    auto& h = host();
    h.onStart = [&](Host& self) {
        self.startCoroutine(stopOwnerThenWait(self, after));
        for (int i = 0; i < 3; ++i)
            self.startCoroutine(countFrames(others));
        // Belongs to another object, so stopping the first host's routines must leave its counter
        // alone.
        auto& bystander = host("bystander");
        bystander.startCoroutine(countFrames(others));
    };
    run(0.1);
    EXPECT_EQ(after, 0);
    // The owner's three counters end before their first resume (the stopper runs first);
    // the bystander's goes on, once in each of the six frames after the first.
    EXPECT_EQ(others, 6);
    EXPECT_EQ(world->scheduler().count(), 1u);
}
