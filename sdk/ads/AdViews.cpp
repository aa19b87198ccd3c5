/*
 * Builds the simulated ads out of ordinary scene objects: each one is a canvas root that survives
 * scene loads, with coloured boxes, labels and buttons beneath it. Positions are absolute on a
 * 1080 by 1920 screen, with y growing downwards. Ad logic stays with the caller, which passes in
 * the callbacks, feeds the countdown and decides what is visible. Objects are reached again
 * through Refs, so a call for an ad that is no longer there does nothing.
 */
#include "sdk/ads/AdViews.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace sdk::ads {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

GameObject& canvas(engine::World& world, const std::string& name, int order) {
    auto& g = world.createObject(name);
    world.dontDestroyOnLoad(g);
    g.add<engine::Canvas>().sortingOrder = order;
    return g;
}

// The centre is a screen position, not an offset from the parent, which is why a button's label
// gets the same centre as its box.
GameObject& box(engine::World& world, GameObject& parent, const std::string& name, Vec2 centre,
                Vec2 size, Color color) {
    auto& g = world.createObject(name, &parent);
    g.transform().setPosition({centre.x, centre.y, 0});
    auto& image = g.add<engine::Image>();
    image.size = size;
    image.color = color;
    return g;
}

engine::Text& label(engine::World& world, GameObject& parent, const std::string& text, Vec2 centre,
                    Vec2 size, float fontSize, Color color) {
    auto& g = world.createObject("Label", &parent);
    g.transform().setPosition({centre.x, centre.y, 0});
    auto& t = g.add<engine::Text>();
    t.size = size;
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    // Leaves the touch to the button under the text.
    t.raycastTarget = false;
    return t;
}

engine::Button& button(engine::World& world, GameObject& parent, const std::string& name,
                       const std::string& text, Vec2 centre, Vec2 size,
                       std::function<void()> onClick) {
    auto& g = box(world, parent, name, centre, size, {0.15f, 0.15f, 0.15f, 0.9f});
    auto& b = g.add<engine::Button>();
    b.addListener(std::move(onClick));
    label(world, g, text, centre, size, 56, {1, 1, 1, 1});
    return b;
}

// The enum runs row by row, three to a row, so its value splits into column and row: BottomCenter
// is 7, column 1 and row 2, which puts a 1080 by 168 banner at 540, 1836. Reordering
// AdViewPosition would break this.
Vec2 place(AdViewPosition p, Vec2 size) {
    constexpr float kW = 1080, kH = 1920;
    int col = int(p) % 3, row = int(p) / 3;
    float x = col == 0 ? size.x / 2 : col == 1 ? kW / 2 : kW - size.x / 2;
    float y = row == 0 ? size.y / 2 : row == 1 ? kH / 2 : kH - size.y / 2;
    return {x, y};
}

} // namespace

void AdViews::openFullscreen(bool rewarded, std::function<void()> onClose,
                             std::function<void()> onClick) {
    // An earlier ad has to go before the Refs to it are overwritten below.
    closeFullscreen();
    auto& root = canvas(m_world, kFullscreenName, kSortingOrder);
    // The backdrop takes every touch: the UI owns it, so neither the buttons nor the board
    // underneath get it.
    box(m_world, root, "Backdrop", {540, 960}, {1080, 1920}, {0.05f, 0.05f, 0.08f, 0.97f});
    auto& creative = button(m_world, root, "Creative", rewarded ? "Test rewarded ad" : "Test ad",
                            {540, 960}, {900, 1200}, std::move(onClick));
    if (auto* img = creative.gameObject().get<engine::Image>())
        img->color = rewarded ? Color{0.2f, 0.45f, 0.25f, 1} : Color{0.2f, 0.3f, 0.5f, 1};
    auto& countdown = label(m_world, root, "", {960, 120}, {200, 120}, 64, {1, 1, 1, 1});
    countdown.gameObject().name = "Countdown";
    m_countdownText = countdown.gameObject();
    auto& close =
        button(m_world, root, kCloseName, "X", {980, 100}, {140, 140}, std::move(onClose));
    close.backKey = true; // once the countdown has shown it
    // Hidden until setCountdown is given 0 or less. The countdown text sits in the same corner and
    // is emptied by that same call.
    close.gameObject().setActive(false);
    m_closeButton = close.gameObject();
    m_fullscreen = root;
}

void AdViews::setCountdown(double secondsLeft) {
    // Rounds up, so 0.3 seconds left still reads 1 and the text goes from 1 straight to empty.
    if (auto* g = m_countdownText.getOrNull())
        if (auto* t = g->get<engine::Text>())
            t->text = secondsLeft > 0 ? std::to_string(int(std::ceil(secondsLeft))) : "";
    if (auto* b = m_closeButton.getOrNull())
        b->setActive(secondsLeft <= 0);
}

void AdViews::closeFullscreen() {
    if (auto* g = m_fullscreen.getOrNull())
        m_world.destroy(*g);
    m_fullscreen.reset();
}

void AdViews::buildAdView(bool mrec, const std::string& unit, AdViewPosition position) {
    // Comes first because the map entry is overwritten at the end, and with it the handle to an
    // older view of this unit.
    destroyAdView(mrec, unit);
    Vec2 size = mrec ? Vec2{600, 500} : Vec2{1080, 168};
    auto& root =
        canvas(m_world, mrec ? "SimulatedAd MREC" : "SimulatedAd Banner", kSortingOrder - 1);
    Vec2 centre = place(position, size);
    auto& body = box(m_world, root, "Body", centre, size, {0.85f, 0.85f, 0.9f, 1});
    label(m_world, body, mrec ? "Test MREC" : "Test banner", centre, size, 48,
          {0.1f, 0.1f, 0.2f, 1});
    // A new view stays hidden until setAdViewVisible turns it on. Its order, one below the
    // full-screen ad, lets that ad cover it.
    root.setActive(false);
    m_adViews[{mrec, unit}] = root;
}

void AdViews::setAdViewVisible(bool mrec, const std::string& unit, bool visible) {
    if (auto* g = adView(mrec, unit))
        g->setActive(visible);
}

void AdViews::destroyAdView(bool mrec, const std::string& unit) {
    if (auto* g = adView(mrec, unit))
        m_world.destroy(*g);
    m_adViews.erase({mrec, unit});
}

// Null means either that no view was built under this key or that its object is gone.
engine::GameObject* AdViews::adView(bool mrec, const std::string& unit) const {
    auto it = m_adViews.find({mrec, unit});
    return it == m_adViews.end() ? nullptr : it->second.getOrNull();
}

void AdViews::openDebugger(const std::string& text) {
    // Looked up by name because no member keeps a Ref to the panel; opening it again replaces the
    // old text.
    if (auto* old = m_world.find(kDebuggerName))
        m_world.destroy(*old);
    auto& root = canvas(m_world, kDebuggerName, kSortingOrder + 1);
    box(m_world, root, "Backdrop", {540, 960}, {1080, 1920}, {1, 1, 1, 0.96f});
    auto& t = label(m_world, root, text, {540, 900}, {980, 1500}, 40, {0.1f, 0.1f, 0.1f, 1});
    t.align = engine::Text::Align::Left;
    // Through the Ref a press after the panel has gone does nothing. The handler also captures
    // this, so the AdViews must outlive the panel.
    engine::Ref<GameObject> self(root);
    button(m_world, root, kDebuggerCloseName, "Close", {540, 1760}, {400, 140}, [this, self] {
        if (auto* g = self.getOrNull())
            m_world.destroy(*g);
    }).backKey = true;
}

} // namespace sdk::ads
