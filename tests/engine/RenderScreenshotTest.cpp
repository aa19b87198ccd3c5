#include "support/TempDir.h"
#include "support/TestWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TARVELO_LSAN 1
#endif
#endif

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb sample(SDL_Surface* s, Vec2 reference) {
    int x = int(reference.x / Camera::kReferenceWidth * float(s->w));
    int y = int(reference.y / Camera::kReferenceHeight * float(s->h));
    Uint8 r, g, b, a;
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    Uint32 px;
    SDL_memcpy(&px, row + x * s->format->BytesPerPixel, sizeof px);
    SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
    return {r, g, b};
}

::testing::AssertionResult near(Rgb got, Rgb want, const char* where) {
    if (std::abs(got.r - want.r) <= 24 && std::abs(got.g - want.g) <= 24 &&
        std::abs(got.b - want.b) <= 24)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << where << ": got " << got.r << "," << got.g << "," << got.b << " want " << want.r
           << "," << want.g << "," << want.b;
}

/// SDL's offscreen video driver loads EGL, whose allocations outlive its unloading; the
/// leak checker is held off while video starts, presents its first frame and stops.
class LeakCheckPause {
public:
    LeakCheckPause() {
#ifdef TARVELO_LSAN
        __lsan_disable();
#endif
    }
    ~LeakCheckPause() {
#ifdef TARVELO_LSAN
        __lsan_enable();
#endif
    }
};

class RenderScreenshot : public enginetest::TestWorld {
protected:
    RenderSystem& startOffscreen(const RenderOptions& o) {
        LeakCheckPause pause;
        return world->addSubsystem(std::make_unique<RenderSystem>(*world, o));
    }
    void TearDown() override {
        LeakCheckPause pause;
        world.reset();
    }
};

} // namespace

TEST_F(RenderScreenshot, OffscreenFrameShowsShapesAndWidgetsWhereTheyBelong) {
    RenderOptions o;
    o.mode = RenderMode::Offscreen;
    o.width = 270;
    o.height = 480;
    o.software = true; // there on every machine, and exact to sample
    auto& render = startOffscreen(o);
    ASSERT_EQ(render.mode(), RenderMode::Offscreen) << "offscreen video must start here";

    auto& cam = world->createObject("Main Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.add<Camera>().background = {0, 0, 0, 1};
    // At distance 10 with a 60 degree field of view one unit is about 166 reference px.
    auto& backdrop = world->createObject("backdrop"); // a plain panel behind the board
    backdrop.transform().setPosition({0, 0, 1});
    auto& panel = backdrop.add<ShapeRenderer>();
    panel.shape = Shape::roundedRect({5, 6}, 1);
    panel.color = {0.2f, 0.2f, 0.6f, 1};
    auto& plank = world->createObject("plank");
    auto& wood = plank.add<ShapeRenderer>();
    wood.shape = Shape::roundedRect({4, 2}, 0.2f, {{{1, 0}, 0.4f}}); // an opening right of centre
    wood.color = {0.9f, 0.5f, 0.1f, 1};
    wood.outlineWidth = 0.08f;
    wood.outlineColor = {0.2f, 0.1f, 0, 1};
    auto& screw = world->createObject("screw");
    screw.transform().setPosition({-1, 0, -0.2f});
    auto& head = screw.add<ShapeRenderer>();
    head.shape = Shape::circle(0.3f);
    head.color = {0.2f, 0.9f, 0.2f, 1};

    auto& canvas = world->createObject("Canvas");
    canvas.add<Canvas>();
    auto& bar = world->createObject("bar", &canvas);
    bar.transform().setPosition({540, 200, 0});
    auto& img = bar.add<Image>();
    img.size = {800, 100};
    img.color = {0.1f, 0.2f, 1, 1};
    img.fill = Image::Fill::Horizontal;
    img.fillAmount = 0.5f; // covers x 140..540
    auto& label = world->createObject("label", &canvas);
    label.transform().setPosition({540, 1700, 0});
    auto& text = label.add<Text>();
    text.size = {1000, 200};
    text.text = "<color=#ffffff>LEVEL 1</color>";
    text.fontSize = 120;

    {
        LeakCheckPause pause; // the first present sets up the window's frame buffer
        step();
    }
    enginetest::TempDir dir;
    auto path = (dir / "frame.png").string();
    ASSERT_TRUE(render.screenshot(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(s->w, 270);
    EXPECT_EQ(s->h, 480);

    const float u = 166.3f; // reference px per unit at the board
    EXPECT_TRUE(near(sample(s, {540 - u, 960}), {51, 230, 51}, "screw head"));
    EXPECT_TRUE(
        near(sample(s, {540 + u, 960}), {51, 51, 153}, "the panel through the plank's opening"));
    EXPECT_TRUE(near(sample(s, {540, 960 - 0.5f * u}), {230, 128, 26}, "plank"));
    EXPECT_TRUE(near(sample(s, {540, 300}), {0, 0, 0}, "background above the panel"));
    const float d = 1.1f; // units from the panel's middle (at 1.1 x distance: smaller)
    EXPECT_TRUE(near(sample(s, {540, 960 + 2.2f * u / d}), {51, 51, 153}, "panel"));
    for (Vec2 p : {Vec2{2.3f, 0}, Vec2{0, 2.8f}, Vec2{-2.3f, -1.5f}, Vec2{1.2f, -2.8f}})
        EXPECT_TRUE(near(sample(s, {540 + p.x * u / d, 960 - p.y * u / d}), {51, 51, 153},
                         "panel near its straight edges"));
    // Scans across the panel find no seam where its pieces meet.
    int seams = 0;
    for (float x = -2.3f; x <= 2.3f; x += 0.01f)
        seams += !near(sample(s, {540 + x * u / d, 960 + 2.2f * u / d}), {51, 51, 153}, "row");
    for (float y = 1.3f; y <= 2.8f; y += 0.01f)
        seams += !near(sample(s, {540, 960 - y * u / d}), {51, 51, 153}, "column");
    EXPECT_EQ(seams, 0);
    EXPECT_TRUE(near(sample(s, {540 - 2.45f * u / d, 960 - 2.95f * u / d}), {0, 0, 0},
                     "outside the panel's rounded corner"));
    EXPECT_TRUE(near(sample(s, {300, 200}), {26, 51, 255}, "filled part of the bar"));
    EXPECT_TRUE(near(sample(s, {800, 200}), {0, 0, 0}, "unfilled part of the bar"));

    // The label is white on black somewhere across its middle line.
    int bright = 0;
    for (float x = 200; x < 880; x += 4)
        bright += sample(s, {x, 1700}).r > 200;
    EXPECT_GT(bright, 5) << "text is drawn";
    SDL_FreeSurface(s);
}

TEST_F(RenderScreenshot, RecordingModeHasNoScreenshot) {
    auto& render = world->addSubsystem(std::make_unique<RenderSystem>(*world));
    enginetest::TempDir dir;
    EXPECT_FALSE(render.screenshot((dir / "x.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    EXPECT_TRUE(world->log().contains("recording", LogLevel::Error));
}
