/*
 * Drives a world through HeadlessDriver scripts and checks what reached the game. A script is
 * parsed whole before its first command runs, then its commands step a manual clock at 60 frames a
 * second. Small components record touches, focus changes and times, and cases compare those
 * records, the frame count, the exit status and the text in the out and err streams. The later
 * cases build their own worlds, with a UI or a quitting game, where the shared fixture does not
 * fit.
 */
#include "engine/app/HeadlessDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchCaster.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;

namespace {

/// Records every touch phase it sees and the focus changes, and stores the tap count.
struct TouchRecorder final : Component {
    using Component::Component;
    // Entries carry the frame number, as in "began 100,200 @2", so comparing the list checks order
    // and timing as well as position.
    std::vector<std::string> seen;
    void Update() override {
        auto& input = *world().subsystem<Input>();
        for (const auto& t : input.touches()) {
            if (t.phase == TouchPhase::Began) {
                seen.push_back("began " + std::to_string(int(t.position.x)) + "," +
                               std::to_string(int(t.position.y)) + " @" +
                               std::to_string(time().frameCount));
                // Kept in the store, so the count can be checked apart from the recorded entries.
                Store::of(world()).setInt("Taps", Store::of(world()).getInt("Taps") + 1);
            } else if (t.phase == TouchPhase::Ended) {
                seen.push_back("ended @" + std::to_string(time().frameCount));
            }
        }
    }
    void OnApplicationFocus(bool focus) override { seen.push_back(focus ? "gained" : "lost"); }
};

/// Loads "Second" after a second of game time and notes when a routine woke.
struct SceneHopper final : Component {
    // The name must be registered before Start() invokes it.
    explicit SceneHopper(GameObject& g) : Component(g) {
        registerInvoke("Hop", [this] { world().loadScene("Second"); });
    }
    void Start() override {
        invoke("Hop", 1);
        startCoroutine(wake());
    }
    Routine wake() {
        co_await WaitForSeconds{0.5};
        // Stores the game time of waking, which print-settings then shows as "WokeAt".
        Store::of(world()).setFloat("WokeAt", float(time().time));
    }
};

/// An image of 200 x 100 reference pixels at `at` under the object named `parent`.
GameObject& widgetOn(World& w, const char* parent, const char* name, Vec2 at) {
    auto& g = w.createObject(name, w.find(parent));
    g.transform().setPosition({at.x, at.y, 0});
    g.add<Image>().size = {200, 100};
    return g;
}

/// A stand-in for a board's ray: touches on the left half of the screen reach `left`.
struct HalfCaster final : Component, TouchCaster {
    using Component::Component;
    Ref<GameObject> left;
    GameObject* touchTarget(Vec2 screen) override { return boardTarget(screen); }
    GameObject* boardTarget(Vec2 screen) override {
        // 540 is half the 1080 pixel width. A touch on the right half hits nothing.
        return screen.x < 540 ? left.getOrNull() : nullptr;
    }
    bool acceptsTouches() const override { return true; }
};

// Starts a test with "First" loaded and no frame run yet. The driver is built from the world and
// both streams, so it has to be declared after them.
class DriverTest : public ::testing::Test {
protected:
    DriverTest() {
        world.log().setEcho(false);
        world.addSubsystem(Store::openMemory(world.log()));
        world.addSubsystem(std::make_unique<Input>());
        // The camera looks at the origin from z = -10, which puts "Target" in the middle of the
        // screen, at 540, 960.
        world.registerScene("First", [this](World& w) {
            auto& cam = w.createObject("Main Camera");
            cam.tag = "MainCamera";
            cam.transform().setPosition({0, 0, -10});
            cam.add<Camera>();
            auto& target = w.createObject("Target");
            target.transform().setPosition({0, 0, 0});
            w.createObject("Hidden").setActive(false);
            // Points into "First", so it must not be used once the hopper has moved on to
            // "Second", after a second of game time.
            recorder = &w.createObject("Recorder").add<TouchRecorder>();
            w.createObject("Hopper").add<SceneHopper>();
        });
        world.registerScene("Second", [](World& w) { w.createObject("Other"); });
        world.loadSceneNow("First");
    }
    int run(const std::string& script) { return driver.run(script); }

    World world{std::make_unique<ManualClock>()};
    std::ostringstream out, err;
    HeadlessDriver driver{world, 60, out, err};
    TouchRecorder* recorder = nullptr;
};

} // namespace

TEST_F(DriverTest, TapsBeginAtThePointAndEndOnTheNextFrame) {
    // 1920.5 is just below the last row; 1920 itself is accepted in the script further down. The
    // two good lines before it must not run either.
    ASSERT_EQ(run("tap 100 200\nwait 0.1\ntap 1080 1920.5\n"), HeadlessDriver::kBadScript);
    EXPECT_TRUE(recorder->seen.empty()) << "nothing runs from a bad script";

    ASSERT_EQ(run("# two taps\n\ntap 100 200\n   wait 0.1   \ntap 1080 1920\n"), 0) << err.str();
    // Frame 1 is the opening frame. The first tap takes frames 2 and 3, the 0.1 s wait six more, 4
    // to 9, and the second tap 10 and 11.
    std::vector<std::string> expected = {"began 100,200 @2", "ended @3", "began 1080,1920 @10",
                                         "ended @11"};
    EXPECT_EQ(recorder->seen, expected);
    EXPECT_EQ(Store::of(world).getInt("Taps"), 2);
}

TEST_F(DriverTest, WaitsStepTheManualClockFrameByFrame) {
    ASSERT_EQ(run("wait 0.25"), 0);
    // 0.25 s at 60 frames a second is 15 frames, after the opening frame at time 0.
    EXPECT_EQ(world.time().frameCount, 1 + 15);
    EXPECT_NEAR(world.time().unscaledTime, 0.25, 1e-9);
    // Waits that do not fall on frame boundaries add up rather than each rounding.
    ASSERT_EQ(run("wait 0.01\nwait 0.01\nwait 0.01\nwait 0"), 0);
    // Three waits of 0.01 s make 0.03 s, or 1.8 frames, of which one whole frame is run. Rounding
    // each 0.6 by itself would give three frames or none. The opening frame is not run again for a
    // second script.
    EXPECT_EQ(world.time().frameCount, 1 + 16);
    ASSERT_EQ(run("wait 0.5\nprint-settings"), 0);
    // The routine wakes at exactly 0.5 s. The run ends before the hop at 1 s, so the scene is
    // still "First".
    EXPECT_EQ(out.str(), "WokeAt=0.5\n");
}

TEST_F(DriverTest, AStopRequestEndsTheRunWithinAFrame) {
    // Asked often enough to stop at frame 10 exactly, although the wait alone would take over five
    // million frames. A stop counts as success, hence the status 0.
    driver.stopRequested = [this] { return world.time().frameCount >= 10; };
    ASSERT_EQ(run("wait 86400\nprint-settings\n"), 0) << err.str();
    EXPECT_EQ(world.time().frameCount, 10);
    EXPECT_EQ(out.str(), "") << "no command runs after the stop";
}

TEST_F(DriverTest, ExpectSceneFollowsSceneLoads) {
    // The hop is due at 1 s, so 1.1 s leaves a few frames for the load.
    EXPECT_EQ(run("expect-scene First\nwait 1.1\nexpect-scene Second"), 0) << err.str();
    EXPECT_EQ(run("\n\nexpect-scene First"), HeadlessDriver::kFailed);
    EXPECT_EQ(err.str(), "script line 3: expect-scene: the current scene is \"Second\", not "
                         "\"First\"\n");
}

TEST_F(DriverTest, PrintSettingsIsSortedKeyValueLines) {
    auto& store = Store::of(world);
    store.setString("b", "two words");
    store.setInt("a", 3);
    store.setFloat("B", 0.25f);
    // set-int replaces the 3 stored above with -7. The line after quit would fail if it were
    // reached.
    ASSERT_EQ(run("set-int a -7\nset-int LevelNumber 225\nprint-settings\nquit\n"
                  "expect-scene Nowhere\n"),
              0);
    // Sorted by character code: capitals come before small letters, so "B" and "LevelNumber"
    // precede "a".
    EXPECT_EQ(out.str(), "B=0.25\nLevelNumber=225\na=-7\nb=two words\n");
}

TEST_F(DriverTest, BadScriptsStopWithTheLineNumber) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The expected texts are beginnings, not whole messages. Notable inputs are "1s", a number
    // with trailing text; "nan", which common number parsers accept; "WAIT", since commands are
    // case-sensitive; and 3000000000, which does not fit an int.
    const Case cases[] = {
        {"wait 1\njump 3", "script line 2: unknown command \"jump\""},
        {"wait", "script line 1: wait needs a number"},
        {"wait -1", "script line 1: wait needs a number"},
        {"wait 1s", "script line 1: wait needs a number"},
        {"wait nan", "script line 1: wait needs a number"},
        {"# c\ntap 5", "script line 2: tap needs two numbers"},
        {"tap 1 2 3", "script line 1: tap needs two numbers"},
        {"tap -1 5", "script line 1: tap point lies outside"},
        {"focus sideways", "script line 1: focus needs"},
        {"quit now", "script line 1: quit takes no argument"},
        {"back home", "script line 1: back takes no argument"},
        {"print-settings all", "script line 1: print-settings takes no argument"},
        {"expect-scene   ", "script line 1: expect-scene needs a scene name"},
        {"tap-object", "script line 1: tap-object needs an object name"},
        {"expect-tappable", "script line 1: expect-tappable needs an object name"},
        {"expect-inactive ", "script line 1: expect-inactive needs an object name"},
        {"WAIT 1", "script line 1: unknown command \"WAIT\""},
        {"set-int LevelNumber", "script line 1: set-int needs a key and a whole number"},
        {"set-int LevelNumber 2.5", "script line 1: set-int needs a key and a whole number"},
        {"set-int coin 3000000000", "script line 1: set-int needs a key and a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The stream keeps earlier messages, and the check looks at its beginning.
        err.str("");
        EXPECT_EQ(run(c.script), HeadlessDriver::kBadScript);
        EXPECT_TRUE(err.str().starts_with(c.error)) << err.str();
    }
    // Holds even for "wait 1\njump 3", whose first line is good: the whole script is checked
    // before a frame is run.
    EXPECT_EQ(world.time().frameCount, 0) << "a bad script runs no frame";
}

// A script could otherwise set the terminal's title, forge a line of its own or send one
// line of megabytes.
TEST_F(DriverTest, ScriptTextInAnErrorIsEscapedAndCut) {
    struct Case {
        std::string script;
        int status;
        std::string error;
    };
    // The first script is well formed and fails only when the object is looked up; the second
    // fails while parsing. Both paths must escape: the single byte 0x1b comes out as the four
    // characters \x1b.
    const Case cases[] = {
        {"tap-object \x1b]0;title\x07Pin\r[error] forged", HeadlessDriver::kFailed,
         "script line 1: tap-object: no active object named "
         "\"\\x1b]0;title\\x07Pin\\r[error] forged\"\n"},
        {"\x1b[2Jfly", HeadlessDriver::kBadScript,
         "script line 1: unknown command \"\\x1b[2Jfly\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        err.str("");
        EXPECT_EQ(run(c.script), c.status);
        EXPECT_EQ(err.str(), c.error);
    }
    err.str("");
    // A name of 10 MiB is valid syntax, so this fails when the command runs, and the message would
    // repeat the name in full if it were not cut.
    EXPECT_EQ(run("expect-scene " + std::string(10u << 20, 'x')), HeadlessDriver::kFailed);
    const std::string line = err.str();
    // The limit is the log's own line limit plus a small allowance.
    EXPECT_LT(line.size(), Log::kMaxLineBytes + 64);
    EXPECT_NE(line.find("more bytes left out]\n"), std::string::npos) << line.substr(0, 80);
}

TEST_F(DriverTest, TapObjectTapsWhereTheCameraSeesIt) {
    ASSERT_EQ(run("tap-object Target"), 0) << err.str();
    // One tap gives two entries, its beginning and its end.
    ASSERT_EQ(recorder->seen.size(), 2u);
    EXPECT_EQ(recorder->seen[0], "began 540,960 @2");

    struct Case {
        const char* script;
        const char* error;
    };
    // An inactive object is reported just like one that does not exist.
    for (const Case& c : {Case{"tap-object Nobody", "no active object named \"Nobody\""},
                          Case{"tap-object Hidden", "no active object named \"Hidden\""}}) {
        err.str("");
        EXPECT_EQ(run(c.script), HeadlessDriver::kFailed);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
    // Without an active camera a world position cannot be turned into a screen point, so the
    // command fails instead of tapping somewhere.
    world.find("Main Camera")->setActive(false);
    err.str("");
    EXPECT_EQ(run("tap-object Target"), HeadlessDriver::kFailed);
    EXPECT_NE(err.str().find("no active camera"), std::string::npos) << err.str();
}

TEST_F(DriverTest, FocusClickAndScreenshotGoThroughTheirHooks) {
    std::vector<std::string> calls;
    // The hook's result says whether the click was taken. `why` is filled even on success here,
    // and must matter only on failure.
    driver.click = [&](std::string_view name, std::string& why) {
        calls.push_back("click " + std::string(name));
        why = "covered";
        return name == "Play Button";
    };
    driver.screenshot = [&](const std::string& file) {
        calls.push_back("shot " + file);
        return true;
    };
    // Names and paths with spaces reach the hooks whole: the argument is the rest of the line.
    ASSERT_EQ(run("focus lost\nfocus gained\nclick Play Button\nscreenshot out dir/a.png"), 0)
        << err.str();
    EXPECT_EQ(calls, (std::vector<std::string>{"click Play Button", "shot out dir/a.png"}));
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"lost", "gained"}));

    EXPECT_EQ(run("click Missing"), HeadlessDriver::kFailed);
    EXPECT_NE(err.str().find("click: \"Missing\" takes no tap now: covered"), std::string::npos)
        << err.str();
    // A hook that returns false fails the script.
    driver.screenshot = [](const std::string&) { return false; };
    EXPECT_EQ(run("screenshot x.png"), HeadlessDriver::kFailed);
    // An unset hook is reported as a failure, not called.
    driver.click = nullptr;
    EXPECT_EQ(run("click Play Button"), HeadlessDriver::kFailed);
    EXPECT_NE(err.str().find("no UI system"), std::string::npos);
}

TEST_F(DriverTest, ExpectActiveLooksAtTheFirstObjectOfTheName) {
    auto& parent = world.createObject("Parent");
    world.createObject("Child", &parent); // active itself, not in the hierarchy
    // Switches off the parent only. "Child" keeps its own active flag, so this tells the object's
    // flag from its state in the hierarchy.
    parent.setActive(false);
    struct Case {
        const char* script;
        const char* error; // null: the script passes
    };
    // In the first script a failing line would end the run, so status 0 means that its three
    // checks passed. The "Child" error shows the path, which tells objects of the same name apart.
    const Case cases[] = {
        {"expect-active Target\nexpect-inactive Hidden\nexpect-inactive Child", nullptr},
        {"expect-active Child", "expect-active: \"Parent/Child\" is not active in the hierarchy"},
        {"expect-inactive Target", "expect-inactive: \"Target\" is active in the hierarchy"},
        {"expect-active Nobody", "expect-active: no object named \"Nobody\""},
        {"expect-inactive Nobody", "expect-inactive: no object named \"Nobody\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        err.str("");
        EXPECT_EQ(run(c.script), c.error ? HeadlessDriver::kFailed : HeadlessDriver::kOk);
        if (c.error)
            EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
}

TEST_F(DriverTest, PrintLogShowsLevelsAndLines) {
    world.log().warning("careful");
    world.log().error("broken");
    ASSERT_EQ(run("print-log"), 0);
    // Searched for rather than compared whole, so other log lines may come before or after this
    // pair.
    EXPECT_NE(out.str().find("[warning] careful\n[error] broken\n"), std::string::npos)
        << out.str();
}

/// Leaves the game on the back key, as a main menu does.
struct QuitOnBackKey final : Component {
    using Component::Component;
    // Depends on backPressed() being seen during the frame that the back command runs.
    void Update() override {
        if (world().subsystem<Input>()->backPressed())
            world().quit();
    }
};

TEST(DriverQuit, BackReachesTheGameAndTheGamesQuitEndsTheRun) {
    World world{std::make_unique<ManualClock>()};
    world.log().setEcho(false);
    world.addSubsystem(std::make_unique<Input>());
    world.registerScene("Menu", [](World& w) { w.createObject("Menu").add<QuitOnBackKey>(); });
    world.loadSceneNow("Menu");
    std::ostringstream out, err;
    HeadlessDriver driver(world, 60, out, err);
    // "Nowhere" is not a scene here, so status 0 also shows that the script ended at the quit.
    ASSERT_EQ(driver.run("wait 0.5\nback\nwait 5\nexpect-scene Nowhere"), 0) << err.str();
    EXPECT_TRUE(world.quitRequested());
    // One opening frame, 30 for the 0.5 s wait and one for the back key; the 5 s wait adds none.
    EXPECT_EQ(world.time().frameCount, 1 + 30 + 1) << "no frame runs after the quit";
}

TEST(DriverClock, RefusesAWorldOnTheRealClock) {
    // A default World runs on real time, which the driver cannot step, so the constructor must
    // throw.
    World real;
    std::ostringstream o, e;
    EXPECT_THROW(HeadlessDriver(real, 60, o, e), std::invalid_argument);
}

TEST(DriverUi, ClickAndTapObjectReachButtonsThroughTheUi) {
    World world{std::make_unique<ManualClock>()};
    world.log().setEcho(false);
    world.addSubsystem(std::make_unique<Input>());
    world.addSubsystem(std::make_unique<UiSystem>(world));
    int clicks = 0;
    Button* button = nullptr;
    world.registerScene("Menu", [&](World& w) {
        // The button needs a canvas above it to be part of the UI.
        auto& canvas = w.createObject("Canvas");
        canvas.add<Canvas>();
        auto& play = w.createObject("Play Button", &canvas);
        play.transform().setPosition({300, 400, 0});
        button = &play.add<Button>();
        button->size = {200, 100};
        // With the pivot at the far corner, a 200 x 100 button at 300, 400 reaches from 100, 300
        // to 300, 400 and has its centre at 200, 350. A tap aimed at the object's position would
        // land on its very corner.
        button->pivot = {1, 1}; // the position is the far corner: only the centre is inside
        button->addListener([&] { ++clicks; });
    });
    world.loadSceneNow("Menu");
    std::ostringstream out, err;
    HeadlessDriver driver(world, 60, out, err);

    // A click is the UI's own path; a tap presses a button once it has been up a moment.
    ASSERT_EQ(driver.run("click Play Button\nwait 0.4\ntap-object Play Button\ntap 5 5"), 0)
        << err.str();
    // One from click and one from tap-object; the tap at 5, 5 misses the button.
    EXPECT_EQ(clicks, 2);
    // A button that is not interactable must make the script fail and must not call its listener.
    button->interactable = false;
    EXPECT_EQ(driver.run("click Play Button"), HeadlessDriver::kFailed);
    EXPECT_EQ(clicks, 2);
}

// The object NAME is tappable when the touch tap-object would make goes to it: its own UI
// control (a button once it has been up for its guard), else what the scene's touch caster
// hits; a failure names what took the touch.
TEST(DriverUi, ExpectTappableNamesWhatTakesTheTouch) {
    World world{std::make_unique<ManualClock>()};
    world.log().setEcho(false);
    world.addSubsystem(std::make_unique<Input>());
    world.addSubsystem(std::make_unique<UiSystem>(world));
    // The left half of the screen belongs to the board's caster, which answers "Screw"; "Far" is
    // on the right half, where it answers nothing. "Overlay" shares the position of "Covered" but
    // is larger and on a canvas with a higher sorting order, so it takes that button's touches.
    world.registerScene("Level", [&](World& w) {
        auto& cam = w.createObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().setPosition({0, 0, -10});
        cam.add<Camera>();
        auto& screw = w.createObject("Screw"); // seen left of the middle
        screw.transform().setPosition({-1, 0, 0});
        w.createObject("Far").transform().setPosition({1, 0, 0});
        auto& hidden = w.createObject("Hidden Screw");
        hidden.transform().setPosition({-1, -3, 0});
        w.createObject("Board").add<HalfCaster>().left = screw;

        auto widget = [&](GameObject& parent, const char* name, Vec2 at, Vec2 size) -> auto& {
            auto& g = w.createObject(name, &parent);
            g.transform().setPosition({at.x, at.y, 0});
            g.add<Image>().size = size;
            return g;
        };
        auto& canvas = w.createObject("Canvas");
        canvas.add<Canvas>();
        auto& play = widget(canvas, "Play", {300, 400}, {200, 100});
        play.add<Button>();
        widget(play, "Label", {300, 400}, {100, 50});
        widget(canvas, "Covered", {800, 400}, {200, 100}).add<Button>();
        auto& top = w.createObject("Top");
        top.add<Canvas>().sortingOrder = 10;
        widget(top, "Overlay", {800, 400}, {400, 400});
        widget(top, "Banner", {}, {1080, 100});
    });
    world.loadSceneNow("Level");
    // The banner lies over the hidden screw's screen point.
    Vec3 p = Camera::main(world)->worldToScreenPoint({-1, -3, 0});
    // Done after the load because the projection needs the scene's camera. The banner is as wide
    // as the screen, so its height is what has to match.
    world.find("Banner")->transform().setPosition({540, p.y, 0});
    std::ostringstream out, err;
    HeadlessDriver driver(world, 60, out, err);

    // A button that shows where nothing else was to tap takes a tap at once; one that takes
    // the place of another takes none until it has been up a moment.
    ASSERT_EQ(driver.run("expect-tappable Play\nexpect-tappable Screw"), 0) << err.str();
    // "Replay" appears where "Play" was and "Play" goes away, which is the case the guard exists
    // for: a second tap meant for the old button must not press the new one.
    widgetOn(world, "Canvas", "Replay", {300, 400}).add<Button>();
    world.find("Play")->setActive(false);
    // 0.1 s has passed and the message reports 0.30 s to go, so the guard lasts 0.4 s.
    EXPECT_EQ(driver.run("wait 0.1\nexpect-tappable Replay"), HeadlessDriver::kFailed);
    EXPECT_NE(err.str().find("\"Replay\" has only just shown where something else was to tap: "
                             "it takes a touch in 0.30 s"),
              std::string::npos)
        << err.str();
    // click obeys the same guard and gives the same reason.
    EXPECT_EQ(driver.run("click Replay"), HeadlessDriver::kFailed);
    EXPECT_NE(err.str().find("click: \"Replay\" takes no tap now: it has only just shown"),
              std::string::npos)
        << err.str();
    err.str("");
    // Another 0.3 s completes the 0.4 s, and both commands now succeed.
    ASSERT_EQ(driver.run("wait 0.3\nexpect-tappable Replay\nclick Replay"), 0) << err.str();
    EXPECT_EQ(driver.run("click Covered"), HeadlessDriver::kFailed);
    EXPECT_NE(err.str().find("a tap at its centre goes to \"Overlay\""), std::string::npos)
        << err.str();
    // Puts "Play" back for the cases below, where "Label" must lead to it. "Play" is inactive at
    // this point, hence findAny().
    world.find("Replay")->setActive(false);
    world.findAny("Play")->setActive(true);
    struct Case {
        const char* name;
        const char* takenBy;
    };
    // "Label" sits on the button and is not one itself, so it is not the target even though it is
    // what the touch meets. "Hidden Screw" is on the caster's half, but the UI takes a touch
    // before the scene does. "Far" has neither a widget over it nor an answer from the caster.
    const Case cases[] = {
        {"Label", "is taken by \"Canvas/Play\""}, // the press goes to its button
        {"Covered", "is taken by \"Top/Overlay\""},
        {"Hidden Screw", "is taken by \"Top/Banner\""},
        {"Far", "is taken by nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        err.str("");
        // These fail without a tap being made: the command only asks where a touch would go.
        EXPECT_EQ(driver.run(std::string("expect-tappable ") + c.name), HeadlessDriver::kFailed);
        EXPECT_NE(err.str().find(c.takenBy), std::string::npos) << err.str();
    }
    err.str("");
    // A missing object gets its own message, distinct from one whose touch is taken.
    EXPECT_EQ(driver.run("expect-tappable Nobody"), HeadlessDriver::kFailed);
    EXPECT_NE(err.str().find("no active object named \"Nobody\""), std::string::npos);
}
