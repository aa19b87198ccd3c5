#pragma once

#include "content/level/LevelFile.h"
#include "content/level/LevelLimits.h"
#include "tools/levelcheck/Spacing.h"
#include "tools/levelcheck/ViewCheck.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Plays a move list in the real game, headless: the game's scenes and services on the
// manual clock, started from the splash and the menu's Play with the stored "LevelNumber"
// set to the level, driven by the script driver.
namespace levelcheck {

/// How a replay times its taps, as different players would. Before each tap the replay
/// waits for what the model assumes (the screw before landed, the falling planks hanging
/// still, the hole free, clear and unlocked), then the margin, and taps only if it all
/// still holds.
struct Timing {
    int fps = 60;
    double margin = 0.25; ///< seconds; 0: each tap the frame the game can take it
    /// Seeds random pauses before the taps (none, short or up to a few seconds, as a person
    /// leaves them); 0: none.
    unsigned seed = 0;
    /// Up to this many seconds more after half the waits, drawn from the seed's stream: a
    /// player who looks away now and then; 0: none.
    double jitter = 0;
    /// Before each move, waits until the whole board is at rest, and fails the replay when it
    /// is not within kRestSeconds (the level limits) of the level's start or of the move before.
    bool settle = false;
    /// "60 fps", "60 fps, fast", "144 fps, pauses seed 3", "30 fps, jitter seed 5", "60 fps,
    /// settling"
    std::string name() const;
    bool operator==(const Timing&) const = default;
};

/// The timings every level must win under: the reference (60 fps, whose time sets the
/// reward tiers), other frame rates, as fast as the game takes taps, and seeded pauses.
std::vector<Timing> allTimings();
/// The reference and `extra` more of allTimings(), picked by `seed`: a rotating sample.
std::vector<Timing> sampleTimings(unsigned seed, size_t extra);

struct ReplayStep {
    std::string screw;
    std::string hole;  ///< empty: a last lift, which breaks the last planks
    bool bomb = false; ///< buy the bomb and blow `screw` away instead of lifting it
    /// Planks that fall as the screw lifts, to the floor or onto a screw on the way: the
    /// lift waits until they hang still, so that they fall straight down as the model has
    /// them.
    std::vector<std::string> drops;
    std::vector<float> hangDegrees;  ///< per drop: its rotation hanging still; NaN: any
    std::vector<std::string> breaks; ///< the drops that the model has reach the floor
    /// Planks that must have broken before the screw goes in: those the model has broken
    /// after the move before, and this lift's falling planks when the hole lies under them.
    /// A screw driven in under a plank still falling could catch it.
    std::vector<std::string> brokenFirst;
};

struct ReplayPlan {
    std::vector<content::LevelDesc> levels; ///< every level of the folder, in order
    size_t index = 0;                       ///< the level played: stored "LevelNumber"
    std::vector<ReplayStep> steps;
    int coins = 200; ///< the first-run balance
    Timing timing;
    /// A player back for the level: the menu's first run is behind them, and the store
    /// holds the level and the coins. Else a first run from a fresh install.
    bool returning = true;
    bool checkView = false; ///< look at every piece through the level screen first
    /// When set, the planks' poses, the key and the count are written here every 0.25 s of
    /// game time, with each tap: for finding out why a replay went wrong.
    std::ostream* trace = nullptr;
};

struct ReplayResult {
    bool won = false;
    double seconds = 0; ///< game time from the level's first frame to the last break
    int tier = 0;       ///< the win's reward tier (1 to 5), as the level screen paid it
    std::string script; ///< the headless script that was run, waits included
    /// The planks broke before the model's last move (the model kept a plank up that the
    /// game let fall): 1-based move after which the level was won; 0: at the last.
    size_t wonEarlyAt = 0;
    std::vector<ViewFault> viewFaults;    ///< when the plan asked for the view check
    std::optional<TargetSpacing> spacing; ///< the closest targets, with the view check
    int coinsAtStart = -1;                ///< stored "coin" as the level came up
    /// Under a settling timing: the longest time the board took to come to rest, from the
    /// level's start or a move; -1 when not measured.
    double restSeconds = -1;
    std::vector<std::string> faults;
};

/// Plays the level under the plan's timing (see Timing). A fault names the move where the
/// game and the model parted. Runs in this process; the app's single instances allow one
/// replay at a time.
ReplayResult replayLevel(const ReplayPlan& plan);

/// One level of a whole game: its replay and the store after its win.
struct GameLevel {
    ReplayResult replay;  ///< its script is the whole game's up to this level's win
    int levelNumber = -1; ///< stored "LevelNumber" with the win panel up
    int coins = -1;       ///< stored "coin" with the win panel up
};

/// Plays the plans' levels in one world as a new player does: from a fresh install's splash,
/// through the menu's Play to the first, and each win panel's Next to the next. Stops at
/// the first level not won; the plans' levels and timing must agree.
std::vector<GameLevel> playGame(const std::vector<ReplayPlan>& plans);
/// The same from the first plan's start (a returning player unless it says otherwise): levels
/// one after another in one process, as a session plays them. A level not reached gets a
/// fault that says so.
std::vector<ReplayResult> playChain(const std::vector<ReplayPlan>& plans);

/// The result as text and back, for a replay run in a child process.
std::string serialize(const ReplayResult& r);
ReplayResult deserialize(const std::string& text);

} // namespace levelcheck
