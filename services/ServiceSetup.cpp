#include "services/ServiceSetup.h"

#include "engine/app/Config.h"
#include "engine/net/HttpClient.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/notifications/NotificationCenter.h"

void addServiceSubsystems(engine::World& world, const engine::Config& config,
                          const std::filesystem::path& dataDir) {
    if (!world.subsystem<engine::HttpClient>()) {
        engine::HttpSettings s;
        s.connectTimeoutMs = config.getInt("HttpConnectTimeoutMs", s.connectTimeoutMs);
        s.totalTimeoutMs = config.getInt("HttpTimeoutMs", s.totalTimeoutMs);
        s.maxBodyBytes =
            size_t(std::max(1024, config.getInt("HttpMaxBodyBytes", int(s.maxBodyBytes))));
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
