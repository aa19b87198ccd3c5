#pragma once

namespace engine {
class World;
}

namespace content {

inline constexpr const char* kMainMenuScene = "MainMenu";
/// Config key of the address the menu's privacy button opens.
inline constexpr const char* kPrivacyUrlKey = "PrivacyPolicyUrl";
inline constexpr const char* kDefaultPrivacyUrl = "https://tarvelo.invalid/privacy";

/// Builds the menu scene "MainMenu": title, coin count, play, the sound switch (SoundOn and
/// SoundOff bound to On_Off_Func with 1 and 0), the music slider, rate, more games and the
/// privacy link, the loading overlay and the menu's AudioManager. The music object comes
/// from the splash scene.
void buildMainMenuScene(engine::World& world);

} // namespace content
