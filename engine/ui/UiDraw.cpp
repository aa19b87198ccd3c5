/*
 * Flattens the canvas hierarchies into one list in draw order. collectWidgets sorts the outermost
 * canvases and walk descends each, adding parents before children and narrowing the clip on the
 * way, so reading the list backwards meets the topmost widget first.
 */
#include "engine/ui/UiDraw.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widget.h"

#include <algorithm>

namespace engine {

static void walk(GameObject& g, std::optional<Rect> clip, std::vector<WidgetEntry>& out) {
    if (!g.activeInHierarchy())
        return;
    std::optional<Rect> childClip = clip;
    for (auto& c : g.components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (!w || !w->enabled())
            continue;
        // The entry gets the clip from above; the widget's own rectangle limits only its children.
        out.push_back({w, clip});
        if (w->clipsChildren()) {
            Rect r = w->screenRect();
            childClip = childClip ? childClip->intersect(r) : r;
        }
    }
    for (auto* child : g.transform().children())
        walk(child->gameObject(), childClip, out);
}

std::vector<WidgetEntry> collectWidgets(World& world, std::vector<Canvas*>* rootsOut) {
    std::vector<Canvas*> roots;
    for (auto* c : world.findObjectsOfType<Canvas>()) {
        auto* parent = c->gameObject().parentObject();
        // A nested canvas is reached by walking the outer one; as a root it would be listed twice.
        if (!parent || !parent->getInParent<Canvas>())
            roots.push_back(c);
    }
    // Stable, so canvases of equal sortingOrder keep the order they were found in.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<WidgetEntry> out;
    for (auto* c : roots)
        walk(c->gameObject(), std::nullopt, out);
    if (rootsOut)
        *rootsOut = std::move(roots);
    return out;
}

} // namespace engine
