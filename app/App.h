#pragma once

#include "app/CommandLine.h"
#include "app/Presentation.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace engine {
class HeadlessDriver;
class InstanceLock;
class World;
} // namespace engine

namespace app {

/// The scenes a run starts with; empty members mean the game's own (content/Scenes.h).
struct SceneSetup {
    std::function<void(engine::World&)> registerScenes;
    std::string firstScene;
};

/// The application in init / iterate / event / quit shape, so a platform that owns the loop
/// (a phone port) can drive it. With a display it opens the window on the real clock;
/// headless (asked for, or when no display exists) it runs a script on the manual clock.
class App final {
public:
    /// The exit status of a start refused because another copy holds the data folder.
    static constexpr int kFolderInUse = 3;

    App(Options options, std::ostream& out, std::ostream& err, SceneSetup scenes = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Sets everything up; an exit status means the run is already over.
    std::optional<int> init();
    /// One pass of the loop (headless: the whole script); an exit status ends the run.
    std::optional<int> iterate();
    void event(const SDL_Event& event);
    /// Tears the world down (the settings store checkpoints) and closes the window.
    void quit();

    engine::World* world() { return m_world.get(); }
    bool windowed() const { return m_presentation.window != nullptr; }
    /// Where the no-display demo leaves its screenshots; empty for other runs.
    const std::filesystem::path& demoFolder() const { return m_demoFolder; }

private:
    bool displayAvailable();
    std::filesystem::path dataFolder() const;
    /// Takes the data folder for this game; an exit status when another copy has it.
    std::optional<int> lockDataFolder();
    void announceDemo();
    void buildWorld();
    std::optional<int> loadFirstScene();
    std::optional<int> readScript();
    std::string demoScript() const;
    /// The exit status of a run a stop signal ended, with its log line; none without one.
    std::optional<int> stopStatus();

    Options m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    SceneSetup m_scenes;
    std::unique_ptr<engine::InstanceLock> m_lock;
    std::unique_ptr<engine::World> m_world;
    std::unique_ptr<engine::HeadlessDriver> m_driver;
    std::string m_script;
    std::filesystem::path m_demoFolder;
    Presentation m_presentation;
    bool m_windowed = false; ///< a display exists and this run shows a window
    bool m_sdlStarted = false;
    bool m_quitRequested = false;
    unsigned m_frameStartMs = 0;
};

/// main(): parses the command line and runs the loop; returns the exit status.
int runMain(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace app
