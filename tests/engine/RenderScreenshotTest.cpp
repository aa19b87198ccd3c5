/*
 * Drives a RenderSystem through SDL and judges it by the pixels that come out. The tests build a
 * scene in the fixture's world, start video, call step() to present a frame, then read the result
 * from a PNG screenshot, the renderer's own buffer or shownFrame. The scene tests compare sampled
 * colours with values worked out from the camera geometry; the others compare a frame drawn in
 * part, or through the frame cache, with the same frame drawn whole. Video start, first present
 * and shutdown run under LeakCheckPause, which has to enclose those calls.
 */
#include "tests/engine/support/TempDir.h"
#include "tests/engine/support/TestWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widget.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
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

// Scales a point in reference pixels to the surface and truncates: on a 270 wide frame, reference
// x 540 reads column 135. There is no bounds check, so the point must lie inside the reference
// area; x equal to the reference width would already index one column too far.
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
    // The margin is 24 per channel, inclusive, and a single channel outside it fails the match. On
    // failure the message carries both colours, so a wrong sample can be diagnosed without opening
    // the image.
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
    // Disable and enable calls are counted by the leak checker and must balance, which tying them
    // to a scope ensures even when an ASSERT returns early.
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
        // Holds until the return expression has been evaluated, so it spans the construction of
        // the RenderSystem as well as its registration. The world owns the result; the reference
        // is good until the world is reset.
        LeakCheckPause pause;
        return world->addSubsystem(std::make_unique<RenderSystem>(*world, o));
    }
    void TearDown() override {
        // The world is destroyed here and not left to the fixture's destructor, so that the
        // renderer shuts down while the pause is in force.
        LeakCheckPause pause;
        world.reset();
    }
};

} // namespace

// Checks a scene of known geometry at chosen points. The 270 x 480 output is a quarter of the
// reference area in both directions, so there are no letterbox bars and a reference point maps to
// a pixel by plain scaling.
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
    // Slightly nearer the camera than the plank at z 0, so it is drawn over it. The nearer
    // distance of 9.8 moves its middle to about 170 px left of centre, still well within its
    // radius of about 51 px at the sampled point.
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

    // Half the view height at distance 10 is 10 * tan(30) = 5.77 units, which fills 960 reference
    // px, and 960 / 5.77 is 166.3. Screen y grows downward, so a point above the middle subtracts
    // from 960.
    const float u = 166.3f; // reference px per unit at the board
    EXPECT_TRUE(near(sample(s, {540 - u, 960}), {51, 230, 51}, "screw head"));
    EXPECT_TRUE(
        near(sample(s, {540 + u, 960}), {51, 51, 153}, "the panel through the plank's opening"));
    // Half a unit above the middle stays inside the plank, whose half height is 1, and clear of
    // both the screw and the opening. The wanted bytes are the colour times 255: 0.9, 0.5 and 0.1
    // give 230, 128 and 26.
    EXPECT_TRUE(near(sample(s, {540, 960 - 0.5f * u}), {230, 128, 26}, "plank"));
    // The bar ends at y 250 and the panel begins near 506, so y 300 falls in the gap between them.
    EXPECT_TRUE(near(sample(s, {540, 300}), {0, 0, 0}, "background above the panel"));
    // The panel stands at z 1, 11 units from the camera against 10 for the board, so its units
    // shrink to 166.3 / 1.1, about 151 reference px.
    const float d = 1.1f; // units from the panel's middle (at 1.1 x distance: smaller)
    EXPECT_TRUE(near(sample(s, {540, 960 + 2.2f * u / d}), {51, 51, 153}, "panel"));
    for (Vec2 p : {Vec2{2.3f, 0}, Vec2{0, 2.8f}, Vec2{-2.3f, -1.5f}, Vec2{1.2f, -2.8f}})
        EXPECT_TRUE(near(sample(s, {540 + p.x * u / d, 960 - p.y * u / d}), {51, 51, 153},
                         "panel near its straight edges"));
    // Scans across the panel find no seam where its pieces meet.
    int seams = 0;
    // A step of 0.01 units is about 1.5 reference px, less than the 4 that make one output pixel,
    // so no column is passed over. The row lies 2.2 units below the middle, beneath the plank's
    // lower edge, and ends at 2.3 to stay off the panel's border.
    for (float x = -2.3f; x <= 2.3f; x += 0.01f)
        seams += !near(sample(s, {540 + x * u / d, 960 + 2.2f * u / d}), {51, 51, 153}, "row");
    // Starts at 1.3 because the plank reaches about 166 px above the middle and its outline can
    // add 13 more, while 1.3 panel units are already about 197 px.
    for (float y = 1.3f; y <= 2.8f; y += 0.01f)
        seams += !near(sample(s, {540, 960 - y * u / d}), {51, 51, 153}, "column");
    EXPECT_EQ(seams, 0);
    // The corner's arc is centred at 1.5 across and 2 up with radius 1. The sampled point is 0.95
    // away from that centre on both axes, a distance of 1.34, so it is inside the panel's bounding
    // box but outside its shape.
    EXPECT_TRUE(near(sample(s, {540 - 2.45f * u / d, 960 - 2.95f * u / d}), {0, 0, 0},
                     "outside the panel's rounded corner"));
    EXPECT_TRUE(near(sample(s, {300, 200}), {26, 51, 255}, "filled part of the bar"));
    EXPECT_TRUE(near(sample(s, {800, 200}), {0, 0, 0}, "unfilled part of the bar"));

    // The label is white on black somewhere across its middle line.
    int bright = 0;
    // Steps of 4 reference px visit neighbouring output pixels. Glyph positions depend on the
    // font, so the test counts bright samples along the line and names no particular spot.
    for (float x = 200; x < 880; x += 4)
        bright += sample(s, {x, 1700}).r > 200;
    EXPECT_GT(bright, 5) << "text is drawn";
    SDL_FreeSurface(s);
}

// Without options the system records and presents nothing. A screenshot request must then return
// false, leave no file behind and log an error that mentions recording.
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
    // RGBA32 fixes the byte order as R, G, B, A on every platform, and the pitch of w * 4 means
    // rows are packed without padding, matching the buffer's size.
    SDL_RenderReadPixels(render.sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    return px;
}

} // namespace

// Applies small changes to a scene made of overlapping, blended and scaled content. After each one
// the partly redrawn frame must equal, byte for byte, the frame redrawn whole; no colour margin is
// allowed here, as a one-level difference would show up as a visible edge of the redrawn area.
TEST_F(RenderScreenshot, AFrameDrawnOnlyWhereItChangedMatchesOneDrawnWhole) {
    RenderOptions o;
    o.mode = RenderMode::Offscreen;
    o.width = 270;
    // The game area takes 270 x 480 of the output, leaving 20 rows above and 20 below. The offset
    // makes a partial redraw fail if it forgets to shift its area by the bar.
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
        // Gives the 35 pixels differing colours so that a shifted or rescaled copy cannot pass for
        // the right one. The blue value wraps past 255 on purpose of the cast: pixel 9 gives 279,
        // stored as 23.
        p[0] = Uint8(i * 7), p[1] = Uint8(255 - i * 5), p[2] = Uint8(i * 31), p[3] = 255;
    }
    picture.size = {1000, 330};
    auto& panel = widget("panel", {540, 200}).add<Image>();
    panel.size = {900, 260};
    panel.rounded = true;
    // Slightly transparent, so the picture beneath shows through. Redrawing the panel over its own
    // earlier pixels would blend twice; the area has to be rebuilt from the bottom layer up.
    panel.color = {0.2f, 0.3f, 0.4f, 0.9f};
    auto& barObject = widget("bar", {470, 200});
    auto& bar = barObject.add<Slider>();
    bar.size = {660, 56};
    auto& fill = widget("fill", {470, 200}).add<Image>();
    fill.size = bar.size;
    fill.rounded = true;
    // Half of the bar's height of 56, which makes both ends full half circles.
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
    // The changes accumulate, since nothing is put back between cases. The fill runs from x 140
    // over 660 px: a value of 50.3 puts its edge near x 472, under the coin that spans 425 to 515,
    // and 1.5 leaves about 10 px, less than the corner radius of 28.
    std::vector<Case> cases = {
        {"the bar runs down a pixel", [&] { bar.setValue(97); }},
        {"the bar's edge under the picture", [&] { bar.setValue(50.3f); }},
        {"the bar's edge in its rounded corner", [&] { bar.setValue(1.5f); }},
        {"the label", [&] { time.text = "00:59"; }},
        {"the picture's tint",
         [&] {
             // Alpha below 1 lets the bar show through the coin, so what lies under it must be
             // redrawn as well.
             coin.color = {0.5f, 1, 1, 0.7f};
         }},
        {"the plank",
         [&] {
             wood.color = {0.5f, 0.3f, 0.1f, 1};
         }},
        {"the plank and the label far above it: two areas",
         [&] {
             wood.color = {0.6f, 0.4f, 0.2f, 1};
             time.text = "00:58";
         }},
    };
    for (auto& c : cases) {
        const int partial = render.framesPartial();
        c.change();
        step();
        // Proves that the partial path was taken. Without this a renderer that always drew whole
        // frames would pass the comparison below trivially.
        ASSERT_EQ(render.framesPartial(), partial + 1) << c.what;
        const auto drawnInPart = shownPixels(render);
        // Nothing in the scene changes between the two reads; invalidate() makes the next step
        // draw the frame again in full. It also gives the next case a whole frame to start from,
        // so one case's errors do not leak into another.
        render.invalidate();
        step();
        EXPECT_TRUE(shownPixels(render) == drawnInPart) << c.what;
    }
}

namespace {

/// A board (backdrop, holes, planks, screws) under a timer label and bar, drawn at 270 x 480
/// (the game area is the whole output, so a screenshot covers what the window shows).
struct CacheBoard {
    // These pointers do not own anything. The objects belong to the world the board was built in
    // and are gone once that world is reset.
    std::vector<GameObject*> planks;
    Text* time = nullptr;
    Slider* bar = nullptr;
};

CacheBoard buildCacheBoard(World& world) {
    CacheBoard b;
    auto& cam = world.createObject("Main Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.add<Camera>().background = {0.1f, 0.1f, 0.2f, 1};
    auto shape = [&](const char* name, Vec3 at, Shape s, Color c) -> ShapeRenderer& {
        auto& g = world.createObject(name);
        g.transform().setPosition(at);
        auto& r = g.add<ShapeRenderer>();
        r.shape = std::move(s);
        r.color = c;
        return r;
    };
    shape("backdrop", {0, 0, 1}, Shape::roundedRect({5, 8}, 0.5f), {0.3f, 0.3f, 0.5f, 1});
    for (int i = 0; i < 4; ++i) {
        const float y = 2.2f - 1.4f * float(i);
        shape("hole", {-1.5f, y, 0.5f}, Shape::circle(0.25f), {0.05f, 0.05f, 0.1f, 1});
        // Rows sit at y 2.2, 0.8, -0.6 and -2. Each plank is 0.01 nearer the camera than the one
        // before, which settles the order by depth when a falling plank comes to overlap the next.
        // Holes at z 0.5 stay behind the planks and screws at -0.3 in front.
        auto& wood = shape("plank", {0, y, float(-i) * 0.01f},
                           Shape::roundedRect({4, 0.8f}, 0.2f, {{{1.5f, 0}, 0.25f}}),
                           {0.9f, 0.5f - 0.1f * float(i), 0.1f, 1});
        wood.outlineWidth = 0.05f;
        b.planks.push_back(&wood.gameObject());
        shape("screw", {-1.5f, y, -0.3f}, Shape::circle(0.2f), {0.8f, 0.8f, 0.85f, 1});
    }
    auto& canvas = world.createObject("Canvas");
    canvas.add<Canvas>();
    auto widget = [&](const char* name, Vec2 at) -> GameObject& {
        auto& g = world.createObject(name, &canvas);
        g.transform().setPosition({at.x, at.y, 0});
        return g;
    };
    auto& barObject = widget("bar", {470, 150});
    b.bar = &barObject.add<Slider>();
    b.bar->size = {660, 56};
    auto& fill = widget("fill", {470, 150}).add<Image>();
    fill.size = b.bar->size;
    fill.rounded = true;
    fill.color = {0.3f, 0.8f, 0.3f, 1};
    b.bar->fill = fill;
    b.bar->setMaxValue(60);
    b.bar->setValue(60);
    b.time = &widget("time", {900, 150}).add<Text>();
    b.time->size = {200, 80};
    b.time->text = "01:00";
    return b;
}

/// RGB of every pixel of a surface or an RGBA buffer, for comparing frames read both ways.
std::vector<Uint8> rgbOf(const Uint8* rgba, size_t pixels) {
    // Alpha is dropped because the two ways of reading a frame need not agree on it, and it is not
    // part of what the screen shows.
    std::vector<Uint8> out;
    out.reserve(pixels * 3);
    for (size_t i = 0; i < pixels; ++i)
        out.insert(out.end(), rgba + i * 4, rgba + i * 4 + 3);
    return out;
}

} // namespace

// The frame cache against drawing straight to the window, as the frames before it did: on
// the software renderer and on the accelerated one (where the machine has it), a board at
// rest while its timer ticks and while its planks fall shows the same pixels either way.
// Offscreen, and in a real window too where there is a display.
namespace {

/// A drawable of the test's own: `count` white stripes over its rectangle's left parts. Its
/// field is listed nowhere but in its draw, as a field a new widget adds would be.
class Stripes final : public Widget {
public:
    using Widget::Widget;
    int count = 1;
    void draw(UiDrawContext& ctx) override {
        const Rect r = screenRect();
        // The width is cut into 2 * count slots and the even ones are filled. One stripe covers
        // the left half; four stripes of 800 px fill slots 0, 2, 4 and 6 of 100 px each.
        const float w = r.w / float(2 * count);
        for (int i = 0; i < count; ++i)
            ctx.list.addRect({r.x + float(2 * i) * w, r.y, w, r.h}, {1, 1, 1, 1}, {}, {0, 0, 1, 1},
                             ctx.clip);
    }
};

} // namespace

// A change to a field the renderer has not been told about must still lead to a new frame, and an
// unchanged scene must lead to none. The Stripes widget stands for a drawable added later, with no
// registration of its field.
TEST_F(RenderScreenshot, ANewVisualFieldOfADrawableIsDrawnWhenItChanges) {
    RenderOptions o;
    o.mode = RenderMode::Offscreen;
    o.width = 270;
    o.height = 480;
    o.software = true;
    auto& render = startOffscreen(o);
    ASSERT_EQ(render.mode(), RenderMode::Offscreen);
    auto& canvas = world->createObject("Canvas");
    canvas.add<Canvas>();
    auto& object = world->createObject("stripes", &canvas);
    object.transform().setPosition({540, 960, 0});
    auto& stripes = object.add<Stripes>();
    stripes.size = {800, 400};
    {
        LeakCheckPause pause;
        step();
    }
    // The last of four stripes lies where one stripe leaves the background.
    const Rect r = stripes.screenRect();
    // With four stripes the last one covers 6/8 to 7/8 of the width, and 13/16 is its middle. With
    // one stripe that point is in the empty right half.
    const Vec2 lastStripe{r.x + r.w * 13 / 16, r.y + r.h / 2};
    auto shownAt = [&](Vec2 at) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(render.shownFrame(rgba, w, h));
        // Row times width plus column, times 4 bytes. Both coordinates are truncated to whole
        // pixels before the multiplication: the point at x 790, y 960 is column 197 of row 240.
        const size_t i = (size_t(at.y / Camera::kReferenceHeight * float(h)) * size_t(w) +
                          size_t(at.x / Camera::kReferenceWidth * float(w))) *
                         4;
        return i < rgba.size() ? Rgb{rgba[i], rgba[i + 1], rgba[i + 2]} : Rgb{-1, -1, -1};
    };
    EXPECT_TRUE(near(shownAt(lastStripe), {0, 0, 0}, "one stripe"));

    const int drawn = render.framesDrawn();
    stripes.count = 4;
    step();
    EXPECT_EQ(render.framesDrawn(), drawn + 1);
    EXPECT_TRUE(near(shownAt(lastStripe), {255, 255, 255}, "four stripes"));
    step();
    EXPECT_EQ(render.framesDrawn(), drawn + 1) << "at rest again: nothing drawn";
}

// Runs the same cases on every renderer kind listed, with a world of its own for each, and
// compares the cached frame with a screenshot taken while the cache is off.
TEST_F(RenderScreenshot, FramesDrawnThroughTheCacheMatchFramesDrawnWithout) {
    std::vector<std::pair<RenderMode, bool>> runs = {{RenderMode::Offscreen, true},
                                                     {RenderMode::Offscreen, false}};
    if (std::getenv("DISPLAY"))
        runs.insert(runs.end(), {{RenderMode::Window, true}, {RenderMode::Window, false}});
    for (const auto& [mode, software] : runs) {
        SCOPED_TRACE(std::string(software ? "software" : "accelerated") +
                     (mode == RenderMode::Window ? ", window" : ", offscreen"));
        auto clock = std::make_unique<ManualClock>();
        // The world takes ownership of the clock in the next statement, so the raw pointer must be
        // fetched first. The fixture's clock pointer and started flag have to be replaced along
        // with the world, or they would describe the previous one.
        m_clock = clock.get();
        world = std::make_unique<World>(std::move(clock));
        world->log().setEcho(false);
        m_started = false;
        RenderOptions o;
        o.mode = mode;
        o.width = 270;
        o.height = 480;
        o.software = software;
        auto& render = startOffscreen(o);
        // Offscreen mode has to be granted, whereas a window may be refused even with DISPLAY set.
        // That run is then skipped below, as is an accelerated request answered by the software
        // renderer, which would just repeat an earlier run.
        ASSERT_TRUE(render.mode() == mode || mode == RenderMode::Window)
            << "offscreen video must start here";
        if (render.mode() != mode || (!software && render.rendererName() == "software")) {
            std::cout << "no such renderer here: " << render.rendererName() << "\n";
            LeakCheckPause pause;
            world.reset();
            continue;
        }
        ASSERT_TRUE(render.frameCached()) << render.rendererName();
        CacheBoard board = buildCacheBoard(*world);
        {
            LeakCheckPause pause;
            step();
        }
        enginetest::TempDir dir;
        struct Case {
            const char* what;
            std::function<void(int)> change; // called for each of a few frames
        };
        const std::vector<Case> cases = {
            {"at rest, the timer ticking",
             [&](int f) {
                 board.bar->setValue(59.f - float(f) * 0.7f);
                 board.time->text = "00:5" + std::to_string(9 - f);
             }},
            {"planks falling",
             [&](int f) {
                 // Moves planks 0 and 2, by 0.12, 0.24, 0.36 and 0.48 units in turn. After four
                 // frames they have dropped 1.2 and turned 28 degrees, so they overlap planks 1
                 // and 3, and both the place left and the place reached need redrawing.
                 for (size_t i = 0; i < board.planks.size(); i += 2) {
                     auto& t = board.planks[i]->transform();
                     t.setPosition(t.position() + Vec3{0.05f, -0.12f * float(f + 1), 0});
                     t.setEulerAngles(t.eulerAngles() + Vec3{0, 0, 7.f});
                 }
             }},
            {"the timer, then a plank below it, then the timer again",
             [&](int f) {
                 // Frames 0, 1 and 3 touch the label and frame 2 touches the lowest plank, so the
                 // changed area jumps between distant parts of the screen.
                 if (f == 2) {
                     auto& t = board.planks[3]->transform();
                     t.setPosition(t.position() + Vec3{0, -0.3f, 0});
                 } else {
                     board.time->text = "00:4" + std::to_string(f);
                 }
             }},
        };
        for (auto& c : cases) {
            SCOPED_TRACE(c.what);
            const int partial = render.framesPartial();
            for (int f = 0; f < 4; ++f) {
                c.change(f);
                step();
            }
            EXPECT_GT(render.framesPartial(), partial) << "drawn only where it changed";
            std::vector<Uint8> shown;
            int w = 0, h = 0;
            // The cached frame must be read before the cache is switched off, as the screenshot
            // that follows supplies the image to compare it with.
            ASSERT_TRUE(render.shownFrame(shown, w, h));
            render.setFrameCache(false);
            const auto path = (dir / "whole.png").string();
            ASSERT_TRUE(render.screenshot(path));
            SDL_Surface* loaded = IMG_Load(path.c_str());
            ASSERT_TRUE(loaded);
            SDL_Surface* whole = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
            ASSERT_EQ(whole->w, w);
            ASSERT_EQ(whole->h, h);
            // rgbOf walks the pixels as one unbroken run, so a padded row would shift the rest of
            // the image.
            ASSERT_EQ(whole->pitch, w * 4);
            EXPECT_TRUE(rgbOf(shown.data(), size_t(w * h)) ==
                        rgbOf(static_cast<Uint8*>(whole->pixels), size_t(w * h)));
            SDL_FreeSurface(whole);
            render.setFrameCache(true);
            // Draws once with the cache back on, before the next case reads its partial count, so
            // this frame is not credited to that case.
            step();
        }
        LeakCheckPause pause;
        world.reset();
    }
}

// A renderer that loses its render targets (or its device) goes on drawing straight to
// the window, every frame whole where it cannot keep one.
TEST_F(RenderScreenshot, LostRenderTargetsFallBackToDrawingToTheWindow) {
    RenderOptions o;
    o.mode = RenderMode::Offscreen;
    o.width = 270;
    o.height = 480;
    o.software = true;
    auto& render = startOffscreen(o);
    ASSERT_EQ(render.mode(), RenderMode::Offscreen);
    CacheBoard board = buildCacheBoard(*world);
    {
        LeakCheckPause pause;
        step();
    }
    ASSERT_TRUE(render.frameCached());
    for (Uint32 type : {Uint32(SDL_RENDER_TARGETS_RESET), Uint32(SDL_RENDER_DEVICE_RESET)}) {
        // Asks for the cache again, since the event of the previous round has switched it off.
        render.setFrameCache(true);
        step();
        SDL_Event e{};
        e.type = type;
        EXPECT_TRUE(render.handleEvent(e));
        EXPECT_FALSE(render.frameCached());
        const int drawn = render.framesDrawn();
        step(); // drawn whole, though nothing changed
        EXPECT_EQ(render.framesDrawn(), drawn + 1);
        board.time->text = "00:42";
        step();
        std::vector<Uint8> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(render.shownFrame(shown, w, h));
        // The frame can still be read back without a cache, at full size: 270 * 480 * 4 is 518400
        // bytes.
        EXPECT_EQ(shown.size(), size_t(270 * 480 * 4));
    }
    EXPECT_TRUE(world->log().contains("lost its device", LogLevel::Warning));
}
