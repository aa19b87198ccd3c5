/*
 * Checks which points the triangles of pictures and fills cover, how an animator feeds time to its
 * clip, and when a particle burst appears and ends. The fixture supplies a camera and the
 * renderer, and each test adds its own objects. Pictures are judged through covered(), which
 * searches the draw list as last built, so a test that changes an image has to call
 * buildDrawList() before it asks.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

class RenderEffects : public enginetest::TestWorld {
protected:
    RenderEffects() {
        auto& cam = world->createObject("Main Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.add<Camera>();
        render = &world->addSubsystem(std::make_unique<RenderSystem>(*world));
    }
    /// Whether any triangle of the frame covers the point.
    bool covered(Vec2 p) {
        const DrawList& list = render->drawList();
        for (auto& c : list.commands())
            for (uint32_t i = 0; i + 2 < c.indexCount; i += 3) {
                // Indices count from the command's own first vertex, so firstVertex is added
                // before the lookup.
                auto at = [&](uint32_t k) {
                    return list
                        .vertices()[c.firstVertex + uint32_t(list.indices()[c.firstIndex + k])]
                        .position;
                };
                Vec2 a = at(i), b = at(i + 1), d = at(i + 2);
                // Twice the signed area of the triangle o, e, q: its sign tells on which side of
                // the line from o to e the point q lies.
                auto side = [](Vec2 o, Vec2 e, Vec2 q) {
                    return (e.x - o.x) * (q.y - o.y) - (e.y - o.y) * (q.x - o.x);
                };
                float s1 = side(a, b, p), s2 = side(b, d, p), s3 = side(d, a, p);
                // The point is inside when it lies on the same side of all three edges; both signs
                // are accepted because a triangle may be wound either way, and zero counts a point
                // on an edge as covered. A triangle of almost no area is then ruled out, since all
                // three values are near zero for any point along its line.
                if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
                    if (std::fabs(side(a, b, d)) > 1e-3f)
                        return true;
            }
        return false;
    }
    RenderSystem* render = nullptr;
};

} // namespace

// A large round shape (the splash's disc) follows its circle to within a pixel all round,
// not a polygon whose straight sides show.
TEST_F(RenderEffects, ALargeRoundImageFollowsItsCircle) {
    auto& canvas = world->createObject("Canvas");
    canvas.add<Canvas>();
    auto& g = world->createObject("disc", &canvas);
    g.transform().setPosition({540, 960, 0});
    auto& img = g.add<Image>();
    img.size = {900, 900};
    img.rounded = true;
    // Half the side of 900, so the four rounded corners meet and the square becomes a circle.
    img.cornerRadius = 450;
    render->buildDrawList();
    std::vector<int> off; // degrees where the edge strays
    // One unit inside the radius must be covered and one unit outside must not. A polygon of n
    // equal sides with its corners on the circle falls short by 450 * (1 - cos(pi / n)) in the
    // middle of a side, which drops below 1 only from 48 sides on.
    for (int degree = 0; degree < 360; ++degree) {
        const float a = float(degree) * kDeg2Rad;
        const Vec2 along{std::cos(a), std::sin(a)};
        if (!covered(Vec2{540, 960} + along * 449) || covered(Vec2{540, 960} + along * 451))
            off.push_back(degree);
    }
    // The message is put together only when the check fails, and off then has a first element to
    // read.
    EXPECT_TRUE(off.empty()) << off.size() << " degrees off the circle, the first at " << off[0];
}

TEST_F(RenderEffects, ImageFillsCoverTheirPart) {
    auto& canvas = world->createObject("Canvas");
    canvas.add<Canvas>();
    auto& g = world->createObject("img", &canvas);
    g.transform().setPosition({500, 500, 0});
    auto& img = g.add<Image>();
    img.size = {200, 200}; // x and y 400..600
    // One point in the middle of each quarter of the image; y grows downwards.
    const Vec2 topLeft{450, 450}, topRight{550, 450}, bottomLeft{450, 550}, bottomRight{550, 550};
    struct Case {
        const char* name;
        Image::Fill fill;
        float amount;
        bool rounded;
        std::vector<Vec2> in, out;
    };
    // Radial fills start at the top and run clockwise, so a quarter reaches the top right alone
    // and three quarters leave out just the top left. In the rounded case the point (401, 401)
    // lies one unit in from the corner and is cut away, while (402, 500) on the straight left edge
    // stays.
    std::vector<Case> cases = {
        {"horizontal half",
         Image::Fill::Horizontal,
         0.5f,
         false,
         {topLeft, bottomLeft},
         {topRight, bottomRight}},
        {"vertical half fills from the bottom",
         Image::Fill::Vertical,
         0.5f,
         false,
         {bottomLeft, bottomRight},
         {topLeft, topRight}},
        {"radial quarter: top right",
         Image::Fill::Radial,
         0.25f,
         false,
         {topRight},
         {bottomRight, bottomLeft, topLeft}},
        {"radial three quarters",
         Image::Fill::Radial,
         0.75f,
         false,
         {topRight, bottomRight, bottomLeft},
         {topLeft}},
        {"radial zero draws nothing", Image::Fill::Radial, 0.f, false, {}, {topRight}},
        {"rounded horizontal keeps its corner cut",
         Image::Fill::Horizontal,
         1.f,
         true,
         {topLeft, {402, 500}},
         {{401, 401}}},
        {"full", Image::Fill::None, 0.f, false, {topLeft, topRight, bottomLeft, bottomRight}, {}},
    };
    for (auto& c : cases) {
        // One image serves all cases, so each sets all three fields and nothing carries over. The
        // full case keeps an amount of 0, which Fill::None must ignore.
        img.fill = c.fill;
        img.fillAmount = c.amount;
        img.rounded = c.rounded;
        render->buildDrawList();
        for (auto p : c.in)
            EXPECT_TRUE(covered(p)) << c.name << " at " << p.x << "," << p.y;
        for (auto p : c.out)
            EXPECT_FALSE(covered(p)) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST_F(RenderEffects, AnimatorRunsAClipWhileItsFlagIsOn) {
    auto& hammer = world->createObject("Hammer");
    auto& anim = hammer.add<Animator>();
    std::vector<float> times;
    anim.addClip(
        "CutterWork", [&](GameObject&, float t) { times.push_back(t); }, 0.5f);
    run(0.2);
    EXPECT_TRUE(times.empty()) << "a flag never set is false";
    anim.setBool("CutterWork", true);
    // Longer than the clip's 0.5 s, so its time has to wrap round at least once.
    run(0.8);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), 0.f);
    EXPECT_LT(*std::max_element(times.begin(), times.end()), 0.5f) << "t loops over the length";
    EXPECT_LT(times.back(), 0.5f);
    size_t n = times.size();
    anim.setBool("CutterWork", false);
    EXPECT_FALSE(anim.getBool("CutterWork"));
    run(0.3);
    EXPECT_EQ(times.size(), n) << "off: the clip stops";
    anim.setBool("CutterWork", true);
    step();
    EXPECT_EQ(times.back(), 0.f) << "on again: from the start";
}

TEST_F(RenderEffects, ParticleBurstPlaysWhenShownAndDiesOut) {
    auto& fx = world->createObject("CompParticle");
    // Switched off before the system is added, so the burst does not start by itself at that
    // point.
    fx.setActive(false);
    auto& p = fx.add<ParticleSystem>();
    p.count = 30;
    // Equal bounds give every particle the same 0.5 s, so none can be left after the 0.6 s run
    // below.
    p.lifetimeMin = p.lifetimeMax = 0.5f;
    EXPECT_FALSE(p.isPlaying());
    fx.setActive(true); // the win sequence shows the object
    // The whole burst exists as soon as the object is activated, before any frame has run.
    EXPECT_EQ(p.aliveCount(), 30u);
    step();
    EXPECT_FALSE(render->buildDrawList().commands().empty());
    Vec3 start = fx.transform().position();
    run(0.6);
    EXPECT_EQ(p.aliveCount(), 0u);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(render->buildDrawList().commands().empty());
    EXPECT_EQ(fx.transform().position(), start) << "particles move, not their object";

    fx.setActive(false);
    fx.setActive(true);
    EXPECT_EQ(p.aliveCount(), 30u) << "shown again, it bursts again";
    // Thirty particles are alive again at this point, so an empty draw list afterwards comes from
    // the removal and not from their age. Neither fx nor p may be used from here on.
    world->destroy(fx);
    step();
    EXPECT_TRUE(render->buildDrawList().commands().empty()) << "removed with its object";
}
