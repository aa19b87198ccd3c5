#pragma once

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace content {

/// Builds the persistent ad object "AdsManager" for the first scene: Adds, AddsCalling,
/// AppLovinAdsManager, IH_AdsManager and NativeAdsManager, with its five in-house panels
/// wired to the slots. Installs the simulated ad network from the config when the world
/// has none, and loads AddIds once per run. Call it inside a scene builder.
engine::GameObject& buildAdObject(engine::World& world);

/// The ad test panel "AdTestPanel" on a canvas of its own, inactive until opened, with a
/// DOAdsTest bound to its buttons, a native-ad screen and the ad list screen.
engine::GameObject& buildAdTestPanel(engine::World& world);

/// A small unlabelled control in the top left corner of `menuCanvas` that opens the test
/// panel (built on first use). Only when the config's "AdTestPanel" is true; otherwise
/// nothing is built and nullptr is returned.
engine::GameObject* addAdTestPanelEntry(engine::World& world, engine::GameObject& menuCanvas);

/// A scrolling list of level rows with an in-house ad tile (LevelsAdsHandler) among them,
/// inactive until opened; its close button hides it again.
engine::GameObject& buildAdListScreen(engine::World& world);

} // namespace content
