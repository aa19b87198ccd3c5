/*
 * Adds the web client, the analytics SDK and the notification centre to a world that lacks them.
 * Each block looks for its type first, so a subsystem registered earlier stays with its own
 * settings and the config is not applied to it.
 */
#include "services/ServiceSetup.h"

#include "engine/app/Config.h"
#include "engine/net/HttpClient.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/notifications/NotificationCenter.h"

void addServiceSubsystems(engine::World& world, const engine::Config& config,
                          const std::filesystem::path& dataDir) {
    if (!world.subsystem<engine::HttpClient>()) {
        engine::HttpSettings s;
        // A time-out of 0 would be none at all; a cap under a kilobyte refuses every reply.
        s.connectTimeoutMs = config.getInt("HttpConnectTimeoutMs", s.connectTimeoutMs, 1);
        // The struct's own value is the fallback when the config has no entry.
        s.totalTimeoutMs = config.getInt("HttpTimeoutMs", s.totalTimeoutMs, 1);
        s.maxBodyBytes = size_t(config.getInt("HttpMaxBodyBytes", int(s.maxBodyBytes), 1024));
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
        // A new centre starts enabled, so a config value of false has to be applied here, before
        // anything can schedule through it.
        center.setEnabled(config.getBool("NotificationsEnabled", true));
    }
}
