#pragma once

#include "content/level/LevelCatalog.h"
#include "content/level/LevelFile.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
} // namespace engine
class Game_Manager;

// The one-line cards of the run: each mechanic is named on the first level that uses it, and
// the first level past the last one says that random boards follow. A card holds the board
// and the timer until it is tapped, as the first level's how-to-play card does.
namespace content {

/// The card lines of every level, by level index: the mechanics it shows first, in a fixed
/// order (lock, layers, swinging, shapes, hammer, drill); empty where nothing is new.
std::vector<std::vector<std::string>> introLines(const std::vector<LevelDesc>& levels);

/// What the level due at stored "LevelNumber" `stored` says at its start: its introduction,
/// the end-of-run line on the first random level, else nothing.
std::vector<std::string> cardLines(const std::vector<LevelDesc>& levels, int stored);
/// The same from the catalog a level scene plays: only the levels up to the one due are read.
std::vector<std::string> cardLines(const LevelCatalog& levels, int stored);

/// The line of the first level past the last.
inline constexpr const char* kEndOfRunLine = "You've played every level: random boards from here";

/// The card "IntroCard" on the level screen's canvas, when there are lines: a dimmer that
/// closes it on any tap ("IntroCardBTN") and a card with one line each.
void buildIntroCard(engine::World& world, engine::GameObject& canvas, Game_Manager& gm,
                    const std::vector<std::string>& lines);

} // namespace content
