#pragma once

#include "screens/ScreenLayout.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace content {

/// One piece the camera keeps in view, with the name a fault about it uses: the hole's,
/// fake hole's or screw's id, "key" or "lock".
struct NamedPiece {
    std::string name;
    BoardPiece box;
};

/// Every hole, fake hole, screw head, key and lock under a level root, seated as the scene
/// holds them; hidden ones too, since the drill's holes show later in the level.
std::vector<NamedPiece> boardPieces(engine::GameObject& level);

} // namespace content
