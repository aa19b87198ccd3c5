#include "content/SplashScene.h"

#include "content/AdObject.h"
#include "content/MainMenuScene.h"
#include "content/ScreenKit.h"
#include "content/ServiceObjects.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "screens/Bgmusic.h"
#include "screens/Splash.h"

namespace content {

namespace colour = kit::colour;

void buildSplashScene(engine::World& world) {
    // The splash plays no sound: the menu's music is made while it shows.
    kit::prepareClips(world);
    // First, so a later copy of the music object finds this one already kept.
    engine::GameObject& music = world.createObject("-BG_Music-");
    music.tag = "BG_Music";
    auto& source = music.add<engine::AudioSource>();
    source.loop = true;
    source.playOnAwake = false;
    music.add<Bgmusic>();

    buildAdObject(world);
    buildServiceObjects(world);

    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.add<engine::Canvas>();
    kit::cover(world, "Background", canvas, colour::sky);
    kit::box(world, "Glow", canvas, {540, 760}, {900, 900}, {1, 1, 1, 0.08f}, 450);
    kit::label(world, "TitleShadow", canvas, {548, 768}, "TARVELO", 170, {0, 0, 0, 0.25f});
    kit::label(world, "Title", canvas, {540, 760}, "TARVELO", 170);
    kit::label(world, "Subtitle", canvas, {540, 900}, "SCREW PUZZLE", 60, colour::gold);
    for (int i = 0; i < 3; ++i)
        kit::coin(world, "Screw" + std::to_string(i + 1), canvas, {420.f + 120.f * float(i), 1040},
                  70)
            .sprite = kit::discSprite(70, {0.78f, 0.8f, 0.84f, 1}, {0.45f, 0.48f, 0.53f, 1});

    // The bar fills over the splash time, so the wait reads as progress.
    engine::Slider& progress =
        kit::bar(world, "Progress", canvas, {540, 1500}, {600, 36}, colour::gold);
    progress.setValue(0);
    engine::tween::sliderValue(progress, 1, kSplashTime).setEase(engine::Ease::Linear);
    kit::label(world, "Loading", canvas, {540, 1570}, "Loading...", 44, colour::card, false);

    auto& splash = world.createObject("Splash").add<Splash>();
    splash.SceneName = kMainMenuScene;
    splash.timeToLoad = kSplashTime;
}

} // namespace content
