#pragma once

#include "engine/app/HeadlessDriver.h"
#include "tools/levelcheck/Replay.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
class World;
}

// What a replay runs on: the game's world and a driver that keeps its script.
namespace levelcheck {

/// A fresh, empty data folder for one replay (its settings store and device id).
std::filesystem::path freshDataDir();

/// The game's world as the app builds it for a headless run, less the renderer: frames are
/// drawn for nobody here, and drawing them would cost most of the replay's time. Starts on
/// the splash with the plan's levels, its stored "LevelNumber" and coins.
std::unique_ptr<engine::World> buildReplayGame(const ReplayPlan& plan,
                                               const std::filesystem::path& dir);

inline constexpr double kPoll = 0.05; ///< 3 frames at 60 fps: waits add up exactly

/// The driver, with every line it runs kept as the script of the replay, and a trace of the
/// board when asked for.
class Session final {
public:
    Session(engine::World& world, int fps, std::ostream& out, std::ostream& err,
            std::ostream* trace);

    /// The world's first frame.
    void start();
    void wait(double seconds);
    void click(const std::string& name);
    /// A tap at the object's screen point; false when the driver finds no such object.
    bool tap(const std::string& name);
    /// Whether a tap on the object now reaches it (the script's expect-tappable).
    bool tappable(const std::string& name);
    /// Polls until the condition holds; false when it does not within `seconds`.
    bool waitUntil(const std::function<bool()>& done, double seconds);
    /// The script so far, waits included.
    std::string script();
    /// Closes a full-screen ad over the game as a player does: the network's once its
    /// countdown lets it, the in-house ones at once. False when one stays up.
    bool dismissAds();

private:
    void flushWait();
    void traceNow(bool always);

    engine::World& m_world;
    engine::HeadlessDriver m_driver;
    std::ostream* m_trace;
    double m_lastTrace = -1;
    std::string m_script;
    double m_pending = 0;
};

} // namespace levelcheck
