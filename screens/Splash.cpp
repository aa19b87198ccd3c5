/*
 * Registers LoadScene under its name, then on enable schedules it to run after timeToLoad.
 */
#include "screens/Splash.h"

#include "engine/core/World.h"

Splash::Splash(engine::GameObject& owner) : Component(owner) {
    registerInvoke("LoadScene", [this] { LoadScene(); });
}

void Splash::OnEnable() {
    invoke("LoadScene", timeToLoad);
}

void Splash::LoadScene() {
    world().loadScene(SceneName);
}
