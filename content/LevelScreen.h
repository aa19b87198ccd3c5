#pragma once

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class World;
} // namespace engine
class AudioManager;
class Game_Manager;
class UI_Manager;

namespace content {

/// Builds the level scene's whole screen around the controller: the HUD (level number,
/// coins, time, the timer bar with five reward markers, the free-coins button and the tool
/// buttons with their prices), the pause, warning, chest and win panels, the loading
/// overlay, the level's AudioManager (gm.AM) and, when the first level is due, the tutorial
/// overlay when the first level with its hints is due. Wires gm.ui and ui.GM and sets the tool
/// prices the buttons show. `card`: the lines of the level's card (IntroCards.h), if any. Call
/// it inside the level scene's builder, once the controller's scene fields are set.
UI_Manager& buildLevelScreen(engine::World& world, Game_Manager& gm,
                             const std::vector<std::string>& card = {});

/// Tool prices in coins, shown on the tool buttons.
inline constexpr int kPriceBomb = 150;
inline constexpr int kPriceHammer = 200;
inline constexpr int kPriceNewBolt = 250;

namespace levelscreen {

// The parts of the level screen, each built under `canvas` and wired into `ui`.
void buildHud(engine::World& world, engine::GameObject& canvas, UI_Manager& ui, AudioManager& am);
void buildTopBar(engine::World& world, engine::GameObject& canvas, UI_Manager& ui,
                 AudioManager& am);
void buildChestPanel(engine::World& world, engine::GameObject& canvas, UI_Manager& ui,
                     AudioManager& am);
void buildWinPanel(engine::World& world, engine::GameObject& canvas, UI_Manager& ui,
                   AudioManager& am);
/// The canvas the reward marker flies in, with the point it flies to and its highlight.
void buildCashCanvas(engine::World& world, UI_Manager& ui);

} // namespace levelscreen

} // namespace content
