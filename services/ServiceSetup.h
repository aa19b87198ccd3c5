#pragma once

#include <filesystem>

namespace engine {
class Config;
class World;
} // namespace engine

/// Registers the web client, the analytics SDK and the notification centre with the world,
/// set up from the config ("HttpConnectTimeoutMs", "HttpTimeoutMs", "HttpMaxBodyBytes",
/// "AnalyticsDependencyStatus", "NotificationsEnabled"). Those already registered stay.
void addServiceSubsystems(engine::World& world, const engine::Config& config,
                          const std::filesystem::path& dataDir);
