/*
 * Builds the game's world for a replay and drives it one command at a time, keeping a script that
 * can be run again. Session sends each command to the driver at once but only adds up the waits,
 * writing them as one line before the next command goes into the script. Clicks, taps and polls
 * clear full-screen ads on the way. The world must outlive its Session, which holds a reference to
 * it. The text form at the end carries a result from a child process to its parent, one tagged
 * line per item with the script last.
 */
#include "tools/levelcheck/ReplaySession.h"

#include "content/LevelScene.h"
#include "content/Scenes.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "screens/MainMenu.h"
#include "sdk/ads/AdViews.h"
#include "services/ServiceSetup.h"
#include "tools/devserver/DevServices.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace levelcheck {

// The pid keeps processes apart and the counter keeps calls within one process apart, as in
// "levelcheck-4711-2". An earlier process may have had the same pid, so whatever it left is
// removed first; otherwise a replay could start from an old store.
std::filesystem::path freshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("levelcheck-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

namespace {

// The service double answers on its own thread as fast as the machine lets it; a replay
// waits for every answer before the next frame, so what the game sees of the web (an ad
// filled, the catalogue in) lands on the same frame however loaded the machine is, and a
// replay plays the same every time.
void letRequestsFinish(engine::World& world) {
    auto* http = world.subsystem<engine::HttpClient>();
    if (!http)
        return;
    // Measured in real time, since the game's manual clock stands still between frames. The limit
    // of five seconds keeps a request that never ends from hanging the replay.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (http->inFlight() > 0 && std::chrono::steady_clock::now() < until)
        http->waitForActivity(5);
}

} // namespace

Session::Session(engine::World& world, int fps, std::ostream& out, std::ostream& err,
                 std::ostream* trace)
    : m_world(world), m_driver(world, fps, out, err), m_trace(trace) {
    m_driver.beforeFrame = [&world] { letRequestsFinish(world); };
}

void Session::start() {
    m_driver.run("");
}

void Session::wait(double seconds) {
    m_pending += seconds;
    m_driver.run("wait " + std::to_string(seconds));
    traceNow(false);
}

namespace {

// The close buttons of the full-screen ads: the network's and the in-house ones.
constexpr const char* kAdCloseButtons[] = {sdk::ads::AdViews::kCloseName, "IH_Big Close",
                                           "IH_InHouseAd Close"};
constexpr double kAdPatience = 60; // the longest countdown before an ad may be closed

} // namespace

// Each turn looks again from the start, because another ad may show once one is closed. It is done
// when no close button is found and the world is not suspended. A close button that cannot be
// clicked yet costs one poll before the next try. Waiting goes straight to the driver instead of
// through wait(), so time under an ad is in the script but writes no trace lines.
bool Session::dismissAds() {
    for (double waited = 0; waited < kAdPatience; waited += kPoll) {
        const char* open = nullptr;
        // There is no break: with several ads open, the last name in the list that is found is
        // pressed first.
        for (const char* name : kAdCloseButtons)
            if (m_world.find(name))
                open = name;
        if (!open && !m_world.suspended())
            return true;
        if (open) {
            // The waits so far must stand before the click in the script. The click itself is
            // added only when it worked, so failed tries leave no line.
            flushWait();
            if (m_driver.run(std::string("click ") + open) == engine::HeadlessDriver::kOk) {
                m_script += std::string("click ") + open + "\n";
                continue;
            }
        }
        m_pending += kPoll;
        m_driver.run("wait " + std::to_string(kPoll));
    }
    return false;
}

void Session::click(const std::string& name) {
    dismissAds();
    flushWait();
    m_script += "click " + name + "\n";
    m_driver.run("click " + name);
}

bool Session::tap(const std::string& name) {
    dismissAds();
    // A button that has only just shown where something else was to tap takes no touch yet:
    // a player sees it first.
    engine::GameObject* g = m_world.find(name);
    engine::Ref<engine::Button> b(g ? g->get<engine::Button>() : nullptr);
    auto* ui = m_world.subsystem<engine::UiSystem>();
    // The frames run by wait() can change the button or remove it, so everything is asked again
    // each turn. The floor of kPoll / 4, or 0.0125 s, keeps a turn from waiting for no time at
    // all.
    while (b && ui && ui->guardHolds(*b, b->screenRect().center()))
        wait(std::max(b->guardLeft(), kPoll / 4));
    flushWait();
    // Written before the driver runs it, so a tap that fails still shows as the last line of the
    // script.
    m_script += "tap-object " + name + "\n";
    if (m_trace)
        *m_trace << "tap " << name << "\n";
    bool ok = m_driver.run("tap-object " + name) == engine::HeadlessDriver::kOk;
    traceNow(true);
    return ok;
}

// Not added to the script: callers can probe as often as they like without leaving lines in it.
bool Session::tappable(const std::string& name) {
    return m_driver.run("expect-tappable " + name) == engine::HeadlessDriver::kOk;
}

// The condition is tested before the time limit, so one that comes true on the last poll still
// counts. With `seconds` at 0.1 there are two polls and three tests. Time spent in dismissAds is
// not counted in `waited`.
bool Session::waitUntil(const std::function<bool()>& done, double seconds) {
    for (double waited = 0; !done(); waited += kPoll) {
        if (waited >= seconds)
            return false;
        wait(kPoll);
        dismissAds(); // time under an ad is not the game's
    }
    return true;
}

std::string Session::script() {
    flushWait();
    return m_script;
}

// Joins the polls since the last command into one line: seven waits of 0.05 s become "wait 0.35".
// Whatever adds a command to m_script must call this first, or the wait would land after the
// command.
void Session::flushWait() {
    if (m_pending <= 0)
        return;
    char line[32];
    std::snprintf(line, sizeof line, "wait %.2f\n", m_pending);
    m_script += line;
    m_pending = 0;
}

void Session::traceNow(bool always) {
    const double now = m_world.time().time;
    // The slack of 1e-6 lets five polls of 0.05 s count as a full 0.25 s despite rounding.
    // m_lastTrace starts at -1, so the first call writes even at time 0.
    if (!m_trace || (!always && now < m_lastTrace + 0.25 - 1e-6))
        return;
    m_lastTrace = now;
    char text[96];
    std::snprintf(text, sizeof text, "%7.2f broken %d", now,
                  engine::Store::of(m_world).getInt("DestroiedObject"));
    *m_trace << text;
    for (engine::GameObject* g : m_world.findAllWithTag("WoodenPiece")) {
        engine::Vec3 p = g->transform().position();
        engine::Vec3 e = g->transform().eulerAngles();
        std::snprintf(text, sizeof text, " %s(%.2f,%.2f,%.0f)", g->name.c_str(), double(p.x),
                      double(p.y), double(e.z));
        *m_trace << text;
        // Speeds of a plank still moving, which tell a swing from a creep.
        auto* body = g->get<engine::Rigidbody>();
        if (body && (body->velocity().length() > 0 || body->angularVelocity().length() > 0)) {
            std::snprintf(text, sizeof text, "[v %.3f w %.3f]", double(body->velocity().length()),
                          double(body->angularVelocity().length()));
            *m_trace << text;
        }
    }
    *m_trace << (m_world.findWithTag("Key") ? " key-waiting" : "")
             << (m_world.find("___LOCK___") ? "" : " lock-gone") << "\n";
}

std::unique_ptr<engine::World> buildReplayGame(const ReplayPlan& plan,
                                               const std::filesystem::path& dir) {
    auto world = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>());
    engine::World& w = *world;
    w.log().setEcho(false);
    // A fixed seed, so that the game's random draws are the same in each run of a plan.
    w.random().seed(1);
    auto& config = w.addSubsystem(engine::Config::fromFile(TARVELO_SHIPPED_CONFIG, w.log()));
    devserver::startDevServices(w, config); // every web host on 127.0.0.1
    engine::AppInfo::Facts facts;
    facts.dataDir = dir;
    w.addSubsystem(std::make_unique<engine::AppInfo>(
        std::move(facts), std::make_unique<engine::RecordingUrlOpener>(), w.log()));
    // The store lives in this replay's own folder, so replays running at the same time do not
    // share settings.
    w.addSubsystem(engine::Store::open(dir / engine::Store::kFileName, w.log()));
    w.addSubsystem(std::make_unique<engine::Input>());
    w.addSubsystem(std::make_unique<engine::PhysicsWorld>(w));
    addServiceSubsystems(w, config, dir);
    w.addSubsystem(std::make_unique<engine::UiSystem>(w));
    w.addSubsystem(std::make_unique<engine::AudioSystem>(w));

    content::registerScenes(w);
    // The folder under check, which need not be the shipped one.
    w.registerScene(content::kLevelScene, [levels = plan.levels](engine::World& world) {
        content::buildLevelScene(world, levels);
    });
    engine::Store& store = engine::Store::of(w);
    // These values must be stored before the first scene loads, as its scripts may read them right
    // away. For a first run nothing is written, so the plan's index and coins have no effect here.
    if (plan.returning) {
        // A player back for the level: the menu's first-run set-up has run before.
        store.setInt(MainMenu::kIsOnce, 1);
        store.setInt("audioStatues", 1);
        store.setFloat("Bgmusic_Audio", 1.f);
        store.setInt("Adcounter", 0);
        store.setInt("LevelNumber", int(plan.index));
        store.setInt("coin", plan.coins);
    }
    w.loadSceneNow(content::firstScene());
    return world;
}

// One item takes one line, so faults, messages and names must hold no line break, and a tab
// separates the fields within a line. The script has many lines and no end mark, which is why it
// comes last.
std::string serialize(const ReplayResult& r) {
    std::ostringstream out;
    out << "won " << (r.won ? 1 : 0) << "\nseconds " << r.seconds << "\ntier " << r.tier
        << "\nrest " << r.restSeconds << "\n";
    for (const auto& f : r.faults)
        out << "fault " << f << "\n";
    // The tag itself carries underLiftedHead: "hidden" for true, "view" for false.
    for (const auto& v : r.viewFaults)
        out << (v.underLiftedHead ? "hidden " : "view ") << v.field << "\t" << v.message << "\n";
    if (r.spacing)
        out << "spacing " << r.spacing->cssPixels << "\t" << r.spacing->a << "\t" << r.spacing->b
            << "\t" << r.spacing->style << "\n";
    out << "script\n" << r.script;
    return out.str();
}

// Reads what serialize wrote, by the tag at the start of each line. Lines with an unknown tag are
// skipped, and an item that is absent keeps its default.
ReplayResult deserialize(const std::string& text) {
    ReplayResult r;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("won "))
            r.won = line.substr(4) == "1";
        else if (line.starts_with("seconds "))
            r.seconds = std::stod(line.substr(8));
        else if (line.starts_with("tier "))
            r.tier = std::stoi(line.substr(5));
        else if (line.starts_with("rest "))
            r.restSeconds = std::stod(line.substr(5));
        else if (line.starts_with("fault "))
            r.faults.push_back(line.substr(6));
        else if ((line.starts_with("view ") || line.starts_with("hidden ")) &&
                 line.find('\t') != std::string::npos) {
            // For "view screw 3", a tab and a message, `from` is 5 and `tab` is 12, which gives
            // the field "screw 3" and the rest as the message.
            const size_t from = line.find(' ') + 1, tab = line.find('\t');
            r.viewFaults.push_back(
                {line.substr(from, tab - from), line.substr(tab + 1), line.starts_with("hidden ")});
        } else if (line.starts_with("spacing ")) {
            std::istringstream fields(line.substr(8));
            TargetSpacing t;
            std::string px;
            // All four fields must be there, or the spacing stays unset.
            if (std::getline(fields, px, '\t') && std::getline(fields, t.a, '\t') &&
                std::getline(fields, t.b, '\t') && std::getline(fields, t.style)) {
                t.cssPixels = std::stof(px);
                r.spacing = t;
            }
        } else if (line == "script") {
            // Takes the rest of the text as it is, line breaks included. This empties the stream
            // and so ends the loop, and script lines are never mistaken for tags.
            std::ostringstream rest;
            rest << in.rdbuf();
            r.script = rest.str();
        }
    }
    return r;
}

} // namespace levelcheck
