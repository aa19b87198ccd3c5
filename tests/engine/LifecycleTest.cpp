/*
 * Checks the order in which the world calls component hooks, and what survives destruction, scene
 * loads and reparenting. Recorder components write each hook into a shared list, which the tests
 * compare after stepping frames. Awake and OnEnable come as soon as an active object gets a
 * component, while Start, Update and destruction wait for a frame. The last tests cover the
 * transform, rotation and random number helpers.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/core/Scene.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Appends "id:hook" to a list shared by all recorders of a test, so the order between objects
// shows as well as the order within one.
struct Recorder final : Component {
    Recorder(GameObject& o, std::vector<std::string>& log, std::string id)
        : Component(o), events(log), id(std::move(id)) {}
    std::vector<std::string>& events;
    std::string id;
    bool throwInUpdate = false;
    void rec(const char* e) { events.push_back(id + ":" + e); }
    void Awake() override { rec("Awake"); }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override { rec("Start"); }
    void Update() override {
        if (throwInUpdate)
            throw std::runtime_error("boom");
        // Repeated updates collapse into one entry, so the expected lists do not depend on how
        // many frames ran. Only the last entry is compared: an Update after any other event is
        // recorded again.
        if (events.empty() || events.back() != id + ":Update")
            rec("Update");
    }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }
    void OnApplicationFocus(bool f) override { rec(f ? "Focus1" : "Focus0"); }
};

class Lifecycle : public enginetest::TestWorld {};

} // namespace

TEST_F(Lifecycle, HookOrderAcrossActivationAndDestroy) {
    struct Case {
        const char* name;
        // Runs on a fresh active object before the first frame.
        std::function<void(World&, GameObject&, std::vector<std::string>&)> act;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"added to active object",
         [](World&, GameObject& g, auto& ev) { g.add<Recorder>(ev, "a"); },
         {"a:Awake", "a:OnEnable", "a:Start", "a:Update"}},
        {"added to inactive object waits for activation",
         [](World&, GameObject& g, auto& ev) {
             g.setActive(false);
             g.add<Recorder>(ev, "a");
             // Marks the moment before activation. Any hook that ran on the inactive object would
             // stand ahead of it.
             ev.push_back("--");
             g.setActive(true);
         },
         {"--", "a:Awake", "a:OnEnable", "a:Start", "a:Update"}},
        {"deactivate then reactivate",
         [](World&, GameObject& g, auto& ev) {
             g.add<Recorder>(ev, "a");
             // Both switches happen before a frame has run, so the component is enabled twice but
             // starts once, after the second OnEnable.
             g.setActive(false);
             g.setActive(true);
         },
         {"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start", "a:Update"}},
        {"parent deactivation reaches child",
         [](World& w, GameObject& g, auto& ev) {
             auto& child = w.createObject("child", &g);
             child.add<Recorder>(ev, "c");
             // Deactivated before its first frame, the child gets neither Start nor Update.
             g.setActive(false);
         },
         {"c:Awake", "c:OnEnable", "c:OnDisable"}},
        {"built objects wake after the build",
         [](World& w, GameObject&, auto& ev) {
             w.build([&] {
                 auto& o = w.createObject("built");
                 o.add<Recorder>(ev, "b");
                 // Recorded inside the build, so its place ahead of b:Awake shows that waking
                 // waits until the build function returns.
                 ev.push_back("built");
             });
         },
         {"built", "b:Awake", "b:OnEnable", "b:Start", "b:Update"}},
        {"destroy runs disable then destroy at end of frame",
         [](World& w, GameObject& g, auto& ev) {
             g.add<Recorder>(ev, "a");
             // Called before the first frame, yet Start and Update still come first: the object
             // lives through that frame and goes at its end.
             w.destroy(g);
         },
         {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:OnDisable", "a:OnDestroy"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's world, so no object from an earlier case is left to add events.
        world = std::make_unique<World>(std::make_unique<ManualClock>());
        world->log().setEcho(false);
        std::vector<std::string> events;
        auto& g = world->createObject("obj");
        c.act(*world, g, events);
        world->frame();
        // A second frame shows that nothing such as Start or OnDestroy happens twice.
        world->frame();
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(Lifecycle, RefReadsEmptyAfterDestroyAndThrowsOnUse) {
    auto& g = world->createObject("x");
    std::vector<std::string> ev;
    Ref<Recorder> r(g.add<Recorder>(ev, "r"));
    Ref<GameObject> rg(g);
    // The delay is 0.5 s: after 0.4 s the references still hold, and after 0.6 s in all they read
    // empty.
    world->destroy(g, 0.5f);
    run(0.4);
    EXPECT_TRUE(r);
    run(0.2);
    EXPECT_FALSE(r);
    EXPECT_FALSE(rg);
    EXPECT_THROW((void)r->id, MissingReferenceException);
    // A reference that was never set throws on use just like one whose object is gone.
    Ref<GameObject> never;
    EXPECT_THROW((void)never->name, MissingReferenceException);
}

TEST_F(Lifecycle, ExceptionInHookIsLoggedAndFrameGoesOn) {
    std::vector<std::string> ev;
    auto& a = world->createObject("bad").add<Recorder>(ev, "a");
    a.throwInUpdate = true;
    world->createObject("good").add<Recorder>(ev, "b");
    step();
    EXPECT_TRUE(
        world->log().contains("Exception in Recorder.Update on \"bad\": boom", LogLevel::Error));
    // The good object must get its Update in the same step in which the other one threw.
    EXPECT_NE(std::find(ev.begin(), ev.end(), "b:Update"), ev.end());
}

TEST_F(Lifecycle, FocusReachesActiveComponentsOnly) {
    std::vector<std::string> ev;
    world->createObject("on").add<Recorder>(ev, "on");
    auto& off = world->createObject("off");
    off.add<Recorder>(ev, "off");
    off.setActive(false);
    // Drops the entries from waking and disabling, so only the focus call is compared.
    ev.clear();
    world->setFocus(false);
    EXPECT_EQ(ev, (std::vector<std::string>{"on:Focus0"}));
}

TEST_F(Lifecycle, ScenesDestroyEverythingButKeptObjects) {
    std::vector<std::string> ev;
    world->registerScene("A", [&](World& w) {
        w.createObject("plain").add<Recorder>(ev, "plain");
        auto& kept = w.createObject("kept");
        kept.add<Recorder>(ev, "kept");
        w.dontDestroyOnLoad(kept);
    });
    world->registerScene("B", [](World& w) { w.createObject("fromB"); });
    world->loadSceneNow("A");
    step();
    ev.clear();
    // Only asks for the load; the switch happens during the next step, unlike loadSceneNow above.
    world->loadScene("B");
    step();
    EXPECT_EQ(world->activeScene().name(), "B");
    // The kept object goes on updating, and those entries would hide the point: only the plain
    // object was disabled and destroyed.
    std::erase_if(ev, [](auto& e) { return e.ends_with(":Update"); });
    EXPECT_EQ(ev, (std::vector<std::string>{"plain:OnDisable", "plain:OnDestroy"}));
    EXPECT_NE(world->find("kept"), nullptr);
    EXPECT_NE(world->find("fromB"), nullptr);
    EXPECT_EQ(world->find("plain"), nullptr);
    // An unknown name is logged as an error at the call itself, with no step in between.
    world->loadScene("nope");
    EXPECT_TRUE(world->log().contains("Scene \"nope\" is not registered", LogLevel::Error));
}

TEST_F(Lifecycle, ANewSceneHasStartedByItsFirstPicture) {
    // A Start that lays the scene out (a camera framing its board) shows in the first
    // frame drawn of it, so no picture of it is drawn that the next frame moves.
    std::vector<std::string> ev;
    struct Picture final : Subsystem {
        explicit Picture(std::vector<std::string>& log) : events(log) {}
        std::vector<std::string>& events;
        std::vector<std::string> drawn;
        // Copies the list at each render, so `drawn` holds just what had happened by the latest
        // picture.
        void render() override { drawn = events; }
    };
    auto& picture = world->addSubsystem(std::make_unique<Picture>(ev));
    world->registerScene("A", [](World& w) { w.createObject("fromA"); });
    world->registerScene("B", [&](World& w) { w.createObject("b").add<Recorder>(ev, "b"); });
    world->loadSceneNow("A");
    step();
    world->loadScene("B");
    step();
    // One step loads the scene, runs Start and draws, all before the first Update, which follows
    // in the next step.
    EXPECT_EQ(picture.drawn, (std::vector<std::string>{"b:Awake", "b:OnEnable", "b:Start"}));
    step();
    EXPECT_EQ(ev.back(), "b:Update");
}

TEST_F(Lifecycle, AChildFollowsItsParentAcrossSceneLoads) {
    std::vector<std::string> ev;
    world->registerScene("A", [&](World& w) {
        auto& kept = w.createObject("kept");
        w.dontDestroyOnLoad(kept);
        // Built in scene A, then hung under the kept object: it must live on with it.
        auto& child = w.createObject("child");
        child.add<Recorder>(ev, "child");
        child.transform().setParent(&kept.transform());
    });
    world->registerScene("B", [](World&) {});
    world->loadSceneNow("A");
    step();
    world->loadScene("B");
    step();
    // One more frame, so that a destruction put off to the end of a frame would have shown by now.
    step();
    ASSERT_NE(world->find("child"), nullptr);
    // Compares addresses: hanging the child under the kept object must have moved it into the
    // persistent scene itself.
    EXPECT_EQ(&world->find("child")->scene(), &world->persistentScene());
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "child:OnDestroy"), 0);
}

TEST_F(Lifecycle, FindSkipsInactiveAndTagSearch) {
    auto& a = world->createObject("same");
    a.tag = "Nut";
    auto& b = world->createObject("same");
    b.tag = "Nut";
    a.setActive(false);
    // The inactive object was created first, so a search that ignored activity could return it.
    EXPECT_EQ(world->find("same"), &b);
    EXPECT_EQ(world->findAllWithTag("Nut").size(), 1u);
}

TEST_F(Lifecycle, ReparentingKeepsOrResetsWorldPosition) {
    auto& p = world->createObject("p");
    p.transform().setPosition({10, 0, 0});
    p.transform().setLocalScale({2, 2, 2});
    auto& c = world->createObject("c");
    c.transform().setPosition({1, 2, 3});
    c.transform().setParent(&p.transform(), true);
    EXPECT_NEAR(c.transform().position().x, 1, 1e-5);
    // Keeping the world position means solving 10 + 2 * x = 1 for the parent's offset and scale,
    // which gives -4.5.
    EXPECT_NEAR(c.transform().localPosition().x, -4.5, 1e-5);
    auto& d = world->createObject("d");
    d.transform().setLocalPosition({1, 0, 0});
    d.transform().setParent(&p.transform(), false);
    // Here the local position is kept, so the child moves in the world to 10 + 2 * 1 = 12.
    EXPECT_NEAR(d.transform().position().x, 12, 1e-5);
    EXPECT_EQ(d.transform().siblingIndex(), 1);
    // Moving d to the front puts it ahead of c, which held index 0.
    d.transform().setSiblingIndex(0);
    EXPECT_EQ(&p.transform().child(0), &d.transform());
}

TEST(MathTest, EulerRoundTrip) {
    for (Vec3 e : {Vec3{-90, 0, 0}, Vec3{-55, 0, 0}, Vec3{30, 45, 60}, Vec3{0, 0, 90},
                   Vec3{-15, 240, -60}}) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.toEuler());
        // Compares a rotated vector and not the angles, since different angles can describe the
        // same rotation. No component is zero, so a turn about any one axis moves it.
        Vec3 v{0.3f, 0.5f, 0.7f};
        Vec3 a = q.rotate(v), b = back.rotate(v);
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
        EXPECT_NEAR(a.z, b.z, 1e-3);
    }
    // Fixes the direction of rotation, a quarter turn about z taking x to y, which the round trip
    // alone could not tell from its reverse.
    EXPECT_NEAR(Quat::euler({0, 0, 90}).rotate({1, 0, 0}).y, 1, 1e-5);
}

TEST(RandomTest, RangesHonourTheirEnds) {
    // A fixed seed, so every run draws the same numbers.
    Random r(1);
    bool sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(60, 100);
        ASSERT_GE(v, 60);
        // The integer range leaves out its upper end, so 99 is the largest value, while the float
        // range may reach its own. With 2000 draws over 40 values, 99 should turn up.
        ASSERT_LT(v, 100);
        float f = r.range(0.f, 1.f);
        ASSERT_GE(f, 0.f);
        ASSERT_LE(f, 1.f);
        sawMax |= v == 99;
    }
    EXPECT_TRUE(sawMax);
    // Equal ends leave no value below the upper one, and the lower end is returned.
    EXPECT_EQ(r.range(5, 5), 5);
}
