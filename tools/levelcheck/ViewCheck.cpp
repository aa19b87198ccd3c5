#include "tools/levelcheck/ViewCheck.h"

#include "ads/ShownBanners.h"
#include "content/level/BoardGeometry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Rect.h"
#include "engine/ui/Widget.h"
#include "game/Game_Manager.h"
#include "screens/ScreenLayout.h"

#include <algorithm>
#include <cstdio>

namespace levelcheck {

namespace {

namespace board = content::board;

struct Piece {
    std::string name; ///< the hole, fake hole or screw; "key"; "lock"
    engine::Vec3 centre;
    engine::Vec2 half;
};

// Seated pieces as the scene holds them; hidden fake holes too, since the drill shows them.
void collect(engine::GameObject& g, std::vector<Piece>& out) {
    const engine::Vec3 at = g.transform().position();
    if (g.compareTag("Bolt") || g.compareTag("fakebolt")) {
        out.push_back({g.name, at, {board::kHoleRadius, board::kHoleRadius}});
    } else if (g.name == "Head") { // a screw's cap, under its "Shaft"
        const engine::Vec3 s = g.transform().lossyScale();
        const float r = board::kHeadRadius * std::max({s.x, s.y, s.z});
        engine::GameObject* screw = g.parentObject() ? g.parentObject()->parentObject() : nullptr;
        out.push_back({screw ? screw->name : g.name, at, {r, r}});
    } else if (g.compareTag("Key")) {
        if (auto* box = g.get<engine::BoxCollider>())
            out.push_back({"key", at, {box->size.x / 2, box->size.y / 2}});
    } else if (g.name == "___LOCK___") { // the body and the shackle over it
        out.push_back({"lock", at + engine::Vec3{0, 0.16f, 0}, {0.4f, 0.56f}});
    }
    for (auto* child : g.transform().children())
        collect(child->gameObject(), out);
}

engine::Rect onScreen(const engine::Camera& camera, const Piece& p) {
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (float dx : {-1.f, 1.f})
        for (float dy : {-1.f, 1.f}) {
            engine::Vec3 s =
                camera.worldToScreenPoint(p.centre + engine::Vec3{dx * p.half.x, dy * p.half.y, 0});
            l = std::min(l, s.x);
            r = std::max(r, s.x);
            t = std::min(t, s.y);
            b = std::max(b, s.y);
        }
    return {l, t, r - l, b - t};
}

std::string fieldOf(const content::LevelDesc& level, const std::string& name) {
    for (size_t i = 0; i < level.holes.size(); ++i)
        if (level.holes[i].id == name)
            return "holes[" + std::to_string(i) + "].position";
    for (size_t i = 0; i < level.screws.size(); ++i)
        if (level.screws[i].id == name)
            return "screws[" + std::to_string(i) + "].hole";
    for (size_t i = 0; i < level.fakeHoles.size(); ++i)
        if (level.fakeHoles[i].id == name)
            return "fakeHoles[" + std::to_string(i) + "].position";
    return name + ".position";
}

ScreenLayout* levelLayout(engine::World& w) {
    for (ScreenLayout* l : w.findObjectsOfType<ScreenLayout>())
        if (l->hudBand && l->toolRow)
            return l;
    return nullptr;
}

} // namespace

std::vector<ViewFault> viewFaults(engine::World& world, const content::LevelDesc& level) {
    std::vector<ViewFault> faults;
    Game_Manager* gm = Game_Manager::instance.getOrNull();
    ScreenLayout* layout = levelLayout(world);
    engine::Camera* camera = layout ? layout->camera.getOrNull() : nullptr;
    if (!gm || !gm->level || !layout || !camera) {
        faults.push_back({"", "the level screen has no layout, camera or level to look through"});
        return faults;
    }
    std::vector<Piece> pieces;
    collect(*gm->level, pieces);
    const engine::Rect screen{0, 0, engine::Camera::kReferenceWidth,
                              engine::Camera::kReferenceHeight};
    struct Style {
        const char* name;
        ShownBanners banners;
    };
    for (const Style& style : {Style{"no banner", {}}, Style{"a top banner", {.top = true}},
                               Style{"a smart banner", {.smart = true}}}) {
        layout->apply(style.banners);
        struct Band {
            const char* name;
            engine::Rect rect;
        };
        std::vector<Band> bands = {{"the HUD band", layout->hudBand->screenRect()},
                                   {"the tool row", layout->toolRow->screenRect()}};
        if (style.banners.top && layout->topStrip)
            bands.push_back({"the top banner's strip", layout->topStrip->screenRect()});
        if (style.banners.smart && layout->smartStrip)
            bands.push_back({"the smart banner's strip", layout->smartStrip->screenRect()});
        for (const Piece& p : pieces) {
            const engine::Rect r = onScreen(*camera, p);
            std::string under;
            if (r.intersect(screen) != r)
                under = "off screen";
            for (const Band& band : bands)
                if (under.empty() && !r.intersect(band.rect).empty())
                    under = std::string("under ") + band.name;
            if (under.empty())
                continue;
            char text[200];
            std::snprintf(text, sizeof text,
                          "\"%s\" lies %s with %s (screen %.0f..%.0f x %.0f..%.0f)", p.name.c_str(),
                          under.c_str(), style.name, double(r.x), double(r.right()), double(r.y),
                          double(r.bottom()));
            faults.push_back({fieldOf(level, p.name), text});
        }
    }
    layout->apply(ShownBanners::now(world));
    return faults;
}

} // namespace levelcheck
