#pragma once

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace content {

/// The app-wide service object of the first scene: event analytics, the web-analytics
/// sender, the region lookup and the reminder notifications. Kept across scene loads.
engine::GameObject& buildServiceObjects(engine::World& world);

} // namespace content
