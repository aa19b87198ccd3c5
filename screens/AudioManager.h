#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>

namespace engine {
class AudioSource;
}

// One per scene (menu and level): puts the scene's music on the shared music object and
// plays the short sounds. The music object "-BG_Music-" must exist when this is enabled.
class AudioManager final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<engine::GameObject> BGmusic;
    engine::Ref<engine::AudioSource> BgSourse;
    engine::Ref<engine::AudioSource> audioSource; // short sounds and the level-complete loop
    std::shared_ptr<engine::AudioClip> MainMenu;
    std::shared_ptr<engine::AudioClip> GamePlay;
    std::shared_ptr<engine::AudioClip> ButtonClick1;
    std::shared_ptr<engine::AudioClip> ButtonClick2; // also the coin sound
    std::shared_ptr<engine::AudioClip> Win;
    std::shared_ptr<engine::AudioClip> LevelComplete; // may be absent
    bool isMM = false;                                // the menu scene's instance

    void OnEnable() override;
    void Start() override;

    /// Puts _clip on the music source, enables it when _x (disables it otherwise), plays it.
    void PlayBG_Type(bool _x, std::shared_ptr<engine::AudioClip> _clip);
    void ButtonFunc1();
    void ButtonFunc2();
    void WinShotFunc();
    /// Stops the music and loops the level-complete clip, when there is one.
    void PlayLevelComp();
};
