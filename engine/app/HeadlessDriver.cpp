/*
 * Plays a parsed script against a world: run takes the commands in order and hands each to
 * execute, and the first status other than kOk ends the run. Commands that act on the game step
 * frames through stepFrame, the one place where the clock moves. Expectations, prints, screenshots
 * and focus changes step no frame, so they work on the world as the last command left it. Failures
 * go through fail and report to the error stream, printed results to the output stream.
 */
#include "engine/app/HeadlessDriver.h"

#include "engine/app/ScreenPoint.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchCaster.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// Called from the constructor's initialiser list: a world on another clock throws before the
// driver exists, so m_clock can be a plain reference.
ManualClock& manualClockOf(World& world) {
    if (auto* c = dynamic_cast<ManualClock*>(&world.clock()))
        return *c;
    throw std::invalid_argument("the headless driver needs a world on the manual clock");
}

// Climbs from the object to its root and puts each parent's name in front, so C under B under A
// gives "A/B/C".
std::string pathOf(const GameObject& g) {
    std::string path = g.name;
    for (GameObject* p = g.parentObject(); p; p = p->parentObject())
        path = p->name + "/" + path;
    return path;
}

// Rounded for reading only: a touch tested at (539.6, 960.2) is reported as "(540, 960)".
std::string pointText(Vec2 p) {
    return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")";
}

} // namespace

// A rate of zero or below becomes 60, which keeps the division in stepFrame valid. The default
// hooks hold the world by reference, so it has to outlive the driver.
HeadlessDriver::HeadlessDriver(World& world, int fps, std::ostream& out, std::ostream& err)
    : m_world(world), m_clock(manualClockOf(world)), m_fps(fps > 0 ? fps : 60), m_out(out),
      m_err(err) {
    click = [&world](std::string_view name, std::string& why) {
        auto* ui = world.subsystem<UiSystem>();
        // Set before the call, so the reason already stands when ui is null and tapClick is
        // skipped.
        why = "the world has no UI system";
        return ui && ui->tapClick(name, why);
    };
    screenshot = [&world](const std::string& file) {
        auto* r = world.subsystem<RenderSystem>();
        return r && r->screenshot(file);
    };
}

void HeadlessDriver::stepFrame() {
    if (beforeFrame)
        beforeFrame();
    // The clock moves before the world runs, so the frame sees its own 1/fps seconds as elapsed.
    m_clock.advance(1.0 / m_fps);
    m_world.frame();
}

int HeadlessDriver::runFile(const std::filesystem::path& file) {
    BoundedRead read = readBoundedFile(file, kMaxScriptBytes);
    if (!read) {
        report("cannot read the script " + file.string() + ": it " + read.problem);
        return kBadScript;
    }
    // run gets a view into read.bytes, which stays alive here until the run returns.
    return run(read.bytes);
}

int HeadlessDriver::run(std::string_view script) {
    ParsedScript parsed = parseScript(script);
    if (parsed.error) {
        report("script line " + std::to_string(parsed.error->line) + ": " + parsed.error->message);
        return kBadScript;
    }
    // The first frame of a world has no elapsed time; it wakes and starts what is loaded.
    if (m_world.time().frameCount == 0)
        m_world.frame();
    for (const auto& c : parsed.commands) {
        // The game's own quit (the back key at a menu) ends the run as the app would end.
        if (c.kind == ScriptCommand::Kind::Quit || ending())
            break;
        if (int status = execute(c); status != kOk)
            return status;
    }
    m_out.flush();
    return kOk;
}

bool HeadlessDriver::ending() const {
    return m_world.quitRequested() || (stopRequested && stopRequested());
}

int HeadlessDriver::fail(const ScriptCommand& c, const std::string& message) {
    // What the script has printed so far is flushed first, so it comes before the error when both
    // streams end up in one place.
    m_out.flush();
    report("script line " + std::to_string(c.line) + ": " + message);
    return kFailed;
}

void HeadlessDriver::report(const std::string& line) {
    // Names in a message come from the script: escaped and cut as any log line is.
    m_err << Log::clean(line) << "\n";
}

void HeadlessDriver::waitSeconds(double seconds) {
    // Frames are counted against the total asked for, so waits that do not fall on frame
    // boundaries add up instead of each rounding on its own.
    m_waited += seconds;
    // At 60 fps two waits of 0.025 s give targets of 1 and then 3 frames (1.5 and 3.0 rounded
    // down), so the second wait runs two. The 1e-6 keeps a product that lands just under a whole
    // number from losing a frame.
    const auto target = static_cast<long long>(std::floor(m_waited * m_fps + 1e-6));
    // Frames stepped by taps and clicks are not counted here, so they do not shorten a later wait.
    for (; m_waitFrames < target && !ending(); ++m_waitFrames)
        stepFrame();
}

void HeadlessDriver::tapAt(Vec2 screen) {
    auto* input = m_world.subsystem<Input>();
    if (!input) {
        m_world.log().error("tap: no input system is registered");
        return;
    }
    // The touch begins in one frame and ends in the next.
    input->injectTap(screen);
    stepFrame();
    stepFrame();
}

GameObject* HeadlessDriver::touchTaker(Vec2 screen) const {
    if (auto* ui = m_world.subsystem<UiSystem>())
        if (Widget* hit = ui->widgetAt(screen)) {
            // A label on a button passes its press on: the button is what takes the touch.
            Widget* press = UiSystem::pressHandlerFor(hit);
            // Without a press handler the widget that was hit takes the touch itself, and so hides
            // what lies under it.
            return &(press ? press : hit)->gameObject();
        }
    // The loop returns in its first pass: the first caster found gives the answer, even a null
    // one. Without a caster the body never runs.
    for (auto* caster : m_world.findObjectsOfType<TouchCaster>())
        return caster->touchTarget(screen);
    return nullptr;
}

// Aims at the same point as tap-object, but injects no touch: it asks who would take one and
// compares that with the named object.
int HeadlessDriver::expectTappable(const ScriptCommand& c) {
    GameObject* g = m_world.find(c.text);
    if (!g)
        return fail(c, "expect-tappable: no active object named \"" + c.text + "\"");
    std::string why;
    auto point = screenPointOf(m_world, *g, why);
    if (!point)
        return fail(c, "expect-tappable: " + why);
    GameObject* taker = touchTaker(*point);
    auto* ui = m_world.subsystem<UiSystem>();
    // The guard is asked about only when the object itself takes the touch and is a button. A
    // covered button goes on to the message below that names what covers it.
    if (auto* b = taker == g ? g->get<Button>() : nullptr; b && ui && ui->guardHolds(*b, *point)) {
        char left[32];
        std::snprintf(left, sizeof left, "%.2f", b->guardLeft());
        return fail(c, "expect-tappable: \"" + c.text +
                           "\" has only just shown where something else was to tap: it takes a "
                           "touch in " +
                           left + " s");
    }
    if (taker == g)
        return kOk;
    return fail(c, "expect-tappable: the touch at " + pointText(*point) + " on \"" + c.text +
                       "\" is taken by " + (taker ? "\"" + pathOf(*taker) + "\"" : "nothing"));
}

int HeadlessDriver::expectActive(const ScriptCommand& c, bool active) {
    const char* command = active ? "expect-active" : "expect-inactive";
    // Looked up with findAny, not find, because the object asked about may be inactive. A name
    // without an object fails both commands, so expect-inactive does not pass on a misspelt name.
    GameObject* g = m_world.findAny(c.text);
    if (!g)
        return fail(c, std::string(command) + ": no object named \"" + c.text + "\"");
    if (g->activeInHierarchy() == active)
        return kOk;
    return fail(c, std::string(command) + ": \"" + pathOf(*g) + "\" is " +
                       (active ? "not active" : "active") + " in the hierarchy");
}

int HeadlessDriver::execute(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
    case Kind::Wait:
        waitSeconds(c.seconds);
        return kOk;
    case Kind::Tap:
        tapAt(c.point);
        return kOk;
    case Kind::TapObject: {
        GameObject* g = m_world.find(c.text);
        if (!g)
            return fail(c, "tap-object: no active object named \"" + c.text + "\"");
        std::string why;
        auto point = screenPointOf(m_world, *g, why);
        if (!point)
            return fail(c, "tap-object: " + why);
        // The tap goes to a screen position, not to the object: whatever lies on top there gets
        // it, and the command still returns kOk.
        tapAt(*point);
        return kOk;
    }
    case Kind::Click:
        // Callers may replace or clear the hooks, and calling an empty std::function throws, so
        // this one and screenshot are tested first.
        if (!click)
            return fail(c, "click: this build has no UI system");
        if (std::string why; !click(c.text, why))
            return fail(c, "click: \"" + c.text + "\" takes no tap now: " + why);
        // One frame lets the game react before the next command looks at it.
        stepFrame();
        return kOk;
    case Kind::Back:
        if (auto* input = m_world.subsystem<Input>()) {
            input->injectBack();
            stepFrame();
            return kOk;
        }
        return fail(c, "back: no input system is registered");
    case Kind::FocusLost:
    case Kind::FocusGained:
        // No frame is stepped here, so the clock stands still until a later command steps one.
        m_world.setFocus(c.kind == Kind::FocusGained);
        return kOk;
    case Kind::Screenshot:
        if (!screenshot)
            return fail(c, "screenshot: this build has no renderer");
        if (!screenshot(c.text))
            return fail(c, "screenshot: could not save " + c.text);
        return kOk;
    case Kind::ExpectScene:
        if (m_world.activeScene().name() != c.text)
            return fail(c, "expect-scene: the current scene is \"" + m_world.activeScene().name() +
                               "\", not \"" + c.text + "\"");
        return kOk;
    case Kind::ExpectTappable:
        return expectTappable(c);
    case Kind::ExpectActive:
    case Kind::ExpectInactive:
        // One function serves both commands; the flag is the state the object should be in.
        return expectActive(c, c.kind == Kind::ExpectActive);
    case Kind::SetInt:
        if (auto* store = m_world.subsystem<Store>()) {
            store->setInt(c.text, c.value);
            return kOk;
        }
        return fail(c, "set-int: no settings store is registered");
    case Kind::PrintSettings:
        if (auto* store = m_world.subsystem<Store>()) {
            for (const auto& [key, value] : store->all())
                m_out << key << "=" << value << "\n";
            return kOk;
        }
        return fail(c, "print-settings: no settings store is registered");
    case Kind::PrintLog:
        for (const auto& line : m_world.log().lines())
            m_out << "[" << levelName(line.level) << "] " << line.text << "\n";
        return kOk;
    // run leaves its loop before passing a Quit on; the case keeps the switch complete.
    case Kind::Quit:
        return kOk;
    }
    return kOk;
}

} // namespace engine
