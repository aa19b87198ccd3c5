#pragma once

namespace engine {
class Config;
class World;
} // namespace engine

namespace devserver {

/// Starts the service double on a free 127.0.0.1 port for as long as the world lives and
/// points every web host of the config at it (the app's --dev-services).
void startDevServices(engine::World& world, engine::Config& config);

} // namespace devserver
