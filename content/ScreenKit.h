#pragma once

#include "content/art/Clips.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Rect.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
class Widget;
} // namespace engine
class AudioManager;

// Widgets and colours shared by the splash, menu and level screens, so the three read as
// one game. Positions are canvas reference pixels relative to the parent.
namespace content::kit {

namespace colour {
inline constexpr engine::Color sky{0.25f, 0.55f, 0.72f, 1}; // screen backgrounds
inline constexpr engine::Color skyDark{0.16f, 0.38f, 0.55f, 1};
inline constexpr engine::Color card{0.99f, 0.95f, 0.86f, 1}; // panels
inline constexpr engine::Color ink{0.33f, 0.2f, 0.12f, 1};   // text on cards
inline constexpr engine::Color white{1, 1, 1, 1};
inline constexpr engine::Color orange{0.98f, 0.58f, 0.16f, 1}; // the main action
inline constexpr engine::Color green{0.35f, 0.74f, 0.29f, 1};  // go on / next
inline constexpr engine::Color teal{0.15f, 0.62f, 0.66f, 1};   // secondary actions
inline constexpr engine::Color purple{0.55f, 0.36f, 0.78f, 1}; // rewarded videos
inline constexpr engine::Color red{0.86f, 0.3f, 0.26f, 1};
inline constexpr engine::Color gold{1, 0.8f, 0.16f, 1};
inline constexpr engine::Color hud{0.1f, 0.16f, 0.24f, 0.82f};     // bars over the board
inline constexpr engine::Color dim{0.03f, 0.05f, 0.1f, 0.68f};     // behind a panel
inline constexpr engine::Color track{0.23f, 0.17f, 0.12f, 0.35f};  // empty part of a bar
inline constexpr engine::Color promoInk{0.15f, 0.12f, 0.1f, 1};    // text of the ad screens
inline constexpr engine::Color promoPaper{0.98f, 0.95f, 0.88f, 1}; // their cards
inline constexpr engine::Color wood{0.55f, 0.36f, 0.2f, 1};        // their buttons
} // namespace colour

/// The strips the banners take, kept clear of controls while a banner is shown: the top one
/// holds the network's banner and the in-house top banner, the bottom one the smart banner.
inline constexpr engine::Rect kTopBannerStrip{0, 0, 1080, 180};
inline constexpr engine::Rect kSmartBannerStrip{0, 1740, 1080, 180};

/// An empty object at `at` under `parent`.
engine::GameObject& node(engine::World& world, const std::string& name, engine::GameObject* parent,
                         engine::Vec2 at = {});
/// An invisible rectangle in canvas space that catches no touches: a banner's strip or a
/// band that layouts measure.
engine::Widget& area(engine::World& world, const std::string& name, engine::GameObject& parent,
                     engine::Rect rect);
/// A rounded box that catches no touches.
engine::Image& box(engine::World& world, const std::string& name, engine::GameObject& parent,
                   engine::Vec2 at, engine::Vec2 size, engine::Color colour, float radius = 28);
/// A full-screen box (a dimmer or a screen background) that swallows touches.
engine::Image& cover(engine::World& world, const std::string& name, engine::GameObject& parent,
                     engine::Color colour);
engine::Text& label(engine::World& world, const std::string& name, engine::GameObject& parent,
                    engine::Vec2 at, const std::string& text, float fontSize,
                    engine::Color colour = colour::white, bool bold = true);
/// A rounded button with a text on it; `onClick` runs first among its listeners.
engine::Button& button(engine::World& world, const std::string& name, engine::GameObject& parent,
                       engine::Vec2 at, engine::Vec2 size, engine::Color colour,
                       const std::string& text, float fontSize, std::function<void()> onClick);
/// A bar with a track and a fill; a handle when `handle` is set (the music slider).
engine::Slider& bar(engine::World& world, const std::string& name, engine::GameObject& parent,
                    engine::Vec2 at, engine::Vec2 size, engine::Color fill, bool handle = false);
/// A picture of a coin; `diameter` pixels across, drawn from a sprite of `pixels` (0: the
/// diameter) so a coin that grows stays sharp.
engine::Image& coin(engine::World& world, const std::string& name, engine::GameObject& parent,
                    engine::Vec2 at, float diameter, int pixels = 0);
/// A card with a drop shadow, for panels.
engine::Image& card(engine::World& world, const std::string& name, engine::GameObject& parent,
                    engine::Vec2 at, engine::Vec2 size);

/// Where the loading overlay draws among the canvases: over the banners and the native ad
/// (600, 700), which a full-screen overlay must hide, and under the full-screen ads (900 and
/// up), which may come up while it is shown.
inline constexpr int kLoadingOrder = 800;
/// The full-screen "Loading..." overlay, hidden, on a canvas of its own at kLoadingOrder.
engine::GameObject& loadingOverlay(engine::World& world);

/// An object with a Canvas of the given sorting order.
engine::GameObject& canvas(engine::World& world, const std::string& name,
                           engine::GameObject* parent, int order);

/// The flat widgets of the ad screens (in-house panels, the ad test panel and its list),
/// placed at canvas points whatever their parents' positions.
namespace flat {
/// An empty object at the canvas point `at`.
engine::GameObject& node(engine::World& world, const std::string& name, engine::GameObject* parent,
                         engine::Vec2 at);
/// A rounded box that takes touches.
engine::Image& box(engine::World& world, const std::string& name, engine::GameObject* parent,
                   engine::Vec2 at, engine::Vec2 size, engine::Color colour);
/// A plain text "Text" of the given size.
engine::Text& label(engine::World& world, engine::GameObject& parent, const std::string& text,
                    engine::Vec2 at, engine::Vec2 size, float fontSize,
                    engine::Color colour = colour::promoInk);
/// A wooden box that is a button, with its text on it when there is one.
engine::Button& button(engine::World& world, const std::string& name, engine::GameObject& parent,
                       engine::Vec2 at, engine::Vec2 size, const std::string& text,
                       std::function<void()> onClick = {});
} // namespace flat

/// The scene's click sound on every press of the button.
void clickSound(engine::Button& button, AudioManager& am);

/// A round, shaded disc sprite (coins, screw heads).
std::shared_ptr<engine::Sprite> discSprite(int diameter, engine::Color face, engine::Color rim);

/// A soft round glow, opaque in the middle and fading to nothing at the edge.
std::shared_ptr<engine::Sprite> glowSprite(int diameter, engine::Color colour);

/// The game's sounds, made once per world and kept for later scene loads.
const art::Clips& clips(engine::World& world);
/// Starts synthesising the clips on a worker thread, so that the first frames do not wait
/// for them; clips() then waits only for what is left.
void prepareClips(engine::World& world);
/// The scene's sound controller with the game's clips; `isMM` on the menu's.
AudioManager& audioManager(engine::World& world, bool isMM);

} // namespace content::kit
