/*
 * Checks that the board's pieces are in view and take taps on the level screen, under each banner
 * style. For each style viewFaults lays the screen out, projects each piece's box and reports
 * those that leave the screen or overlap a band; their names go into `hidden`. liftedFaults then
 * poses each screw in turn as lifted, through HeldUp, and asks the game itself which object a tap
 * reaches. The world is changed on the way: HeldUp puts each screw back, and the layout is applied
 * for the shown banners at the end.
 */
#include "tools/levelcheck/ViewCheck.h"

#include "ads/ShownBanners.h"
#include "content/BoardPieces.h"
#include "content/level/BoardGeometry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Rect.h"
#include "engine/ui/Widget.h"
#include "game/Bolt.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"
#include "screens/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

namespace levelcheck {

namespace {

namespace board = content::board;

// The smallest upright rectangle around the box's four projected corners, taken at the depth of
// its centre: corners at x 100 and 140 and y 300 and 350 give {100, 300, 40, 50}. The huge start
// values give way to the first corner.
engine::Rect onScreen(const engine::Camera& camera, const BoardPiece& p) {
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

// The path in the level description that a fault on this piece points to: the third hole gives
// "holes[2].position", while a screw leads to its `hole` field. The first match wins, holes before
// screws before fake holes; any other name becomes the path itself.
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

// Searches depth first, the object itself included. It gives null when nothing at or below it has
// that name, and liftedFaults then skips the check that needs the head.
engine::GameObject* headOf(engine::GameObject& g) {
    if (g.name == "Head")
        return &g;
    for (auto* child : g.transform().children())
        if (engine::GameObject* head = headOf(child->gameObject()))
            return head;
    return nullptr;
}

// A screw held where a finished lift leaves it, and let go as it was.
class HeldUp {
public:
    // Expects that no screw is in hand, since the destructor sets gm.Screw to null and not to what
    // it was. The lifted pose is worked out from the resting position, so that is saved before the
    // screw moves.
    HeldUp(Game_Manager& gm, Screw& s) : m_gm(gm), m_screw(s), m_t(s.transform()) {
        m_at = m_t.position();
        m_turn = m_t.localRotation();
        m_scale = m_t.localScale();
        const Game_Manager::Pose up = gm.liftedPose(m_at);
        m_t.setPosition(up.position);
        m_t.setLocalScale(up.scale);
        m_t.setLocalEulerAngles(up.localAngles);
        gm.Screw = s.gameObject();
        s.bolt->OutStateFunc();
    }
    // Runs at the end of each pass in liftedFaults, so this screw is back before the next one is
    // lifted. Position is restored in world space, turn and scale in local space, just as they
    // were saved.
    ~HeldUp() {
        m_t.setPosition(m_at);
        m_t.setLocalRotation(m_turn);
        m_t.setLocalScale(m_scale);
        m_gm.Screw = nullptr;
        m_screw.bolt->TakenState = State::SpaceOccupied;
        m_screw.bolt->CheckStateFunc();
    }
    // A copy would put the screw back a second time.
    HeldUp(const HeldUp&) = delete;
    HeldUp& operator=(const HeldUp&) = delete;

private:
    Game_Manager& m_gm;
    Screw& m_screw;
    engine::Transform& m_t;
    engine::Vec3 m_at, m_scale;
    engine::Quat m_turn;
};

struct Target {
    engine::GameObject* object;
    engine::Vec3 seen; ///< where the player sees it: a screw's head, a hole's middle
    float radius;      ///< of what is drawn there, in world units
};

// A point of the target's drawn disc where a tap reaches it: its middle, else a point of it
// the lifted screw's head leaves in view (a tap on that head keeps to the lifted screw).
std::optional<engine::Vec2> reachableAt(Game_Manager& gm, const engine::Camera& camera,
                                        const Target& t) {
    const engine::Vec3 c = camera.worldToScreenPoint(t.seen);
    // Gives the drawn radius in screen units: a point one world radius to the side is projected
    // too, and the distance in x is taken.
    const engine::Vec3 edge = camera.worldToScreenPoint(t.seen + engine::Vec3{t.radius, 0, 0});
    const float r = std::abs(edge.x - c.x);
    constexpr int kDirections = 12;
    // At most 13 probes: the middle, then 12 points 30 degrees apart at half the radius. With r =
    // 20 and i = 3, the probe lies 10 units from the middle along y.
    for (float ring : {0.f, 0.5f})
        for (int i = 0; i < (ring == 0 ? 1 : kDirections); ++i) {
            const float a = 6.2831853f * float(i) / kDirections;
            const engine::Vec2 p{c.x + ring * r * std::cos(a), c.y + ring * r * std::sin(a)};
            if (gm.boardTarget(p) == t.object)
                return p;
        }
    return std::nullopt;
}

// With each screw lifted in turn, its head must keep a tap on it (which does nothing), and
// every other screw, every free hole and the lifted screw's own hole must take a tap where
// the player sees it: its middle, or the part of it the lifted head leaves in view. Pieces
// in `hidden` already have a fault of their own.
void liftedFaults(Game_Manager& gm, const engine::Camera& camera, const content::LevelDesc& level,
                  const char* style, const std::set<std::string>& hidden,
                  std::vector<ViewFault>& faults) {
    std::vector<Screw*> screws;
    // HeldUp uses the bolt without a test, so a screw that has none is left out here, as is an
    // inactive one.
    for (auto& ref : gm.levelinfo->screws)
        if (Screw* s = ref.getOrNull(); s && s->bolt && s->gameObject().activeInHierarchy())
            screws.push_back(s);
    std::vector<Bolt*> holes = gm.world().findObjectsOfType<Bolt>();
    for (Screw* lifted : screws) {
        HeldUp held(gm, *lifted);
        std::vector<Target> targets;
        for (Screw* s : screws)
            if (s != lifted)
                if (engine::GameObject* head = headOf(s->gameObject()))
                    targets.push_back({&s->gameObject(), head->transform().position(),
                                       board::kHeadRadius * s->transform().lossyScale().x});
        // The lifted screw's own hole is matched by identity, whatever its state; the other holes
        // count when empty.
        for (Bolt* h : holes)
            if (h->TakenState == State::Empty || h == lifted->bolt.getOrNull())
                targets.push_back(
                    {&h->gameObject(), h->transform().position(), board::kHoleRadius});
        if (engine::GameObject* head = headOf(lifted->gameObject())) {
            const engine::Vec3 p = camera.worldToScreenPoint(head->transform().position());
            engine::GameObject* got = gm.boardTarget({p.x, p.y});
            if (got != &lifted->gameObject()) {
                char text[200];
                // A text longer than the buffer is cut, so long names shorten the message. The
                // temporary string around the name lasts until the call returns.
                std::snprintf(text, sizeof text,
                              "with \"%s\" lifted, a tap on its head reaches %s with %s (screen "
                              "%.0f, %.0f)",
                              lifted->gameObject().name.c_str(),
                              got ? ("\"" + got->name + "\"").c_str() : "nothing", style,
                              double(p.x), double(p.y));
                faults.push_back({fieldOf(level, lifted->gameObject().name), text});
            }
        }
        for (const Target& t : targets) {
            if (hidden.count(t.object->name) || reachableAt(gm, camera, t))
                continue;
            const engine::Vec3 p = camera.worldToScreenPoint(t.seen);
            engine::GameObject* got = gm.boardTarget({p.x, p.y});
            char text[240];
            std::snprintf(text, sizeof text,
                          "with \"%s\" lifted, a tap on \"%s\" reaches %s%s%s with %s (screen "
                          "%.0f, %.0f)",
                          lifted->gameObject().name.c_str(), t.object->name.c_str(),
                          got ? "\"" : "", got ? got->name.c_str() : "nothing", got ? "\"" : "",
                          style, double(p.x), double(p.y));
            // The last value is true when the lifted screw itself took the tap, false when another
            // object or nothing did.
            faults.push_back({fieldOf(level, t.object->name), text, got == &lifted->gameObject()});
        }
    }
}

} // namespace

ScreenLayout* levelLayout(engine::World& w) {
    // Takes the first layout with both parts set; viewFaults relies on this and uses them without
    // a test.
    for (ScreenLayout* l : w.findObjectsOfType<ScreenLayout>())
        if (l->hudBand && l->toolRow)
            return l;
    return nullptr;
}

const std::array<BannerStyle, 3>& bannerStyles() {
    static const std::array<BannerStyle, 3> styles = {
        BannerStyle{"no banner", {}}, BannerStyle{"a top banner", {.top = true}},
        BannerStyle{"a smart banner", {.smart = true}}};
    return styles;
}

std::vector<ViewFault> viewFaults(engine::World& world, const content::LevelDesc& level) {
    std::vector<ViewFault> faults;
    Game_Manager* gm = Game_Manager::instance.getOrNull();
    ScreenLayout* layout = levelLayout(world);
    engine::Camera* camera = layout ? layout->camera.getOrNull() : nullptr;
    // A scene that cannot be checked is a fault of its own, with an empty field, rather than an
    // empty list that would read as a pass.
    if (!gm || !gm->level || !layout || !camera) {
        faults.push_back({"", "the level screen has no layout, camera or level to look through"});
        return faults;
    }
    const std::vector<content::NamedPiece> pieces = content::boardPieces(*gm->level);
    const engine::Rect screen{0, 0, engine::Camera::kReferenceWidth,
                              engine::Camera::kReferenceHeight};
    for (const BannerStyle& style : bannerStyles()) {
        layout->apply(style.banners);
        struct Band {
            const char* name;
            engine::Rect rect;
        };
        // Read after apply(), so that the rectangles belong to this style.
        std::vector<Band> bands = {{"the HUD band", layout->hudBand->screenRect()},
                                   {"the tool row", layout->toolRow->screenRect()}};
        if (style.banners.top && layout->topStrip)
            bands.push_back({"the top banner's strip", layout->topStrip->screenRect()});
        if (style.banners.smart && layout->smartStrip)
            bands.push_back({"the smart banner's strip", layout->smartStrip->screenRect()});
        std::set<std::string> hidden;
        for (const content::NamedPiece& p : pieces) {
            const engine::Rect r = onScreen(*camera, p.box);
            std::string under;
            // A piece counts as off screen as soon as a part of it sticks out, for its cut with
            // the screen then differs from the whole box.
            if (r.intersect(screen) != r)
                under = "off screen";
            // One reason for each piece and style: off screen comes first, then the first band in
            // the list that it overlaps.
            for (const Band& band : bands)
                if (under.empty() && !r.intersect(band.rect).empty())
                    under = std::string("under ") + band.name;
            if (under.empty())
                continue;
            hidden.insert(p.name);
            char text[200];
            std::snprintf(text, sizeof text,
                          "\"%s\" lies %s with %s (screen %.0f..%.0f x %.0f..%.0f)", p.name.c_str(),
                          under.c_str(), style.name, double(r.x), double(r.right()), double(r.y),
                          double(r.bottom()));
            faults.push_back({fieldOf(level, p.name), text});
        }
        if (gm->levelinfo)
            liftedFaults(*gm, *camera, level, style.name, hidden, faults);
    }
    layout->apply(ShownBanners::now(world));
    return faults;
}

} // namespace levelcheck
