/*
 * Plays through two sources: the scene's own for short sounds, and the one on the music object,
 * whose clip PlayBG_Type() swaps. OnEnable() must find both before the other methods use them.
 */
#include "screens/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

void AudioManager::OnEnable() {
    if (!audioSource)
        audioSource = gameObject().get<engine::AudioSource>();
    // PlayLevelComp() leaves looping on, so enabling resets it.
    audioSource->loop = false;
    BGmusic = world().find("-BG_Music-");
    BgSourse = BGmusic->get<engine::AudioSource>();
}

void AudioManager::Start() {
    PlayBG_Type(true, isMM ? MainMenu : GamePlay);
}

void AudioManager::PlayBG_Type(bool _x, std::shared_ptr<engine::AudioClip> _clip) {
    engine::AudioSource& music = *BgSourse;
    music.clip = std::move(_clip);
    music.setEnabled(_x);
    music.play();
}

void AudioManager::ButtonFunc1() {
    audioSource->playOneShot(ButtonClick1);
}

void AudioManager::ButtonFunc2() {
    audioSource->playOneShot(ButtonClick2);
}

void AudioManager::WinShotFunc() {
    audioSource->playOneShot(Win);
}

void AudioManager::PlayLevelComp() {
    // Comes before the clip check, so the music stops even without a level-complete clip.
    BgSourse->setEnabled(false);
    if (!LevelComplete)
        return;
    audioSource->clip = LevelComplete;
    audioSource->play();
    audioSource->loop = true;
}
