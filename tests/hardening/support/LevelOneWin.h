#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hardentest {

/// Coins and level as stored.
struct Progress {
    int level = 0;
    int coins = 0;
    bool operator==(const Progress&) const = default;
};

/// One frame as the game sees it.
struct FrameView {
    bool won = false;    // from the frame the win is seen
    int coinsShown = 0;  // on the level screen's coin counter
    int coinsStored = 0; // "coin" as the game reads it
};

/// What the player of playLevelOne is told along the way.
struct WinWatch {
    /// Once the store is open, before the level scene loads.
    std::function<void()> started;
    /// Just before the last move's first tap, with the progress stored then.
    std::function<void(Progress)> lastTap;
    /// After every frame from the last tap on.
    std::function<void(const FrameView&)> frame;
};

/// Plays the first shipped level by taps, as a player does, through the real level scene
/// with its ad facade, on the manual clock and over the store file given; the stored
/// "LevelNumber" picks nothing, as the first level is the only one. Returns true once the
/// win panel is up and the win was reported ("Level: N Complete"), with the errors logged.
struct WinResult {
    bool won = false;
    std::vector<std::string> errors;
};
WinResult playLevelOne(const std::filesystem::path& storeFile, const WinWatch& watch = {});

} // namespace hardentest
