#include "services/ServiceSetup.h"

#include "engine/app/Config.h"
#include "engine/net/HttpClient.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/notifications/NotificationCenter.h"

namespace {

constexpr int kMaxConnectTimeoutMs = 10 * 60 * 1000;
constexpr int kMaxTimeoutMs = 60 * 60 * 1000;
constexpr int kMaxBodyBytes = 64 << 20;

} // namespace

void addServiceSubsystems(engine::World& world, const engine::Config& config,
                          const std::filesystem::path& dataDir) {
    if (!world.subsystem<engine::HttpClient>()) {
        engine::HttpSettings s;
        // A time-out of 0 would be none at all, and one of days a request that never ends in
        // a session; a cap under a kilobyte refuses every reply, one of gigabytes lets a
        // single reply take the phone's memory.
        s.connectTimeoutMs =
            config.getInt("HttpConnectTimeoutMs", s.connectTimeoutMs, 1, kMaxConnectTimeoutMs);
        s.totalTimeoutMs = config.getInt("HttpTimeoutMs", s.totalTimeoutMs, 1, kMaxTimeoutMs);
        s.maxBodyBytes =
            size_t(config.getInt("HttpMaxBodyBytes", int(s.maxBodyBytes), 1024, kMaxBodyBytes));
        world.addSubsystem(std::make_unique<engine::HttpClient>(s));
    }
    if (!world.subsystem<sdk::analytics::AnalyticsSdk>()) {
        auto status = sdk::analytics::statusFromName(
            config.getString("AnalyticsDependencyStatus", "Available"));
        world.addSubsystem(
            std::make_unique<sdk::analytics::AnalyticsSdk>(dataDir, world.log(), status));
    }
    if (!world.subsystem<sdk::notifications::NotificationCenter>()) {
        auto& center = world.addSubsystem(
            std::make_unique<sdk::notifications::NotificationCenter>(dataDir, world.log()));
        center.setEnabled(config.getBool("NotificationsEnabled", true));
    }
}
