#pragma once

// Physical measures of the board, shared by the level builder, the file checks and tools.
// The holes lie at z 0; planks lie in front of them (smaller z), each depth in its own slab
// so planks of different depths never touch; a screw's shaft reaches through every slab.
namespace content::board {

inline constexpr int kDepths = 4;
inline constexpr float kPlankThickness = 0.2f;
inline constexpr float kDepthSpacing = 0.3f;
inline constexpr float kBackPlankZ = -0.25f;
/// Centre z of the planks of a depth (0 is the back).
constexpr float plankZ(int depth) {
    return kBackPlankZ - kDepthSpacing * float(depth);
}
inline constexpr float kFrontZ = kBackPlankZ - kDepthSpacing * (kDepths - 1) - 0.1f;

inline constexpr float kShaftRadius = 0.15f;
inline constexpr float kShaftLength = 1.5f; // from the hole toward the player
inline constexpr float kHeadRadius = 0.34f; // what a tap on a screw hits, in front of all planks
inline constexpr float kHeadZ = -(kShaftLength + 0.12f);
inline constexpr float kHoleRadius = 0.34f;

inline constexpr float kMinOpeningRadius = kShaftRadius + 0.08f;
inline constexpr float kMaxOpeningRadius = 0.8f;
inline constexpr float kMinSensor = 0.04f;
inline constexpr float kMaxSensor = 0.6f;

inline constexpr float kFloorY = -11.f; // top face of the floor box
inline constexpr float kFloorWidth = 80.f;
inline constexpr float kBoardHalfWidth = 5.f;
inline constexpr float kBoardTop = 8.5f;
inline constexpr float kBoardBottom = -8.5f;

/// How far a tool's model draws in front of where the tool is (toward the player), so a
/// tool that reaches a screw's seat is seen in front of the planks and screw heads.
inline constexpr float kToolLift = -2.2f;

// A long lens: far enough that a lifted screw (5 units nearer, 0.6 higher) never hides its
// own hole on screen, and near enough for the touch ray's 60 units to reach every hole.
inline constexpr float kCameraZ = -50.f;
inline constexpr float kCameraFieldOfView = 22.2f; // shows y -9.8 to 9.8 at the board
inline constexpr float kLockZ = kFrontZ - 0.4f;    // in front of every plank, so it drops freely

// The lock: a square body with a ring (the shackle) standing on its top edge.
inline constexpr float kLockSide = 0.8f;
inline constexpr float kShackleLift = 0.42f; // the ring's centre above the body's
inline constexpr float kShackleInner = 0.2f;
inline constexpr float kShackleOuter = 0.3f;
/// The box around body and shackle, from the body's centre: what must stay in view.
inline constexpr float kLockBoxHalfWidth = kLockSide / 2;
inline constexpr float kLockBoxHalfHeight = (kLockSide / 2 + kShackleLift + kShackleOuter) / 2;
inline constexpr float kLockBoxLift = kShackleLift + kShackleOuter - kLockBoxHalfHeight;

} // namespace content::board
