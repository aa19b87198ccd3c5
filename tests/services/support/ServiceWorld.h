#pragma once

#include "tests/engine/support/TempDir.h"
#include "tests/engine/support/TestWorld.h"

#include "tools/devserver/DevServer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class AppInfo;
class Config;
class HttpClient;
class Store;
} // namespace engine
namespace sdk::analytics {
class AnalyticsSdk;
}
namespace sdk::notifications {
class NotificationCenter;
}

namespace servicetest {

/// A headless world on the manual clock with every service the game's services use, a
/// scratch data folder and the local service double, whose hosts the config points at.
class ServiceWorld : public enginetest::TestWorld {
protected:
    ServiceWorld();
    ~ServiceWorld() override;

    /// Steps frames (waiting briefly for network activity between them) until `done` holds
    /// or a generous bound runs out; returns whether it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 3000);
    /// Steps frames for `seconds` of manual-clock time, letting the network move on.
    void runFor(double seconds, double frame = 1.0 / 30);
    /// The ad facade, so that in-house ads may show.
    void addFacade();
    bool logged(const std::string& text) const;

    std::unique_ptr<devserver::DevServer> server;
    /// The test's own folder: the data folder lies in it, so a file that escapes the data
    /// folder lands here and nowhere shared.
    enginetest::TempDir scratch;
    std::filesystem::path dataDir;
    engine::Store* store = nullptr;
    engine::Config* config = nullptr;
    engine::AppInfo* app = nullptr;
    engine::HttpClient* http = nullptr;
    sdk::analytics::AnalyticsSdk* analytics = nullptr;
    sdk::notifications::NotificationCenter* notifications = nullptr;
};

} // namespace servicetest
