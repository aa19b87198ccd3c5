#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/Data.h"

#include <string>

namespace engine {
class Button;
class Slider;
class Text;
} // namespace engine
class AudioManager;

// The menu scene "MainMenu": first-run defaults, coin count, the sound switch, the music
// slider, rating, more games, links and the way into the level scene.
class MainMenu final : public engine::Component {
public:
    using Component::Component;

    /// Set once the first-run defaults are written; absent (0) on a fresh install.
    static constexpr const char* kIsOnce = "isOnce";

    Data data;
    engine::Ref<engine::GameObject> CoinBAR;
    engine::Ref<engine::Text> cointext;
    engine::Ref<engine::GameObject> MainMenuPanel;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Button> SoundOn;  // shown while the sound is off
    engine::Ref<engine::Button> SoundOff; // shown while the sound is on
    engine::WaitForSeconds wait{3};
    engine::Ref<engine::Slider> audioSlider; // music volume 0..1
    engine::Ref<AudioManager> audioManager;

    void OnEnable() override;
    void FixedUpdate() override;

    /// Requests an interstitial, then loads the level scene 3 s later.
    void PlayFunc();
    /// Stores and applies the sound switch: 1 on, 0 off.
    void On_Off_Func(int x);
    /// Applies and stores the slider's own value; the argument is not used.
    void AudioSliderStatus(float _x);
    /// Opens the address in the system's browser (http and https only).
    void Link(const std::string& _URL);
    void RateUsFunc();
    void MoreFunc();
    /// Sends a screen text to analytics; a failure is logged as "Analytics Error".
    void analaticsFunc(const std::string& str);
    engine::Routine delay();

private:
    void showSoundButtons();
};
