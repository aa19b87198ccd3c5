#pragma once

#include "content/level/LevelFile.h"
#include "tools/levelcheck/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An abstract board for the search: which holes hold screws, what each plank is doing and
// whether the key has reached the lock. It errs toward "covered" and "caught" wherever the
// physics could go either way, so a move list it finds is one the real game should accept.
namespace levelcheck {

inline constexpr int kMaxHoles = 64;

constexpr std::uint64_t holeBit(int hole) {
    return std::uint64_t(1) << hole;
}

/// What a plank is doing. Swinging and Loose remember the opening it hung from, and
/// whether its swing met something, so that it may not hang straight below that screw.
struct PlankState {
    enum Kind : std::uint8_t { Fixed, Swinging, Loose, Gone };
    Kind kind = Fixed;
    std::uint8_t opening = 0;
    bool disturbed = false;
    bool operator==(const PlankState&) const = default;
};

inline constexpr int kMaxPlanks = 24;

/// The whole state packed, for the search's tables.
struct StateKey {
    std::uint64_t screws = 0;
    std::array<std::uint64_t, 3> planks{}; ///< a byte per plank
    bool keyDelivered = false;
    bool operator==(const StateKey&) const = default;
};
struct StateKeyHash {
    size_t operator()(const StateKey& k) const;
};

struct State {
    std::uint64_t screws = 0; ///< bit per hole that holds a screw
    std::vector<PlankState> planks;
    bool keyDelivered = false;
    StateKey key() const;
};

/// Lift the screw in hole `from` and drive it into hole `to` (the same hole: put back).
/// `to` is -1 for a last lift that breaks the last planks: the win needs no hole.
struct Move {
    int from = 0;
    int to = 0;
    bool operator==(const Move&) const = default;
};

class BoardModel final {
public:
    /// The level must have passed the loader and the checker's own checks.
    explicit BoardModel(const content::LevelDesc& level);

    const content::LevelDesc& level() const { return m_level; }
    int holeIndex(const std::string& id) const;
    State start() const;
    bool won(const State& s) const;
    /// Every move the game accepts in this state, with the state after it.
    std::vector<std::pair<Move, State>> successors(const State& s) const;
    /// The state after the move, or nothing when the game would refuse the hole.
    std::optional<State> apply(const State& s, Move m) const;
    struct Drop {
        std::vector<int> planks; ///< planks that start falling as the screw lifts
        /// The rotation (degrees, as in the level file) at which each hangs still from the
        /// screw it swung on; NaN when it may rest at any angle.
        std::vector<float> hangDegrees;
        std::uint64_t cover = 0; ///< holes they pass over on their way down
        /// Planks that start falling as the screw lifts but come to rest on a screw on the
        /// way, with their rotation hanging still before (NaN: any).
        std::vector<int> caught;
        std::vector<float> caughtDegrees;
    };
    Drop dropped(const State& s, int hole) const;
    /// The bomb: the screw in `hole` is gone for good.
    State bomb(const State& s, int hole) const;
    /// Holes that a plank still up may cover in this state.
    std::uint64_t covered(const State& s) const;
    int brokenCount(const State& s) const;
    std::uint64_t openingMask(int plank) const { return m_planks[size_t(plank)].openingMask; }
    /// Holes whose screw may stop the plank as it swings or falls calmly, on any opening.
    std::uint64_t inTheWay(int plank) const;

private:
    /// Where a falling plank may pass, and what it may meet there.
    struct Fall {
        Region corridor;
        std::uint64_t cover = 0;  ///< holes it may pass over
        std::uint64_t screws = 0; ///< holes whose screw may catch it
    };
    struct Swing {
        /// Every pose of the swing, from the start pose through hanging straight down to as
        /// far past it: a swing never gains height.
        Region sector;
        std::uint64_t sectorCover = 0;  ///< holes the swinging plank may lie over
        std::uint64_t sectorScrews = 0; ///< other holes whose screw the swing may meet
        Fall calm;                      ///< from hanging straight down
        Fall wild;                      ///< from anywhere in the sector
        bool hitsKey = false;           ///< falling calmly from here it surely hits the key
        float hangDegrees = 0;          ///< the plank's rotation hanging still; NaN: any
    };
    struct Plank {
        int depth = 0;
        std::vector<int> openings; ///< hole per opening
        std::uint64_t openingMask = 0;
        std::uint64_t fixedCover = 0; ///< holes covered at the start pose
        Region footprint;
        std::vector<Swing> swings; ///< per opening
        /// For each opening and region (0 sector, 1 calm fall, 2 wild fall): whether it
        /// meets plank q in each of q's states (see slotOf).
        std::vector<std::array<std::vector<std::vector<bool>>, 3>> meets;
    };

    /// Lets planks without holding screws fall, to a fixed point. Records the planks that
    /// broke as (plank, whether its fall was wild) in `fell`.
    void settle(State& s, std::vector<std::pair<int, int>>* fell) const;
    /// Whether the plank's region (0 sector, 1 calm fall, 2 wild fall) on this opening may
    /// meet a screw in `screws` or another plank of its depth.
    bool meetsAnything(const State& s, std::uint64_t screws, int plank, int opening,
                       int region) const;
    /// Slot of a plank state in the meets tables: 0 at the start pose, 1 + k swinging on
    /// opening k, 1 + n + k loose and calm, 1 + 2n + k loose and wild.
    static int slotOf(const Plank& p, PlankState st);
    std::uint64_t coverOf(int plank, PlankState st) const;

    content::LevelDesc m_level;
    std::vector<Plank> m_planks;
    /// Per hole: the holes that the head of its screw, lifted, hides from the touch ray.
    std::vector<std::uint64_t> m_shadow;
    std::uint64_t m_locked = 0;
    std::uint64_t m_startScrews = 0;
};

} // namespace levelcheck
