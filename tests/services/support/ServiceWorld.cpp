/*
 * Assembles the world the service tests run in and moves it forward. The constructor starts the
 * local server first, because the config takes its host addresses from it, and then adds the
 * subsystems, keeping plain pointers that the world owns. Game time advances only by steps, while
 * network replies take real time, so the run helpers pause briefly after each frame.
 */
#include "tests/services/support/ServiceWorld.h"

#include "ads/AddsCalling.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/net/HttpClient.h"
#include "engine/store/Store.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/notifications/NotificationCenter.h"

namespace servicetest {

ServiceWorld::ServiceWorld() : server(devserver::startDevServer()) {
    dataDir = scratch / "data";
    std::filesystem::create_directories(dataDir);

    auto& log = world->log();
    store = &world->addSubsystem(engine::Store::openMemory(log));
    config = &world->addSubsystem(std::make_unique<engine::Config>());
    const nlohmann::json hosts = server->hostSettings();
    for (auto& [key, value] : hosts.items())
        config->set(key, value);
    engine::AppInfo::Facts facts;
    facts.dataDir = dataDir;
    app = &world->addSubsystem(std::make_unique<engine::AppInfo>(
        facts, std::make_unique<engine::RecordingUrlOpener>(), log));
    engine::HttpSettings hs;
    hs.totalTimeoutMs = 2000;
    // 1u << 20 is 1048576 bytes, the largest reply body accepted.
    hs.maxBodyBytes = 1u << 20;
    http = &world->addSubsystem(std::make_unique<engine::HttpClient>(hs));
    analytics = &world->addSubsystem(std::make_unique<sdk::analytics::AnalyticsSdk>(dataDir, log));
    // The lambda captures the clock pointer rather than the fixture, so reminders fall due on the
    // same manual time that the steps advance.
    auto* clock = m_clock;
    notifications = &world->addSubsystem(std::make_unique<sdk::notifications::NotificationCenter>(
        dataDir, log, [clock] { return clock->now(); }));
}

ServiceWorld::~ServiceWorld() {
    // The world (and its kept-alive connections) goes before the server.
    world.reset();
    server.reset();
}

bool ServiceWorld::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Checked before stepping, so a condition that already holds costs no frame; the check
        // after the loop covers the last one.
        if (done())
            return true;
        step(1.0 / 30);
        http->waitForActivity(5);
    }
    return done();
}

void ServiceWorld::runFor(double seconds, double frame) {
    // Rounds to the nearest whole frame, since the division can land just below it: 2.1 s at 1/30
    // s is 63 frames, and plain truncation could give 62.
    int frames = int(seconds / frame + 0.5);
    for (int i = 0; i < frames; ++i) {
        step(frame);
        http->waitForActivity(1);
    }
}

void ServiceWorld::addFacade() {
    world->createObject("Ads").add<AddsCalling>();
}

bool ServiceWorld::logged(const std::string& text) const {
    return world->log().contains(text);
}

} // namespace servicetest
