#include "content/IntroCards.h"

#include "content/ScreenKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Game_Manager.h"
#include "game/LevelNumber.h"
#include "game/ToolUnlocks.h"
#include "game/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace content {

namespace {

struct Box {
    engine::Vec2 lo, hi;
    bool overlaps(const Box& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

// The box around a plank as it lies at the start: enough to tell planks that cover each other.
Box boxOf(const PlankDesc& p) {
    std::vector<engine::Vec2> points = p.polygon;
    if (!p.polygonOutline) {
        const engine::Vec2 h = p.size * 0.5f;
        points = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    }
    const float a = p.rotation * std::numbers::pi_v<float> / 180, c = std::cos(a), s = std::sin(a);
    Box b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (engine::Vec2 q : points) {
        const engine::Vec2 w{p.position.x + q.x * c - q.y * s, p.position.y + q.x * s + q.y * c};
        b.lo = {std::min(b.lo.x, w.x), std::min(b.lo.y, w.y)};
        b.hi = {std::max(b.hi.x, w.x), std::max(b.hi.y, w.y)};
    }
    return b;
}

bool layered(const LevelDesc& level) {
    for (size_t i = 0; i < level.planks.size(); ++i)
        for (size_t j = i + 1; j < level.planks.size(); ++j)
            if (level.planks[i].depth != level.planks[j].depth &&
                boxOf(level.planks[i]).overlaps(boxOf(level.planks[j])))
                return true;
    return false;
}

bool swinging(const LevelDesc& level) {
    std::set<std::string> screwed;
    for (const auto& s : level.screws)
        screwed.insert(s.hole);
    return std::any_of(level.planks.begin(), level.planks.end(), [&](const PlankDesc& p) {
        return std::count_if(p.openings.begin(), p.openings.end(),
                             [&](const std::string& h) { return screwed.count(h) > 0; }) == 1;
    });
}

bool shaped(const LevelDesc& level) {
    return std::any_of(level.planks.begin(), level.planks.end(),
                       [](const PlankDesc& p) { return p.polygonOutline; });
}

struct Mechanic {
    bool (*uses)(const LevelDesc&, int number);
    const char* line;
};

// In the order a level that brings two of them names them.
const Mechanic kMechanics[] = {
    {[](const LevelDesc& l, int) { return l.key.has_value(); },
     "New: drop a plank on the key to open the lock"},
    {[](const LevelDesc& l, int) { return layered(l); },
     "New: layers. Free the planks in front first"},
    {[](const LevelDesc& l, int) { return swinging(l); }, "New: a plank on one screw swings"},
    {[](const LevelDesc& l, int) { return shaped(l); },
     "New: shaped planks fall just as the bars do"},
    {[](const LevelDesc&, int n) { return n >= toolunlock::kHammerLevel; },
     "New tool: the hammer knocks a screw out"},
    {[](const LevelDesc& l, int n) { return n >= toolunlock::kDrillLevel && !l.fakeHoles.empty(); },
     "New tool: the drill makes a hole at a red ring"},
};

} // namespace

std::vector<std::vector<std::string>> introLines(const std::vector<LevelDesc>& levels) {
    std::vector<std::vector<std::string>> out(levels.size());
    for (const Mechanic& m : kMechanics)
        // The first level teaches with its how-to-play card alone.
        for (size_t i = 1; i < levels.size(); ++i)
            if (m.uses(levels[i], int(i) + 1)) {
                out[i].push_back(m.line);
                break;
            }
    return out;
}

std::vector<std::string> cardLines(const std::vector<LevelDesc>& levels, int stored) {
    const auto n = size_t(levelnumber::played(stored));
    if (n == levels.size() && n > 0)
        return {kEndOfRunLine};
    if (n >= levels.size())
        return {};
    return introLines(levels)[n];
}

std::vector<std::string> cardLines(const LevelCatalog& levels, int stored) {
    const auto n = size_t(levelnumber::played(stored));
    if (n >= levels.size())
        return n == levels.size() && n > 0 ? std::vector<std::string>{kEndOfRunLine}
                                           : std::vector<std::string>{};
    if (n == 0)
        return {};
    // Only what this level uses can be new, and a level before it that uses the same shows
    // it is not: the search back stops there, mostly at the level just before. A file that
    // does not read counts as a board with no mechanic; the scene reports it when reached.
    const LevelDesc here = levels.load(n).parse.level.value_or(LevelDesc{});
    std::vector<const Mechanic*> fresh;
    for (const Mechanic& m : kMechanics)
        if (m.uses(here, int(n) + 1))
            fresh.push_back(&m);
    for (size_t i = n - 1; i >= 1 && !fresh.empty(); --i) {
        const LevelDesc before = levels.load(i).parse.level.value_or(LevelDesc{});
        std::erase_if(fresh, [&](const Mechanic* m) { return m->uses(before, int(i) + 1); });
    }
    std::vector<std::string> lines;
    for (const Mechanic* m : fresh)
        lines.push_back(m->line);
    return lines;
}

void buildIntroCard(engine::World& world, engine::GameObject& canvas, Game_Manager& gm,
                    const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    engine::GameObject& card = kit::node(world, "IntroCard", &canvas);
    engine::GameObject& fade = kit::node(world, "IntroCardFade", &card);
    // Any tap closes it: the whole screen is its button, so the tap reaches no screw.
    engine::Image& dim = kit::cover(world, "IntroCardBTN", fade, kit::colour::dim);
    auto& close = dim.gameObject().add<engine::Button>();
    close.size = {1080, 1920};
    close.targetGraphic = dim;
    close.backKey = true;
    const float height = 150 + 60 * float(lines.size());
    engine::Image& faceImage = kit::card(world, "Card", fade, {540, 960}, {1010, height});
    faceImage.raycastTarget = false; // a tap on the card is a tap on the dimmer
    engine::GameObject& face = faceImage.gameObject();
    float y = -height / 2 + 70;
    for (const std::string& line : lines) {
        engine::Text& text =
            kit::label(world, "IntroLine", face, {0, y}, line, 32, kit::colour::ink);
        text.size = {960, 60};
        y += 60;
    }
    kit::label(world, "TapToGoOn", face, {0, y + 10}, "Tap to play", 30, kit::colour::orange);

    auto& hold = card.add<Tutorial>();
    hold.manager = gm;
    hold.tutorial = Selected_Tutorial::Tutorial2;
    hold.OutLine = kit::node(world, "IntroCardOutline", &card);
    hold.Fade = fade;
    engine::Ref<Tutorial> ref(hold);
    close.addListener([ref] {
        if (ref)
            ref->T_2();
    });
}

} // namespace content
