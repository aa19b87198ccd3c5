#pragma once

namespace engine {
class World;
}

namespace content {

inline constexpr const char* kSplashScene = "Splash";
/// Seconds the splash stays before the menu loads.
inline constexpr float kSplashTime = 3.f;

/// Builds the first scene "Splash": the music object "-BG_Music-" (tag "BG_Music", an audio
/// source and Bgmusic) and the persistent ad object, both of which live for the whole run,
/// and the splash picture, whose Splash loads "MainMenu" after kSplashTime.
void buildSplashScene(engine::World& world);

} // namespace content
