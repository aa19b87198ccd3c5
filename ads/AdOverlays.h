#pragma once

namespace engine {
class World;
}

/// Closes what ads left on screen when the player leaves a screen: the in-house full-screen
/// panels (the interstitial stand-in and the app-open ad) and the network's full-screen ad
/// where its close is allowed, so the next screen does not open under them.
void closeAdOverlays(engine::World& world);
