/*
 * Finds the two tap targets whose centres lie closest on screen, over all banner styles.
 * closestTargets takes the targets from the game once, then for each style lays the screen out and
 * lets closestPair project them through the layout's camera. `best` is carried from style to
 * style, so it ends as the overall minimum.
 */
#include "tools/levelcheck/Spacing.h"

#include "ads/ShownBanners.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/FingerReach.h"
#include "engine/render/Camera.h"
#include "game/Game_Manager.h"
#include "game/TapTargets.h"
#include "screens/ScreenLayout.h"
#include "tools/levelcheck/ViewCheck.h"

#include <vector>

namespace levelcheck {

namespace {

void closestPair(const engine::Camera& camera, const std::vector<TapTarget>& targets,
                 const char* style, std::optional<TargetSpacing>& best) {
    std::vector<engine::Vec2> at;
    for (const TapTarget& t : targets) {
        const engine::Vec3 p = camera.worldToScreenPoint(t.seen);
        at.push_back({p.x, p.y});
    }
    for (size_t i = 0; i < at.size(); ++i)
        for (size_t j = i + 1; j < at.size(); ++j) {
            // A gap of 44 times kPhonePagePixel on screen gives 44 here. The test below is strict,
            // so on a tie the earlier pair and style stay.
            const float css = (at[i] - at[j]).length() / engine::kPhonePagePixel;
            if (!best || css < best->cssPixels)
                best = TargetSpacing{css, targets[i].object->name, targets[j].object->name, style};
        }
}

} // namespace

std::optional<TargetSpacing> closestTargets(engine::World& world) {
    Game_Manager* gm = Game_Manager::instance.getOrNull();
    ScreenLayout* layout = levelLayout(world);
    engine::Camera* camera = layout ? layout->camera.getOrNull() : nullptr;
    if (!gm || !layout || !camera)
        return std::nullopt;
    const std::vector<TapTarget> targets = tapTargets(*gm, true);
    std::optional<TargetSpacing> best;
    for (const BannerStyle& style : bannerStyles()) {
        layout->apply(style.banners);
        closestPair(*camera, targets, style.name, best);
    }
    layout->apply(ShownBanners::now(world));
    return best;
}

} // namespace levelcheck
