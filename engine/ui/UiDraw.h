#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/PixelGrid.h"
#include "engine/render/Rect.h"

#include <optional>
#include <vector>

namespace engine {

class Canvas;
class Fonts;
class Widget;
class World;

/// What a widget draws into: the frame's list, the current clip, the fonts (null when
/// no font could be opened; text then draws nothing) and how reference pixels land on
/// the window's.
struct UiDrawContext {
    DrawList& list;
    Fonts* fonts = nullptr;
    std::optional<Rect> clip;
    PixelGrid grid;
};

/// A live widget in draw order, with the clip its scroll-view ancestors impose.
struct WidgetEntry {
    Widget* widget = nullptr;
    std::optional<Rect> clip;
};

/// Every enabled widget of every active canvas, back to front: canvases by sortingOrder,
/// then depth first through each hierarchy, components of one object in order. `roots`,
/// when given, receives the root canvases in that order.
std::vector<WidgetEntry> collectWidgets(World& world, std::vector<Canvas*>* roots = nullptr);

} // namespace engine
