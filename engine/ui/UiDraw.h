#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

#include <optional>
#include <vector>

namespace engine {

class Fonts;
class Widget;
class World;

/// What a widget draws into: the frame's list, the current clip and the fonts (null when
/// no font could be opened; text then draws nothing).
struct UiDrawContext {
    DrawList& list;
    Fonts* fonts = nullptr;
    std::optional<Rect> clip;
};

/// A live widget in draw order, with the clip its scroll-view ancestors impose.
struct WidgetEntry {
    Widget* widget = nullptr;
    std::optional<Rect> clip;
};

/// Every enabled widget of every active canvas, back to front: canvases by sortingOrder,
/// then depth first through each hierarchy, components of one object in order.
std::vector<WidgetEntry> collectWidgets(World& world);

} // namespace engine
