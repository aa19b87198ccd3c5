/*
 * Runs the game in a window or, without one, through a scripted headless driver. runMain parses
 * the options, calls init once and then repeats event and iterate until one of them yields an exit
 * status. Throughout, an empty optional means carry on and a value is the status to end with. The
 * data folder is locked before the world is built and released after the world is gone.
 */
#include "app/App.h"

#include "engine/app/AppInfo.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/app/InstanceLock.h"
#include "engine/app/StopSignals.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

namespace app {

App::App(Options options, std::ostream& out, std::ostream& err, SceneSetup scenes)
    : m_options(std::move(options)), m_out(out), m_err(err), m_scenes(std::move(scenes)) {}

// Covers the early return in runMain when init gives a status. After a normal end quit has already
// run, so it must stand being called twice.
App::~App() {
    quit();
}

bool App::displayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Set before the driver is judged, so quit shuts the video subsystem down even when the answer
    // here is false.
    m_sdlStarted = true;
    // The offscreen and dummy drivers start without any display to show a window on.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    return name != "offscreen" && name != "dummy";
}

std::filesystem::path App::dataFolder() const {
    return m_options.dataDir.empty() ? engine::AppInfo::defaultDataDir()
                                     : std::filesystem::absolute(m_options.dataDir);
}

// Only a lock held elsewhere stops the start. When no lock can be made the game goes on, and init
// warns once the world has a log.
std::optional<int> App::lockDataFolder() {
    const std::filesystem::path folder = dataFolder();
    m_lock = std::make_unique<engine::InstanceLock>(folder);
    if (m_lock->state() != engine::InstanceLock::State::Taken)
        return std::nullopt;
    m_err << engine::Log::clean("tarvelo: another copy of the game is using the data folder " +
                                folder.string() + "; not starting")
          << "\n";
    return kFolderInUse;
}

void App::announceDemo() {
    m_demoFolder = dataFolder() / "demo-screenshots";
    std::error_code ec;
    std::filesystem::create_directories(m_demoFolder, ec);
    m_out << "No display found: playing a short demo headless; screenshots go to "
          << m_demoFolder.string() << std::endl;
}

std::optional<int> App::init() {
    if (m_options.help) {
        m_out << usage() << "\n";
        return 0;
    }
    if (auto status = lockDataFolder())
        return status;
    // With the headless option the left side is already false, so SDL video is not started at all.
    m_windowed = !m_options.headless && displayAvailable();
    const bool demo = !m_options.headless;
    if (demo && !m_windowed)
        announceDemo();
    buildWorld();
    // A display was found but the window still failed: the first world is dropped before the
    // second is built, so the two never exist side by side, and the run becomes the demo.
    if (m_windowed && !m_presentation.window) {
        m_err << "tarvelo: the window could not be opened\n";
        m_world.reset();
        m_windowed = false;
        announceDemo();
        buildWorld();
    }
    if (m_lock->state() == engine::InstanceLock::State::Unavailable)
        m_world->log().warning("Data folder: no lock can be made there (" + m_lock->problem() +
                               "); a second copy of the game on it would not be stopped");
    if (auto status = loadFirstScene())
        return status;
    if (m_windowed)
        return std::nullopt;
    m_driver = std::make_unique<engine::HeadlessDriver>(*m_world, m_options.fps, m_out, m_err);
    // Lets the driver notice a stop signal while a script runs; iterate then turns it into the
    // exit status.
    m_driver->stopRequested = [] { return engine::StopSignals::received() != 0; };
    if (demo) {
        m_script = demoScript();
        return std::nullopt;
    }
    return readScript();
}

// Needs the world, since stopStatus logs through it. No script file leaves the script empty, and
// "-" reads standard input, where the stop check matters because input may never come.
std::optional<int> App::readScript() {
    if (m_options.scriptFile.empty())
        return std::nullopt;
    constexpr size_t cap = engine::HeadlessDriver::kMaxScriptBytes;
    const auto stopped = [] { return engine::StopSignals::received() != 0; };
    engine::BoundedRead read = m_options.scriptFile == "-"
                                   ? engine::readBoundedInput(STDIN_FILENO, cap, stopped)
                                   : engine::readBoundedFile(m_options.scriptFile, cap);
    if (read.status == engine::BoundedRead::Status::Stopped)
        return stopStatus();
    if (!read) {
        m_err << engine::Log::clean("tarvelo: cannot read the script " +
                                    m_options.scriptFile.string() + ": it " + read.problem)
              << "\n";
        return engine::HeadlessDriver::kBadScript;
    }
    m_script = std::move(read.bytes);
    return std::nullopt;
}

std::string App::demoScript() const {
    // A look at the first screens: the first scene's own timers move the game on.
    std::string s;
    // Counts only shots really written into the script. With screenshots available the script
    // takes 1 + 3 + 1 + 4 + 1 = 10, demo-1.png to demo-10.png; without them only the waits and
    // taps remain.
    int shot = 0;
    auto screenshot = [&] {
        if (m_presentation.canScreenshot)
            s += "screenshot " +
                 (m_demoFolder / ("demo-" + std::to_string(++shot) + ".png")).string() + "\n";
    };
    s += "wait 1\n";
    screenshot();
    for (int i = 0; i < 3; ++i) {
        s += "wait 3\n";
        screenshot();
    }
    // Then the first level as a new player plays it, by taps where its buttons, screws and
    // holes show (reference pixels of the menu's PLAY, the hint's GOT IT, the first level).
    s += "tap 540 1100\nwait 5\n";
    screenshot();
    for (const char* tap : {"540 1830", "344 798", "540 1336", "736 798"}) {
        s += std::string("tap ") + tap + "\nwait 1.5\n";
        screenshot();
    }
    s += "wait 12\n";
    screenshot();
    return s;
}

// Empty while no stop signal has arrived. The signal is read once, so the logged name and the
// status belong to the same one.
std::optional<int> App::stopStatus() {
    const int signal = engine::StopSignals::received();
    if (!signal)
        return std::nullopt;
    m_world->log().info(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") +
                        " received: quitting");
    return engine::StopSignals::exitStatus(signal);
}

std::optional<int> App::iterate() {
    if (m_driver) {
        // The whole script runs in this one call, so a headless run passes through runMain's loop
        // once. A stop signal's status wins over the driver's.
        const int status = m_driver->run(m_script);
        return stopStatus().value_or(status);
    }
    if (auto status = stopStatus())
        return status;
    // Looked at before the frame, so no further frame runs after a quit event; the check after the
    // frame catches a quit asked for by the game itself.
    if (m_quitRequested)
        return 0;
    m_world->frame();
    if (m_world->quitRequested())
        return 0;
    return std::nullopt;
}

// Quit and app focus changes end here; other events go to the presentation first, and reach the
// game's input only if it does not claim them.
void App::event(const SDL_Event& e) {
    if (!m_world)
        return;
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        m_quitRequested = true;
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        m_world->setFocus(false);
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        m_world->setFocus(true);
        return;
    case SDL_WINDOWEVENT:
        // Compared with the current focus, so a window event that repeats what the world already
        // knows does not call setFocus again. Unlike the cases above it breaks, so the
        // presentation sees it too.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_world->focused())
            m_world->setFocus(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !m_world->focused())
            m_world->setFocus(true);
        break;
    default:
        break;
    }
    if (m_presentation.handleEvent && m_presentation.handleEvent(e))
        return;
    if (auto* input = m_world->subsystem<engine::Input>())
        input->handleEvent(e);
}

// The order matters: the driver was built on a reference to the world and goes first, and the
// window is destroyed only after the world, with the video subsystem last.
void App::quit() {
    m_driver.reset();
    m_world.reset();
    m_lock.reset(); // once the store is closed
    if (m_presentation.ownsWindow)
        SDL_DestroyWindow(m_presentation.window);
    // Forgets the window, so a second quit does not destroy it again.
    m_presentation = {};
    if (m_sdlStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_sdlStarted = false;
}

int runMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        err << "tarvelo: " << parsed.error << "\n" << usage() << "\n";
        return 2;
    }
    // Before SDL starts: a stop signal ends the run as quitting does, headless or not.
    engine::StopSignals::install();
    // Keeps SDL from turning SIGINT and SIGTERM into SDL_QUIT, which iterate would end with status
    // 0 and not with the signal's own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    App app(parsed.options, out, err);
    if (auto status = app.init())
        return *status;
    for (;;) {
        const unsigned start = SDL_GetTicks();
        SDL_Event e;
        // Empties the event queue before each frame; headless runs do not poll, as SDL video may
        // not be running.
        while (app.windowed() && SDL_PollEvent(&e))
            app.event(e);
        if (auto status = app.iterate()) {
            app.quit();
            return *status;
        }
        // Without vsync from a renderer, keep the loop near 60 frames a second. (A page's
        // loop is paced by the browser's animation frame instead.)
        const unsigned spent = SDL_GetTicks() - start;
        // A pass that took 5 ms waits 11 more; one of 16 ms or longer goes straight on. The check
        // also keeps the unsigned subtraction from wrapping into a huge delay.
        if (spent < 16)
            SDL_Delay(16 - spent);
    }
}

} // namespace app
