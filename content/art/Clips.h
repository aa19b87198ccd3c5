#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/StopToken.h"

#include <memory>

namespace engine {
class ClipFiles;
}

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

/// Synthesises every clip, or reads it from `files` where they hold it (and writes those
/// they do not); once `stop` is requested the clips not yet made stay null.
Clips makeClips(engine::StopToken stop = {}, engine::ClipFiles* files = nullptr);

} // namespace content::art
