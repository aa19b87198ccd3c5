/*
 * Builds the level scene in one pass around Game_Manager, whose fields receive the camera, sounds,
 * tools, backgrounds and level roots. Some fields are functions that it calls later to make a
 * bomb, a blast, an extra hole or a level's board. Only the first level is read during the build;
 * the others are read from the catalog when gm.fillLevel is called for them. The board layers have
 * to be defined before anything asks for a mask or layer, and the screen is built last, from the
 * finished controller.
 */
#include "content/LevelScene.h"

#include "content/IntroCards.h"
#include "content/LevelScreen.h"
#include "content/ScreenKit.h"
#include "content/art/Clips.h"
#include "content/art/Models.h"
#include "content/art/Wood.h"

#include "content/level/BoardGeometry.h"
#include "content/level/BoardLook.h"
#include "content/level/LevelBuilder.h"
#include "content/level/LevelCatalog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Floor.h"
#include "game/Game_Manager.h"
#include "screens/UI_Manager.h"

namespace content {

namespace {

// A null parent makes a root object, for which the local position is the world position.
engine::GameObject& backdrop(engine::World& world, const char* name, engine::GameObject* parent,
                             engine::Vec3 at, engine::Vec2 size, engine::Color colour) {
    engine::GameObject& g = world.createObject(name, parent);
    g.transform().setLocalPosition(at);
    auto& r = g.add<engine::ShapeRenderer>();
    r.shape = engine::Shape::roundedRect(size, 0.4f);
    r.color = colour;
    return g;
}

engine::AudioSource& sound(engine::World& world, const char* name, engine::GameObject& parent) {
    auto& source = world.createObject(name, &parent).add<engine::AudioSource>();
    // The source is silent until played by code; its clip is set further down, once the clips are
    // at hand.
    source.playOnAwake = false;
    return source;
}

// The tools' models. Each draws from a rig set toward the player, so a tool that reaches a
// screw's seat is seen in front of the planks.
engine::GameObject& toolRig(engine::World& world, engine::GameObject& tool) {
    engine::GameObject& rig = world.createObject("Rig", &tool);
    rig.transform().setLocalPosition({0, 0, board::kToolLift});
    return rig;
}

// The bomb and the blast are functions that make a new object at each call, while the hammer and
// the drill are single objects built now and reused. Their animators are fetched from the rig, not
// the tool, and only after the art call has filled that rig.
void buildTools(engine::World& world, Game_Manager& gm) {
    gm.dynamitePrefeb = [](engine::World& w) -> engine::GameObject& {
        engine::GameObject& bomb = w.createObject("Dynamite");
        art::buildBomb(toolRig(w, bomb));
        return bomb;
    };
    // The controller removes the blast 2 s after the landing.
    gm.Explosion = [](engine::World& w) -> engine::GameObject& {
        engine::GameObject& blast = w.createObject("Explosion");
        // Passing false keeps the effect's local placement under its new parent, so it takes on
        // the rig's lift and follows the blast object.
        art::makeExplosion(w, {}).transform().setParent(&toolRig(w, blast).transform(), false);
        return blast;
    };
    engine::GameObject& hammer = world.createObject("Hammer");
    engine::GameObject& hammerRig = toolRig(world, hammer);
    art::buildHammer(hammerRig);
    gm.Hammer = hammer;
    gm.hammerAnim = hammerRig.get<engine::Animator>();
    engine::GameObject& drill = world.createObject("Drill");
    engine::GameObject& drillRig = toolRig(world, drill);
    art::buildDrill(drillRig);
    gm.drill = drill;
    gm.drillAnim = drillRig.get<engine::Animator>();
}

// The level's description from the catalog, its faults logged as the loader words them.
std::optional<LevelDesc> readLevel(engine::World& world, const LevelCatalog& levels, size_t index) {
    // An unreadable level gives an empty optional after its faults are logged. A level that merely
    // differs from the index is still returned, with a warning.
    LevelCatalog::Loaded loaded = levels.load(index);
    for (const LevelError& e : loaded.parse.errors)
        world.log().error("Level file fault: " + e.text());
    if (loaded.parse.level && loaded.changed)
        world.log().warning("Level files: " + loaded.parse.level->file +
                            " has changed since the folder's index was made (levelindex "
                            "makes it again)");
    return std::move(loaded.parse.level);
}

} // namespace

void buildLevelScene(engine::World& world, const std::vector<LevelDesc>& levels) {
    buildLevelScene(world, std::make_shared<const LevelCatalog>(levels));
}

void buildLevelScene(engine::World& world, std::shared_ptr<const LevelCatalog> levels) {
    // Has to come first: touchMask and the floor's "Wood" layer below depend on these layers.
    defineBoardLayers(world);

    engine::GameObject& cameraObject = world.createObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().setPosition({0, 0, board::kCameraZ});
    auto& camera = cameraObject.add<engine::Camera>();
    camera.fieldOfView = board::kCameraFieldOfView;

    engine::GameObject& gmObject = world.createObject("*****GameManager*****");
    auto& gm = gmObject.add<Game_Manager>();
    gm._camera = camera;
    gm.mask = touchMask(world);

    // Backgrounds start hidden; the controller shows one at random.
    engine::GameObject& bgs = world.createObject("Backgrounds");
    const engine::Color tints[] = {
        {0.36f, 0.55f, 0.62f, 1}, {0.52f, 0.44f, 0.62f, 1}, {0.42f, 0.58f, 0.42f, 1}};
    for (int i = 0; i < 3; ++i) {
        std::string name = "BG_" + std::to_string(i + 1);
        engine::GameObject& bg = backdrop(world, name.c_str(), &bgs, {0, 0, 3}, {30, 40}, tints[i]);
        bg.setActive(false);
        gm.BGs.emplace_back(bg);
    }
    // The added 0.6 leaves a rim of 0.3 beyond the board's left and right edges.
    backdrop(world, "Backboard", nullptr, {0, 0, 0.2f},
             {board::kBoardHalfWidth * 2 + 0.6f, board::kBoardTop - board::kBoardBottom + 0.6f},
             palette::kBackboard);

    gm.ScrewIn = sound(world, "ScrewIn", gmObject);
    gm.ScrewOut = sound(world, "ScrewOut", gmObject);
    engine::GameObject& spawn = world.createObject("BombTransform");
    spawn.transform().setPosition({0, -7, -3});
    gm.BombTransform = spawn;
    buildTools(world, gm);
    gm.CompParticle = world.createObject("CompParticle");
    gm.CompParticle->setActive(false);
    gm.ToolParticle = world.createObject("ToolParticle");
    gm.ToolParticle->setActive(false);

    const art::Clips& clips = kit::clips(world);
    gm.ScrewIn->clip = clips.screwIn;
    gm.ScrewOut->clip = clips.screwOut;
    BoardAssets assets;
    assets.breakClip = clips.plankBreak;
    assets.woodTexture = art::makeWoodTexture();
    assets.fakeBoltMaterial = std::make_shared<engine::Material>();
    assets.fakeBoltMaterial->color = {1, 0, 0, 1};
    // The controller and the board assets share this one material, so a change of its colour shows
    // on everything drawn with it.
    gm.FakeBoltsMat = assets.fakeBoltMaterial;
    gm.BoltPrefeb = [](engine::World& w) -> engine::GameObject& {
        HoleDesc extra;
        extra.id = "ExtraBolt";
        return buildHole(w, extra, nullptr);
    };

    engine::GameObject& manager = world.createObject("LevelManager");
    gm.LevelManager = manager;
    // Every level has its root, for the count; only the level picked is read and gets its
    // board, so a scene load costs the same with many levels as with few. The first is read
    // now: the screen's tutorial is built for it.
    auto first = std::make_shared<const std::optional<LevelDesc>>(
        levels->size() ? readLevel(world, *levels, 0) : std::nullopt);
    // Indices start at 0 and level numbers at 1: index 4 gets the root of level 5. A first level
    // that cannot be read still gets its bare root, so count and indices stay right.
    for (size_t i = 0; i < levels->size(); ++i) {
        engine::GameObject& root = buildBareLevelRoot(world, int(i) + 1, manager);
        if (i == 0 && *first)
            describeLevelRoot(world, **first, root);
    }
    // This runs after the build has returned, so it holds its own copies of the catalog pointer,
    // the first level and the assets; only the world is held by reference and must outlive it. It
    // returns false, with the root untouched, when the level cannot be read.
    gm.fillLevel = [&world, levels, first, assets](engine::GameObject& root, size_t index) {
        std::optional<LevelDesc> level = index == 0 ? *first : readLevel(world, *levels, index);
        if (!level)
            return false;
        // Level 0 had its root described in the loop above, so only the other levels are described
        // here before their boards are filled.
        world.build([&] {
            if (index != 0)
                describeLevelRoot(world, *level, root);
            fillLevel(world, *level, root, assets);
        });
        return true;
    };

    engine::GameObject& floor = world.createObject("Floor");
    floor.tag = "Floor";
    floor.setLayer("Wood");
    // The box is 1 high and centred half a unit down, which puts its top face exactly at kFloorY.
    // In depth it spans -2.7 to 1.3.
    floor.transform().setPosition({0, board::kFloorY - 0.5f, -0.7f});
    floor.add<engine::BoxCollider>().size = {board::kFloorWidth, 1, 4};
    floor.add<Floor>();

    // The stored level number picks the card lines; with none to show, the list is empty.
    buildLevelScreen(world, gm,
                     cardLines(*levels, engine::Store::of(world).getInt(gm.data.Levelno)));
}

} // namespace content
