#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Button;
}
class Game_Manager;

enum class Selected_Tutorial : std::int32_t { Tutorial1 = 0, Tutorial2 = 1 };

// A tutorial aid of the first levels: a Tutorial1 locks buttons, a Tutorial2 holds the
// board and the timer behind an overlay until T_2() is called from its control.
class Tutorial final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<Game_Manager> manager;
    Selected_Tutorial tutorial = Selected_Tutorial::Tutorial1;
    engine::Ref<engine::GameObject> OutLine;      // highlight of a Tutorial2
    engine::Ref<engine::GameObject> Fade;         // screen dimmer of a Tutorial2
    std::vector<engine::Ref<engine::Button>> btn; // locked by a Tutorial1

    void OnEnable() override;
    /// Lets play run again; a Tutorial2 also takes its overlay away. Buttons stay locked.
    void T_2();
};
