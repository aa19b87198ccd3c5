#include "ads/PauseOnShow.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace {
// Not 0: scaled waits elsewhere creep on instead of stopping outright.
constexpr float kCreep = 0.0001f;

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
        world().time().timeScale = kCreep;
    } else {
        world().time().timeScale = currentTimeScale;
    }
}

void PauseOnShow::OnDisable() {
    pauseAudio(world(), false);
    // A time scale set while the panel was up (the pause button under an in-house ad) is
    // the game's own: restoring the old one would run the game behind its pause panel.
    if (world().time().timeScale == kCreep)
        world().time().timeScale = currentTimeScale;
}
