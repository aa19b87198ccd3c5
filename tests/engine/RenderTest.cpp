/*
 * Checks what the renderer decides to draw without opening any video. The fixture sets up a camera
 * and a recording RenderSystem; tests place shapes and images, have a DrawList built, and inspect
 * its vertices and commands for order, size and colour. Others step the world and follow the drawn
 * and skipped frame counters, or feed window sizes to the pointer mapping. Positions are in
 * reference pixels, with the middle at 540, 960.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

/// A recording renderer (no SDL) over a camera at z -10 looking at the board at z 0.
class Render : public enginetest::TestWorld {
protected:
    Render() {
        auto& cam = world->createObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.add<Camera>();
        camera->background = {0.2f, 0.3f, 0.4f, 1};
        RenderOptions o;
        o.mode = RenderMode::Recording;
        render = &world->addSubsystem(std::make_unique<RenderSystem>(*world, o));
    }
    ShapeRenderer& shape(const char* name, Vec3 pos, Color c, Shape s = Shape::circle(0.5f)) {
        auto& g = world->createObject(name);
        g.transform().setPosition(pos);
        auto& r = g.add<ShapeRenderer>();
        r.shape = std::move(s);
        r.color = c;
        return r;
    }
    /// The colours drawn, in order, one entry per run of vertices of one colour.
    std::vector<Color> drawnColors() {
        // Building the list here means callers need no step() first. Neighbouring vertices of
        // equal colour collapse into one entry, so two shapes of the same colour drawn in
        // succession would count as one; tests that check order need distinct colours.
        const DrawList& list = render->buildDrawList();
        std::vector<Color> out;
        for (auto& v : list.vertices()) {
            Color c{v.r / 255.f, v.g / 255.f, v.b / 255.f, v.a / 255.f};
            if (out.empty() || !(out.back() == c))
                out.push_back(c);
        }
        return out;
    }
    /// Screen bounds of everything drawn with this texture-less or textured command.
    Rect bounds(size_t command) {
        // Reads the list built last, so buildDrawList() must be called after a change and before
        // this. An index without a command throws from at(), and a command without vertices would
        // yield a negative size.
        const DrawList& list = render->drawList();
        const DrawCommand& c = list.commands().at(command);
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (uint32_t i = 0; i < c.vertexCount; ++i) {
            Vec2 p = list.vertices()[c.firstVertex + i].position;
            l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
        }
        return {l, t, r - l, b - t};
    }
    // Both are owned by the world and set by the constructor.
    Camera* camera = nullptr;
    RenderSystem* render = nullptr;
};

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

} // namespace

// Expects the board first, farthest shape to nearest, then the canvases by rising sortingOrder,
// and siblings in order of creation. The images share one position, so nothing but these rules can
// decide their order.
TEST_F(Render, BoardDrawsBackToFrontThenCanvasesBySortingOrder) {
    // Created in an order that matches neither the depth nor the canvas order.
    shape("near", {0, 0, -2}, kGreen);
    shape("far", {0, 0, 1}, kRed);
    auto& top = world->createObject("Overlay");
    top.add<Canvas>().sortingOrder = 5;
    auto& low = world->createObject("HUD");
    low.add<Canvas>();
    auto img = [&](GameObject& parent, Color c) {
        auto& g = world->createObject("img", &parent);
        g.transform().setPosition({540, 960, 0});
        g.add<Image>().color = c;
    };
    img(top, kWhite);
    img(low, kBlue);
    img(low, {1, 1, 0, 1});                               // later sibling: drawn after the first
    shape("slot", {0, 0, -2}, {0, 0, 0, 1}).sortBias = 1; // same plane as "near", on top

    std::vector<Color> expected = {kRed, kGreen, {0, 0, 0, 1}, kBlue, {1, 1, 0, 1}, kWhite};
    EXPECT_EQ(drawnColors(), expected);
    EXPECT_EQ(render->drawList().background, camera->background);
}

// Follows one circle through the perspective projection. The rectangles are copies, so the first
// can be compared with those of later builds.
TEST_F(Render, ShapeGrowsTowardTheCameraAndForeshortensWhenTilted) {
    auto& screw = shape("screw", {0, 0, 0}, kWhite);
    render->buildDrawList();
    Rect seated = bounds(0);
    EXPECT_NEAR(seated.center().x, 540, 1);
    EXPECT_NEAR(seated.center().y, 960, 1);

    screw.transform().setPosition({0, 0, -5}); // lifted halfway to the camera
    render->buildDrawList();
    Rect lifted = bounds(0);
    EXPECT_NEAR(lifted.w / seated.w, 2.f, 0.05f) << "half the distance, twice the size";

    screw.transform().setPosition({0, 0, 0});
    screw.transform().setEulerAngles({0, 60, 0}); // tilted about the vertical axis
    render->buildDrawList();
    Rect tilted = bounds(0);
    // A 60 degree turn halves the width, as cos(60) is 0.5. The limit of 0.7 leaves room for
    // perspective, which enlarges the near side and shrinks the far one; the height may vary by
    // 15% for the same reason.
    EXPECT_LT(tilted.w, seated.w * 0.7f);
    EXPECT_NEAR(tilted.h, seated.h, seated.h * 0.15f);

    screw.transform().setPosition({0, 0, -11}); // behind the camera: not drawn
    EXPECT_TRUE(render->buildDrawList().commands().empty());
}

// The material is held by shared pointer and its colour multiplies the renderer's own, so one
// change reaches both shapes. Red over white stays 1, and red over grey gives 0.5.
TEST_F(Render, SharedMaterialTintsEveryRendererThatHoldsIt) {
    auto mat = std::make_shared<Material>();
    auto& a = shape("hole a", {-1, 0, 0}, kWhite);
    auto& b = shape("hole b", {1, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    a.material = b.material = mat;
    mat->color = {1, 0, 0, 1};
    const DrawList& list = render->buildDrawList();
    ASSERT_EQ(list.commands().size(), 1u) << "same bake, same texture: one batched command";
    std::vector<Color> perShape;
    // Both shapes use the same circle, so each fills one half of the vertices, and a stride of
    // half the total lands on the first vertex of each.
    for (size_t i = 0; i < list.vertices().size(); i += list.vertices().size() / 2) {
        const auto& v = list.vertices()[i];
        perShape.push_back({v.r / 255.f, v.g / 255.f, v.b / 255.f, 1});
    }
    EXPECT_NEAR(perShape[0].r, 1, 0.01f);
    EXPECT_NEAR(perShape[1].r, 0.5f, 0.01f);
    EXPECT_NEAR(perShape[0].g + perShape[1].g, 0, 0.01f);

    tween::materialColor(*world, mat, {0, 0, 1, 1}, 0.5f);
    // Runs past the tween's 0.5 seconds so that the final colour is in place. Vertex colours are
    // bytes, hence 255 for full blue.
    run(0.6);
    EXPECT_NEAR(render->buildDrawList().vertices()[0].b, 255, 1) << "the pulse shows";
}

// The first step draws the new scene; with nothing changing, later frames are skipped. A colour
// change costs exactly one frame, and invalidate() forces one more although the scene is the same.
TEST_F(Render, UnchangedFramesAreNotSubmittedAgain) {
    auto& s = shape("plank", {0, 0, 0}, kWhite, Shape::roundedRect({4, 1}, 0.2f));
    step();
    int drawn = render->framesDrawn();
    run(0.1);
    EXPECT_EQ(render->framesDrawn(), drawn);
    EXPECT_GT(render->framesSkipped(), 0);
    s.color = kRed;
    step();
    EXPECT_EQ(render->framesDrawn(), drawn + 1);
    EXPECT_TRUE(render->lastFrameDrawn());
    render->invalidate();
    step();
    EXPECT_EQ(render->framesDrawn(), drawn + 2);
}

// The scale is the smaller of w / 1080 and h / 1920, and the rest is split into two bars. For 1080
// x 1080 it is 0.5625, so the game area is 607.5 wide with bars of 236.25, and window x 540 maps
// to (540 - 236.25) / 0.5625 = 540.
TEST_F(Render, WindowPixelsMapToReferenceThroughTheLetterbox) {
    struct Case {
        int w, h;
        Vec2 window, reference;
    };
    std::vector<Case> cases = {
        {540, 960, {270, 480}, {540, 960}}, // exact half size
        {540, 960, {0, 0}, {0, 0}},
        {1080, 1080, {540, 0}, {540, 0}},       // wide: bars left and right
        {1080, 1080, {236.25f, 540}, {0, 960}}, // the left edge of the game area
        {600, 2000, {300, 1000}, {540, 960}},   // tall: bars top and bottom
        {600, 2000, {0, 466}, {0, 0}},
    };
    for (auto& c : cases) {
        render->setWindowSize(c.w, c.h);
        Vec2 r = render->windowToReference(c.window);
        // The margin covers whole-pixel inputs: in the 600 x 2000 window the top bar is 466.7
        // high, so window y 466 maps to about -1.2.
        EXPECT_NEAR(r.x, c.reference.x, 2) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.reference.y, 2) << c.w << "x" << c.h;
    }
}
