#include "support/TempDir.h"
#include "support/TestWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

namespace {

/// The frame as the window holds it now, without drawing it again.
std::vector<Uint8> shownPixels(RenderSystem& render) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(render.sdlRenderer(), &w, &h);
    std::vector<Uint8> px(size_t(w) * size_t(h) * 4);
    SDL_RenderReadPixels(render.sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    return px;
}

} // namespace

TEST_F(RenderScreenshot, AFrameDrawnOnlyWhereItChangedMatchesOneDrawnWhole) {
    RenderOptions o;
    o.mode = RenderMode::Offscreen;
    o.width = 270;
    o.height = 520; // letterboxed: bars above and below
    o.software = true;
    auto& render = startOffscreen(o);
    ASSERT_EQ(render.mode(), RenderMode::Offscreen);

    auto& cam = world->createObject("Main Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.add<Camera>().background = {0.1f, 0.1f, 0.2f, 1};
    auto& plank = world->createObject("plank");
    auto& wood = plank.add<ShapeRenderer>(); // baked rims: textured copies
    wood.shape = Shape::roundedRect({5, 1}, 0.3f, {{{1, 0}, 0.3f}});
    wood.color = {0.9f, 0.5f, 0.1f, 1};
    wood.outlineWidth = 0.06f;
    auto& canvas = world->createObject("Canvas");
    canvas.add<Canvas>();
    auto widget = [&](const char* name, Vec2 at) -> GameObject& {
        auto& g = world->createObject(name, &canvas);
        g.transform().setPosition({at.x, at.y, 0});
        return g;
    };
    auto& picture = widget("picture", {540, 220}).add<Image>(); // scaled in every change
    picture.sprite = Sprite::make(7, 5);
    for (int i = 0; i < 35; ++i) {
        Uint8* p = picture.sprite->pixel(i % 7, i / 7);
        p[0] = Uint8(i * 7), p[1] = Uint8(255 - i * 5), p[2] = Uint8(i * 31), p[3] = 255;
    }
    picture.size = {1000, 330};
    auto& panel = widget("panel", {540, 200}).add<Image>();
    panel.size = {900, 260};
    panel.rounded = true;
    panel.color = {0.2f, 0.3f, 0.4f, 0.9f};
    auto& barObject = widget("bar", {470, 200});
    auto& bar = barObject.add<Slider>();
    bar.size = {660, 56};
    auto& fill = widget("fill", {470, 200}).add<Image>();
    fill.size = bar.size;
    fill.rounded = true;
    fill.cornerRadius = 28;
    fill.color = {0.3f, 0.8f, 0.3f, 1};
    bar.fill = fill;
    bar.setMaxValue(100);
    bar.setValue(100);
    auto& time = widget("time", {900, 200}).add<Text>();
    time.size = {200, 80};
    time.text = "01:00";
    auto& coin = widget("coin", {470, 200}).add<Image>(); // a picture over the bar's middle
    coin.sprite = Sprite::make(8, 8);
    for (int i = 0; i < 64; ++i)
        coin.sprite->pixel(i % 8, i / 8)[0] = coin.sprite->pixel(i % 8, i / 8)[3] = 255;
    coin.size = {90, 90};

    {
        LeakCheckPause pause;
        step();
    }
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    std::vector<Case> cases = {
        {"the bar runs down a pixel", [&] { bar.setValue(97); }},
        {"the bar's edge under the picture", [&] { bar.setValue(50.3f); }},
        {"the bar's edge in its rounded corner", [&] { bar.setValue(1.5f); }},
        {"the label", [&] { time.text = "00:59"; }},
        {"the picture's tint",
         [&] {
             coin.color = {0.5f, 1, 1, 0.7f};
         }},
        {"the plank",
         [&] {
             wood.color = {0.5f, 0.3f, 0.1f, 1};
         }},
    };
    for (auto& c : cases) {
        const int partial = render.framesPartial();
        c.change();
        step();
        ASSERT_EQ(render.framesPartial(), partial + 1) << c.what;
        const auto drawnInPart = shownPixels(render);
        render.invalidate();
        step();
        EXPECT_TRUE(shownPixels(render) == drawnInPart) << c.what;
    }
}
