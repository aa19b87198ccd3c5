/*
 * Checks that the renderer draws a frame only when something it shows has changed, and that a
 * label is rasterised again only when its look changes. The fixture builds one scene, adds the
 * renderer last and lets it come to rest; the tests then compare framesDrawn() before and after a
 * change. The cases of a table work on the same scene and are not undone, so their order matters:
 * what one case removes is not there for those after it.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// A board shape, a particle system at rest and a HUD (label, picture, bar) under a
/// recording renderer at 540 x 960: half a window pixel per reference pixel.
class RenderChange : public enginetest::TestWorld {
protected:
    RenderChange() {
        auto& cam = world->createObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.add<Camera>();
        auto& plankObject = world->createObject("Plank");
        plank = &plankObject.add<ShapeRenderer>();
        plank->shape = Shape::roundedRect({4, 1}, 0.2f);
        plank->material = std::make_shared<Material>();
        auto& burst = world->createObject("Burst");
        particles = &burst.add<ParticleSystem>();
        particles->stop(); // it played as it was added
        canvasObject = &world->createObject("HUD");
        canvas = &canvasObject->add<Canvas>();
        label = &node("Label").add<Text>();
        label->text = "01:00";
        picture = &node("Picture").add<Image>();
        picture->sprite = Sprite::make(4, 4);
        auto& barObject = node("Bar");
        bar = &barObject.add<Slider>();
        bar->size = {660, 56};
        auto& fillObject = world->createObject("Fill", &barObject);
        fillObject.transform().setPosition({540, 960, 0});
        fill = &fillObject.add<Image>();
        fill->size = bar->size;
        bar->fill = *fill;
        // The value equals the maximum, so the bar starts full, with its fill 660 reference pixels
        // wide.
        bar->setMaxValue(100);
        bar->setValue(100);
        render = &world->addSubsystem(std::make_unique<RenderSystem>(*world));
        // Lets the first frames pass, so that each test starts from a scene already drawn and at
        // rest.
        run(0.2);
    }
    // Half a window pixel per reference pixel makes the reference screen 1080 x 1920, so a node
    // sits at its middle.
    GameObject& node(const char* name) {
        auto& g = world->createObject(name, canvasObject);
        g.transform().setPosition({540, 960, 0});
        return g;
    }

    Camera* camera = nullptr;
    // Must not be used after the case that destroys its object, which is why the cases that change
    // the plank come before that one.
    ShapeRenderer* plank = nullptr;
    ParticleSystem* particles = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Text* label = nullptr;
    Image* picture = nullptr;
    Slider* bar = nullptr;
    Image* fill = nullptr;
    RenderSystem* render = nullptr;
};

} // namespace

TEST_F(RenderChange, AFrameIsDrawnOnlyWhenSomethingItShowsChanged) {
    const int drawn = render->framesDrawn();
    run(1);
    EXPECT_EQ(render->framesDrawn(), drawn) << "a second at rest draws nothing";
    // Shows that frames did pass during that second, so the unchanged count above does not come
    // from a loop that stood still.
    EXPECT_GE(render->framesSkipped(), 60);
    const bool text = render->fonts() && render->fonts()->available();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool shownAsText = false; ///< without fonts, text draws nothing
    };
    // Many of these write a plain field without calling anything, so the renderer has to find the
    // change by itself.
    std::vector<Case> cases = {
        {"a transform moves",
         [&] {
             plank->transform().setPosition({0.5f, 0, 0});
         }},
        {"a parent transform scales",
         [&] {
             canvasObject->transform().setLocalScale({0.9f, 0.9f, 1});
         }},
        {"a shared material's colour",
         [&] {
             plank->material->color = {1, 0, 0, 1};
         }},
        {"a shape field", [&] { plank->shape.radius = 0.3f; }},
        {"a label's string", [&] { label->text = "00:59"; }, true},
        {"a label's style", [&] { label->bold = true; }, true},
        {"a picture's colour",
         [&] {
             picture->color = {0, 1, 0, 1};
         }},
        {"a button's tint",
         [&] {
             picture->setTint({0.5f, 0.5f, 0.5f, 1});
         }},
        {"a sprite edited in place", [&] { ++picture->sprite->revision; }},
        {"a widget's size",
         [&] {
             picture->size = {50, 60};
         }},
        {"an object deactivated", [&] { picture->gameObject().setActive(false); }},
        {"a component disabled", [&] { fill->setEnabled(false); }},
        {"the camera's background",
         [&] {
             camera->background = {1, 1, 1, 1};
         }},
        {"an object made", [&] { node("New").add<Image>(); }},
        {"an object removed", [&] { world->destroy(plank->gameObject()); }},
        {"particles start", [&] { particles->play(); }},
    };
    for (auto& c : cases) {
        if (c.shownAsText && !text)
            continue;
        // Draws whatever the previous case left over, so the count taken next belongs to a quiet
        // scene.
        run(0.1);
        const int before = render->framesDrawn();
        c.change();
        step();
        // Exactly one more: the change has to show in the very next frame.
        EXPECT_EQ(render->framesDrawn(), before + 1) << c.what;
        // True for the last case only. A tenth of a second is about six frames, of which at least
        // five must be drawn on top of the one already counted, hence before + 6.
        if (particles->isPlaying()) {
            run(0.1);
            EXPECT_GE(render->framesDrawn(), before + 6) << "live particles move every frame";
            particles->stop();
            // Gives the particles still alive time to die out after the stop.
            run(3);
        }
    }
}

TEST_F(RenderChange, ABarRunningDownIsDrawnOncePerWindowPixelOfItsEdge) {
    // 660 reference pixels at half a window pixel each: 330 steps in the window. The value
    // runs down over 6,000 frames, as a level's timer does at every fixed step.
    const int drawn = render->framesDrawn();
    // Each frame takes 1/60 off a value of 100, which moves the edge by 0.11 reference pixels or
    // 0.055 window pixels. The edge therefore needs about 18 frames to cross one window pixel, and
    // most frames have nothing new to show. The last value is 100 - 5999 / 60, just above zero.
    for (int i = 0; i < 6000; ++i) {
        bar->setValue(100.f - float(i) / 60.f);
        step();
        if (!render->lastFrameDrawn())
            continue;
        const auto& vertices = render->drawList().vertices();
        ASSERT_GE(vertices.size(), 4u);
        float right = 0; // the fill is drawn last, as one quad
        for (size_t v = vertices.size() - 4; v < vertices.size(); ++v)
            right = std::max(right, vertices[v].position.x);
        // Vertex positions are in reference pixels, and half of that is the place in the window.
        const float windowX = right * 0.5f;
        ASSERT_NEAR(windowX, std::round(windowX), 1e-3f) << "the edge sits on a whole pixel";
    }
    const int frames = render->framesDrawn() - drawn;
    // The expected 330, with ten to spare on either side; drawing at every change of the value
    // would give 6,000.
    EXPECT_GE(frames, 320);
    EXPECT_LE(frames, 340) << "a value within the same pixel draws nothing";
}

TEST_F(RenderChange, TextIsRasterisedAgainOnlyWhenStringOrStyleChanges) {
    Fonts fonts(world->log());
    if (!fonts.available())
        GTEST_SKIP() << "no DejaVu Sans on this machine";
    // render() returns the same result as long as nothing that shapes the text has changed, so
    // comparing two results tells whether it was rasterised again.
    auto first = label->render(fonts);
    ASSERT_TRUE(first);
    label->text = std::string("01:") + "00"; // an equal string, made anew
    label->color.a = 0.5f;                   // alpha is applied when drawn
    EXPECT_EQ(label->render(fonts), first);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    std::vector<Case> cases = {
        {"string", [&] { label->text = "00:59"; }},
        {"size", [&] { label->fontSize = 60; }},
        {"colour", [&] { label->color.r = 1; }},
        {"alignment", [&] { label->align = Text::Align::Left; }},
        {"wrapping", [&] { label->wrap = false; }},
    };
    for (auto& c : cases) {
        // Rendered anew for each case, so the changes of earlier cases are already in it and only
        // c.change() can make the next result differ.
        auto before = label->render(fonts);
        c.change();
        EXPECT_NE(label->render(fonts), before) << c.what;
    }
}
