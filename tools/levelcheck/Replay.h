#pragma once

#include "content/level/LevelFile.h"

#include <cstddef>
#include <string>
#include <vector>

// Plays a move list in the real game, headless: the game's scenes and services on the
// manual clock, started on the level scene with the stored "LevelNumber" set to the level,
// driven by the script driver.
namespace levelcheck {

struct ReplayStep {
    std::string screw;
    std::string hole;  ///< empty: a last lift, which breaks the last planks
    bool bomb = false; ///< buy the bomb and blow `screw` away instead of lifting it
    /// Planks that fall as the screw lifts: the lift waits until they hang still, so that
    /// they fall straight down as the model has them.
    std::vector<std::string> drops;
    std::vector<float> hangDegrees; ///< per drop: its rotation hanging still; NaN: any
    /// Planks that must have broken before the screw goes in: the model's count after the
    /// move before, or after this one when the hole lies under this lift's falling planks.
    /// A screw driven in under a plank still falling could catch it.
    int brokenBefore = 0;
};

struct ReplayPlan {
    std::vector<content::LevelDesc> levels; ///< every level of the folder, in order
    size_t index = 0;                       ///< the level played: stored "LevelNumber"
    std::vector<ReplayStep> steps;
    int coins = 200; ///< the first-run balance
    /// When set, the planks' poses, the key and the count are written here every 0.25 s of
    /// game time, with each tap: for finding out why a replay went wrong.
    std::ostream* trace = nullptr;
};

struct ReplayResult {
    bool won = false;
    double seconds = 0; ///< game time from the level's first frame to the last break
    int tier = 0;       ///< the win's reward tier (1 to 5), as the level screen paid it
    std::string script; ///< the headless script that was run, waits included
    std::vector<std::string> faults;
};

/// Plays the level. Taps come as soon as the game can take them: a screw is lifted once
/// the one before has landed, and driven in once its hole is free, clear and unlocked.
/// Runs in this process; the app's single instances allow one replay at a time.
ReplayResult replayLevel(const ReplayPlan& plan);

/// The result as text and back, for a replay run in a child process.
std::string serialize(const ReplayResult& r);
ReplayResult deserialize(const std::string& text);

} // namespace levelcheck
