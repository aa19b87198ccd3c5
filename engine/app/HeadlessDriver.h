#pragma once

#include "engine/app/ScriptParser.h"
#include "engine/core/Math.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class ManualClock;
class World;

/// Runs a headless script against a world on the manual clock, frame by frame at a fixed
/// rate. The game quitting (World::quit) ends the run like `quit`. Exit statuses: 0 the
/// script ran (or quit), 1 an expectation failed (wrong scene,
/// missing object, a touch taken by another object, a click or screenshot that could not be
/// done), 2 the script is bad.
class HeadlessDriver final {
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadScript = 2;
    /// A script longer than this is refused unread (status 2).
    static constexpr size_t kMaxScriptBytes = 16u << 20;

    /// The world must run on a ManualClock (std::invalid_argument otherwise).
    HeadlessDriver(World& world, int fps, std::ostream& out, std::ostream& err);

    /// Parses the whole script, then runs it; returns the exit status.
    int run(std::string_view script);
    /// Reads and runs a script file; a file that cannot be read (missing, not a regular file,
    /// over kMaxScriptBytes) is status 2.
    int runFile(const std::filesystem::path& file);

    /// One frame: the clock moves 1/fps seconds, then the world runs its frame.
    void stepFrame();
    int fps() const { return m_fps; }

    /// Presses a UI button by object name as a tap on it would; false, with the reason in
    /// `why`, when a tap would not. Wired to the UI system by default when the engine has one.
    std::function<bool(std::string_view name, std::string& why)> click;
    /// Saves a PNG of the current frame; false on failure. Wired to the renderer by default
    /// when the engine has one.
    std::function<bool(const std::string& file)> screenshot;
    /// Asked before every command and every frame of a wait: true ends the run there as
    /// `quit` does (the app asks its stop signals).
    std::function<bool()> stopRequested;
    /// Runs before every frame (a tool that must not depend on the machine's speed lets the
    /// web requests in flight finish there).
    std::function<void()> beforeFrame;

private:
    /// Runs one command; returns a status other than kOk to stop the run.
    int execute(const ScriptCommand& c);
    int fail(const ScriptCommand& c, const std::string& message);
    /// Writes one line to the error stream, made safe as a log line is.
    void report(const std::string& line);
    /// The game quit, or the run was asked to stop.
    bool ending() const;
    void tapAt(Vec2 screen);
    void waitSeconds(double seconds);
    int expectTappable(const ScriptCommand& c);
    int expectActive(const ScriptCommand& c, bool active);
    /// The object a touch beginning at this point goes to: the UI control that takes it,
    /// else what the scene's touch caster hits; null for nothing.
    GameObject* touchTaker(Vec2 screen) const;

    World& m_world;
    ManualClock& m_clock;
    int m_fps;
    std::ostream& m_out;
    std::ostream& m_err;
    double m_waited = 0;        ///< seconds asked for by every wait so far
    long long m_waitFrames = 0; ///< frames those waits have run
};

} // namespace engine
