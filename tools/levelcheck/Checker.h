#pragma once

#include "content/level/LevelFile.h"
#include "tools/levelcheck/Difficulty.h"
#include "tools/levelcheck/PlayerScore.h"
#include "tools/levelcheck/Replay.h"
#include "tools/levelcheck/Search.h"
#include "tools/levelcheck/Solver.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The level checker: every level file of a folder is loaded, checked, solved without tools
// and its solution played in the real game; a table says how each level fared.
namespace levelcheck {

/// What a player who knows the solution spends on each move on top of the replay's taps:
/// finding the screw and the hole on the screen.
inline constexpr double kThinkSeconds = 1.5;
/// `RewardTime` is this many times the time of a player who knows the solution, rounded up
/// to 5 s: that player uses an eighth of the time and reaches the top tier (a fifth), one
/// who takes three times as long uses three eighths and does not.
inline constexpr double kRewardFactor = 8;
/// The rule's time for a reference replay of `seconds` over `moves` moves.
double rewardTimeFor(double seconds, size_t moves);
/// The text of a level file with its `RewardTime` replaced by `seconds`.
std::string withRewardTime(const std::string& json, double seconds);
/// No level may be harder than each of this many levels after it.
inline constexpr int kSpikeWindow = 10;

struct CheckOptions {
    std::filesystem::path dir;
    int jobs = 1;                     ///< replays at once, each in a process of its own
    bool replay = true;               ///< play every solution in the game
    std::filesystem::path scriptsDir; ///< where to keep the replay scripts; empty: nowhere
    size_t maxStates = 50000;         ///< explored whole up to this; beyond, only the shortest win
    /// Replay only this level (1-based), in this process, tracing the board to `trace`.
    int traceLevel = 0;
    std::ostream* trace = nullptr;
    /// Every replay runs under each; the first is the reference whose time and script count.
    std::vector<Timing> timings = allTimings();
    /// Search and replay only these levels (1-based); empty: every level.
    std::vector<int> only;
    /// Replay only this many levels, picked by `sampleSeed`, besides the first two; 0: all.
    int replaySample = 0;
    unsigned sampleSeed = 0;
    /// Search the sample alone too (the file checks still cover every level): for builds
    /// where a search costs several times as much, beside a run that searches them all.
    bool sampledOnly = false;
    /// Holds the levels to the design rules (readable boards, finger spacing, a curve of
    /// ramps, mechanics one at a time, `RewardTime` by the player model) as faults; else
    /// they are summed up as figures and fail nothing.
    bool designFaults = false;
    /// The curve of ramps is held from this level on.
    int curveFrom = 1;
    /// Also runs the fast and the slow player, for the table of the tiers they reach.
    bool allPaces = false;
    /// Also plays the replayed levels in chains of this many consecutive levels, each chain
    /// in one process under every timing, as a session plays them; 0 or 1: alone only.
    int chainLength = 0;
    /// Search results kept by level content (SearchCache.h): a level whose file is kept
    /// there unchanged is not searched again; empty: every level is searched.
    std::filesystem::path cacheFile;
    /// The cache must match the folder: a level changed, added or gone, or a cache from
    /// another checker, is a fault that names the command writing it anew.
    bool cacheStrict = false;
    /// Levels chosen for the search (`only`, the sample) are searched even when kept, and a
    /// kept result that differs from the fresh one is a fault.
    bool verifyCache = false;
    /// Writes the cache anew from this run's results; every level must be searched or kept.
    bool writeCache = false;
};

/// A move list to replay: the shortest win, or one that starts with the bomb on a screw.
struct Line : BombLine {
    std::optional<ReplayResult> replay;
};

struct LevelReport {
    std::string file;
    int number = 0;
    std::optional<content::LevelDesc> level; ///< set when the file loaded
    Solution solution;
    std::string hash;                   ///< of the file's bytes (SearchCache.h)
    bool solved = false;                ///< the search ran, or its result was kept
    bool fromCache = false;             ///< the result was kept, not searched again
    std::vector<std::string> moveNames; ///< "s1 -> h3" per move
    std::optional<ReplayResult> replay; ///< under the reference timing
    /// Under every other timing, with the timing's name.
    std::vector<std::pair<std::string, ReplayResult>> otherReplays;
    std::vector<Line> bombLines; ///< the bomb tutorial: one per screw the bomb may take first
    int depths = 0;
    int locked = 0;
    double score = 0;
    Difficulty difficulty; ///< when solved
    ModelScore model;      ///< the player model's figures, when solved
    std::vector<content::LevelError> faults;
    std::vector<content::LevelError> notes; ///< reported figures that fail nothing
};

/// A finding of the design rules: the rule's name and where it is broken.
struct DesignFinding {
    std::string rule;
    content::LevelError error;
};

struct CheckReport {
    std::vector<LevelReport> levels;
    std::vector<content::LevelError> faults; ///< every fault, in level order
    std::vector<content::LevelError> notes;  ///< every note, in level order
    std::string sameness; ///< the line naming the two most alike boards of the run
    /// Every finding of the design rules, faults too when they are held as faults.
    std::vector<DesignFinding> design;
    bool designFaults = false;
    bool allPaces = false;
    bool replaysSkipped = false; ///< a file did not load, so the game would not
    int searched = 0;            ///< levels searched by this run
    int kept = 0;                ///< levels whose kept result served
    bool ok() const { return faults.empty() && !levels.empty(); }
};

CheckReport checkFolder(const CheckOptions& options);
/// The replay of a solution of levels[index] (after the bomb on `bomb`, unless empty); the
/// model's drops and counts tell the replay when to wait.
ReplayPlan planFor(const content::LevelDesc& level, const Solution& solution,
                   const std::vector<std::string>& names, const std::string& bomb,
                   const std::vector<content::LevelDesc>& levels, size_t index);
/// The per-level table, the move lists and the faults.
void printReport(const CheckReport& report, std::ostream& out);
/// The levels a sampled run replays: the first two (the tutorials) and `count` more.
std::vector<int> sampleLevels(int levels, int count, unsigned seed);

} // namespace levelcheck
