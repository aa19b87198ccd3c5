#pragma once

#include "ads/ShownBanners.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Rect.h"

#include <functional>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Widget;
} // namespace engine

/// A box that must be seen on the board: a hole, a screw head, the key or the lock.
struct BoardPiece {
    engine::Vec3 centre; ///< world position
    engine::Vec2 half;   ///< half extents in the board's plane
};

// Keeps a screen clear of the banner strips the way phone games do: while a banner is
// shown, what would lie under its strip moves out of it, and on the level screen the board
// camera frames the level's pieces in the area left between the HUD band and the tool row,
// as large as the board allows there, so that its targets grow for a finger.
// It follows the banners every frame; apply() lays the screen out for any banner state, so
// tools can measure each one.
class ScreenLayout final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<engine::Widget> topStrip;   ///< the top banner's strip
    engine::Ref<engine::Widget> smartStrip; ///< the smart banner's strip
    /// Moved down by the top strip's depth while a top banner is shown.
    std::vector<engine::Ref<engine::GameObject>> belowTop;
    /// Moved up by the smart strip's depth while a smart banner is shown.
    std::vector<engine::Ref<engine::GameObject>> aboveSmart;

    // The level screen's board; all optional.
    engine::Ref<engine::Widget> hudBand; ///< the board lies below it
    engine::Ref<engine::Widget> toolRow; ///< and above it
    /// Other widgets the board stays above, shown or not (a level's hint lines).
    std::vector<engine::Ref<engine::Widget>> belowBoard;
    engine::Ref<engine::Camera> camera; ///< looks along +z without turning
    /// Runs once before the first layout, when the level has been chosen: adds what belongs
    /// to it (its hint lines) to the lists above.
    std::function<void(ScreenLayout&)> prepare;
    /// The pieces to keep in view, read once at the first layout.
    std::function<std::vector<BoardPiece>()> pieces;
    /// What else the board shows (its planks), read with the pieces: the camera comes closer
    /// only as far as it all stays in the area, but never frames wider for it.
    std::function<std::vector<BoardPiece>()> scenery;
    float margin = 30;          ///< reference pixels between the pieces and the bands
    float defaultFieldOfView{}; ///< the scene's framing; the scene's value if 0
    /// How much closer than the scene's framing the camera may come, so that a small board
    /// grows its targets without filling the screen with three screws.
    float maxZoom = 1.5f;
    /// Runs after every layout, for overlays drawn around the board.
    std::function<void()> laidOut;

    void Start() override;
    void Update() override;

    /// Lays the screen out as for these banners; kept until the shown banners change.
    void apply(ShownBanners banners);
    ShownBanners applied() const { return m_applied; }
    /// The area the board is framed in: between the HUD band and the tool row, inset by the
    /// margin. The whole screen when the screen has neither.
    engine::Rect boardArea() const;

private:
    void setUp();
    void frameBoard();

    /// Offsets over distance from the camera that the pieces span.
    struct Extent {
        float left, right, low, high;
        bool empty() const { return left > right; }
    };
    Extent extentOf(const std::vector<BoardPiece>& pieces) const;
    /// The focal length that shows `e` whole in `area`.
    static float fit(const Extent& e, const engine::Rect& area);

    struct Moved {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 base;
    };
    std::vector<Moved> m_top, m_smart;
    std::vector<BoardPiece> m_pieces;
    std::vector<BoardPiece> m_board; ///< the pieces and the scenery
    bool m_started = false;
    ShownBanners m_seen, m_applied;
};
