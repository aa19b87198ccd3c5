#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Data.h"

#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine
class Game_Manager;

// The level screen: the handles that play reads and drives.
class UI_Manager final : public engine::Component {
public:
    using Component::Component;

    bool isResume = true;                              // touches and the timer act only while true
    std::vector<engine::Ref<engine::Button>> DownBTNs; // 0 bomb, 1 hammer, 2 extra hole
    engine::Ref<engine::Text> LevelNumberText;
    engine::Ref<engine::GameObject> WarningPanel;     // a locked hole was tapped
    engine::Ref<engine::GameObject> WarningBombPanel; // coins short of a tool's price
    engine::Ref<engine::GameObject> Loading;          // overlay shown before a scene load
    Data data;
    engine::Ref<Game_Manager> GM;

    /// Makes every tool button interactable or not.
    void buttonsInteractible(bool _x);
};
