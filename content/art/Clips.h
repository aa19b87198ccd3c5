#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <stop_token>

namespace content::art {

/// Every sound of the game, synthesised at start-up. The three looping clips (menu music,
/// level music, level complete) loop without a gap.
struct Clips {
    std::shared_ptr<engine::AudioClip> click1, click2;
    std::shared_ptr<engine::AudioClip> screwIn, screwOut;
    std::shared_ptr<engine::AudioClip> plankBreak;
    std::shared_ptr<engine::AudioClip> win, coin;
    std::shared_ptr<engine::AudioClip> levelComplete;
    std::shared_ptr<engine::AudioClip> menuMusic, levelMusic;
};

/// Synthesises every clip; once `stop` is requested the clips not yet made stay null.
Clips makeClips(std::stop_token stop = {});

} // namespace content::art
