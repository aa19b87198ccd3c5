#include "ads/PauseOnShow.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace {
void pauseAudio(engine::World& world, bool paused) {
    if (auto* audio = world.subsystem<engine::AudioSystem>())
        audio->setPaused(paused);
}
} // namespace

void PauseOnShow::OnEnable() {
    PauseApp(true);
}

void PauseOnShow::PauseApp(bool state) {
    pauseAudio(world(), state);
    if (state) {
        currentTimeScale = world().time().timeScale;
        // Not 0: scaled waits elsewhere creep on instead of stopping outright.
        world().time().timeScale = 0.0001f;
    } else {
        world().time().timeScale = currentTimeScale;
    }
}

void PauseOnShow::OnDisable() {
    pauseAudio(world(), false);
    world().time().timeScale = currentTimeScale;
}
