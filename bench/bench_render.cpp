// Frame cost of drawing a synthetic board like the heaviest level (20 planks, 40 screws,
// 60 holes) with the level screen's UI on top while planks fall: building and sorting the
// draw list on the recording back end, and whole frames on SDL's software and accelerated
// renderers offscreen at the default 540 x 960 window.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Builds one board of shapes and UI widgets and times RenderSystem::render() on it, with the work
// of moving planks left outside the samples. makeBoard() sets up the same scene for all the
// benchmarks, which differ in the RenderOptions they pass and in whether planks move. runFrames()
// calls fall() before each sample so that the draw list changes, while the idle benchmark only
// advances the clock. The samples end in percentiles(), which turns them into counters.
std::shared_ptr<Sprite> grain() {
    auto s = Sprite::make(128, 48);
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            uint8_t* p = s->pixel(x, y);
            // The brightness stays within 200 to 239, so it fits a byte. At x = 20, y = 3 it is
            // 200 + (21 + 2) % 40 = 223, and the next two channels become 200 and 178.
            p[0] = uint8_t(200 + (y * 7 + x / 9) % 40);
            p[1] = uint8_t(p[0] * 0.9f);
            p[2] = uint8_t(p[0] * 0.8f);
            p[3] = 255;
        }
    return s;
}

// Returns the renderer so that callers can add a texture, outline or material. The position is
// local, so for a child it counts from the parent.
ShapeRenderer& shape(World& w, const char* name, GameObject* parent, Vec3 at, Shape s, Color c,
                     int bias = 0) {
    auto& g = w.createObject(name, parent);
    g.transform().setLocalPosition(at);
    auto& r = g.add<ShapeRenderer>();
    r.shape = std::move(s);
    r.color = c;
    r.sortBias = bias;
    return r;
}

// The world owns what the raw pointers refer to. They stay valid when a Board is moved, since the
// world itself stays where it is on the heap.
struct Board {
    std::unique_ptr<World> world;
    ManualClock* clock = nullptr;
    RenderSystem* render = nullptr;
    std::vector<GameObject*> planks;
};

Board makeBoard(RenderOptions options) {
    Board b;
    auto clock = std::make_unique<ManualClock>();
    // Taken before the clock is moved into the world, as fall() and the idle benchmark must still
    // advance it.
    b.clock = clock.get();
    b.world = std::make_unique<World>(std::move(clock));
    World& w = *b.world;
    w.log().setEcho(false);
    b.render = &w.addSubsystem(std::make_unique<RenderSystem>(w, options));

    auto& cam = w.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 0, -50});
    cam.add<Camera>().fieldOfView = 22.2f;
    shape(w, "Background", nullptr, {0, 0, 5}, Shape::roundedRect({30, 40}, 0),
          {0.3f, 0.4f, 0.5f, 1});
    auto wood = grain();
    auto holeMaterial = std::make_shared<Material>();
    // Six columns by ten rows. Bolts 0, 10, 20, 30, 40 and 50 share one material and the other 54
    // have none, so the list holds both kinds.
    for (int i = 0; i < 60; ++i)
        shape(w, "Bolt", nullptr, {float(i % 6) * 1.8f - 4.5f, float(i / 6) * 1.7f - 7.6f, 0},
              Shape::circle(0.34f), {0.1f, 0.1f, 0.1f, 1})
            .material = i % 10 == 0 ? holeMaterial : nullptr;
    for (int i = 0; i < 20; ++i) {
        // Planks are 3.2 wide but 2.6 apart, so neighbours in a row overlap by 0.6. Each column is
        // 0.3 nearer the camera, from z = -0.25 to -1.15, which gives the overlaps a definite
        // order.
        Vec3 at{float(i % 4) * 2.6f - 3.9f, float(i / 4) * 3.2f - 6.4f,
                -0.25f - 0.3f * float(i % 4)};
        auto& plank =
            shape(w, "WoodenPiece", nullptr, at,
                  Shape::roundedRect({3.2f, 0.9f}, 0.3f, {{{-1.1f, 0}, 0.25f}, {{1.1f, 0}, 0.25f}}),
                  {0.9f - 0.1f * float(i % 4), 0.6f, 0.35f, 1});
        plank.texture = wood;
        plank.outlineWidth = 0.05f;
        plank.outlineColor = {0.3f, 0.2f, 0.1f, 1};
        b.planks.push_back(&plank.gameObject());
    }
    for (int i = 0; i < 40; ++i) {
        // At z = -1.62 the heads lie in front of the nearest planks, at -1.15.
        Vec3 at{float(i % 8) * 1.2f - 4.2f, float(i / 8) * 3.2f - 6.4f, -1.62f};
        auto& head = shape(w, "Nut", nullptr, at, Shape::circle(0.34f), {0.7f, 0.7f, 0.75f, 1});
        head.outlineWidth = 0.03f;
        // The slot sits at its head's own position, so depth cannot separate the two; the bias of
        // 1 does.
        shape(w, "Slot", &head.gameObject(), {}, Shape::roundedRect({0.4f, 0.08f}, 0.03f),
              {0.2f, 0.2f, 0.2f, 1}, 1);
    }

    auto& canvas = w.createObject("Canvas");
    canvas.add<Canvas>();
    auto widget = [&](const char* name, Vec2 at, Vec2 size) -> GameObject& {
        auto& g = w.createObject(name, &canvas);
        g.transform().setPosition({at.x, at.y, 0});
        auto& img = g.add<Image>();
        img.size = size;
        img.rounded = true;
        img.color = {1, 1, 1, 0.9f};
        return g;
    };
    auto label = [&](GameObject& parent, const char* text, float size) {
        auto& g = w.createObject("Text", &parent);
        // A zero local position puts the text on its widget's position, wherever widget() placed
        // it.
        g.transform().setLocalPosition({});
        auto& t = g.add<Text>();
        t.text = text;
        t.fontSize = size;
        t.size = {500, 100};
    };
    label(widget("Coins", {200, 100}, {300, 90}), "1250", 56);
    label(widget("Level", {540, 100}, {300, 90}), "Level 12", 56);
    label(widget("Time", {880, 100}, {300, 90}), "01:15", 56);
    auto& slider = widget("TimeSlider", {540, 220}, {900, 40}).add<Slider>();
    slider.size = {900, 40};
    for (int i = 0; i < 5; ++i)
        label(widget("cashImg", {140 + 200.f * float(i), 280}, {90, 90}), "+200", 32);
    for (int i = 0; i < 3; ++i) {
        auto& g = widget("DownBTN", {240 + 300.f * float(i), 1780}, {220, 200});
        g.add<Button>();
        label(g, "100", 44);
    }
    label(widget("Pause", {980, 1780}, {140, 140}), "II", 64);
    // One full frame runs here, so first-frame work stays out of the samples and the idle
    // benchmark has an earlier frame to match.
    b.world->frame();
    return b;
}

/// One frame while planks fall and spin, so every frame differs and is drawn.
void fall(Board& b, int frame) {
    // Moves every third plank, 0 to 18, so seven of the 20. Each drops 0.05 and turns one degree
    // per call, whatever the clock says; x and z are kept, so the depth order holds.
    for (size_t i = 0; i < b.planks.size(); i += 3) {
        auto& t = b.planks[i]->transform();
        Vec3 p = t.position();
        t.setPosition({p.x, p.y - 0.05f, p.z});
        t.setEulerAngles({0, 0, float(frame % 360)});
    }
    b.clock->advance(1.0 / 60);
}

void percentiles(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    // Without samples there is no element to read, so no counters are set.
    if (us.empty())
        return;
    // With 600 samples these are elements 300 and 594 of the sorted list.
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

/// Frames through World::frame with the renderer's render() timed alone.
void runFrames(benchmark::State& state, Board& b) {
    std::vector<double> us;
    int frame = 0;
    for (auto _ : state) {
        fall(b, frame++);
        auto t0 = std::chrono::steady_clock::now();
        b.render->render();
        auto t1 = std::chrono::steady_clock::now();
        // Stored after t1 is read, so growth of the vector is not timed.
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    percentiles(state, us);
    // Read after the loop, so both counters describe the last frame drawn.
    state.counters["triangles"] = double(b.render->drawList().triangleCount());
    state.counters["commands"] = double(b.render->drawList().commands().size());
}

void BM_DrawListRecording(benchmark::State& state) {
    Board b = makeBoard({});
    runFrames(state, b);
}
// The fixed count gives each run the same 600 steps of falling and the percentiles the same number
// of samples.
BENCHMARK(BM_DrawListRecording)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_FrameSoftware540(benchmark::State& state) {
    // SDL takes this hint from the environment, so it has to be set before makeBoard() creates the
    // renderer.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    RenderOptions o;
    o.mode = RenderMode::Offscreen;
    o.software = true;
    Board b = makeBoard(o);
    // The mode in use can differ from the one asked for, so it is checked before timing; otherwise
    // another back end's cost would appear under this name.
    if (b.render->mode() != RenderMode::Offscreen) {
        state.SkipWithError("no offscreen video");
        return;
    }
    runFrames(state, b);
}
BENCHMARK(BM_FrameSoftware540)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_FrameAccelerated540(benchmark::State& state) {
    RenderOptions o;
    o.mode = RenderMode::Offscreen;
    Board b = makeBoard(o);
    // A renderer named "software" would only repeat the benchmark above, so that case is skipped
    // too.
    if (b.render->rendererName() == "software" || b.render->mode() != RenderMode::Offscreen) {
        state.SkipWithError("no accelerated renderer offscreen");
        return;
    }
    runFrames(state, b);
}
BENCHMARK(BM_FrameAccelerated540)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameRecording(benchmark::State& state) {
    // The idle menu: nothing moves, so the frame is built, found unchanged and not drawn.
    Board b = makeBoard({});
    std::vector<double> us;
    for (auto _ : state) {
        // Time still passes, so the frame is unchanged because nothing moves, not because the
        // clock stands still.
        b.clock->advance(1.0 / 60);
        auto t0 = std::chrono::steady_clock::now();
        b.render->render();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    percentiles(state, us);
}
BENCHMARK(BM_IdleFrameRecording)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
