#include "content/LevelScene.h"

#include "content/level/BoardGeometry.h"
#include "content/level/LevelBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Floor.h"
#include "game/Game_Manager.h"
#include "screens/UI_Manager.h"

namespace content {

namespace {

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
    source.playOnAwake = false;
    return source;
}

engine::GameObject& panel(engine::World& world, const char* name, engine::GameObject& parent,
                          engine::Vec2 at, engine::Vec2 size, engine::Color colour) {
    engine::GameObject& g = world.createObject(name, &parent);
    g.transform().setLocalPosition({at.x, at.y, 0});
    auto& image = g.add<engine::Image>();
    image.size = size;
    image.color = colour;
    image.rounded = true;
    return g;
}

engine::Text& label(engine::World& world, const char* name, engine::GameObject& parent,
                    engine::Vec2 at, const std::string& text, float fontSize) {
    engine::GameObject& g = world.createObject(name, &parent);
    g.transform().setLocalPosition({at.x, at.y, 0});
    auto& t = g.add<engine::Text>();
    t.size = {900, fontSize * 1.6f};
    t.text = text;
    t.fontSize = fontSize;
    t.color = {1, 1, 1, 1};
    t.raycastTarget = false;
    return t;
}

engine::Button& button(engine::World& world, const char* name, engine::GameObject& parent,
                       engine::Vec2 at, const std::string& text) {
    engine::GameObject& g = panel(world, name, parent, at, {220, 120}, {0.95f, 0.62f, 0.2f, 1});
    auto& b = g.add<engine::Button>();
    engine::Text& t = label(world, "Label", g, {}, text, 40);
    t.size = {220, 120};
    return b;
}

// A message panel with a button that closes it (scene wiring, as the close buttons are).
engine::GameObject& warning(engine::World& world, const char* name, engine::GameObject& canvas,
                            const std::string& text) {
    engine::GameObject& g =
        panel(world, name, canvas, {540, 900}, {880, 520}, {0.15f, 0.12f, 0.1f, 0.95f});
    label(world, "Message", g, {0, -60}, text, 52).size = {800, 200};
    engine::Ref<engine::GameObject> self(g);
    button(world, "Close", g, {0, 140}, "OK").addListener([self] { self->setActive(false); });
    g.setActive(false);
    return g;
}

// The level screen's handles that play uses; the rest of the screen comes with the HUD.
UI_Manager& buildLevelScreen(engine::World& world) {
    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.add<engine::Canvas>();
    auto& ui = canvas.add<UI_Manager>();

    engine::GameObject& hud = world.createObject("GamePlayPanel", &canvas);
    label(world, "LevelLabel", hud, {540, 90}, "Level", 40);
    ui.LevelNumberText = label(world, "LevelNumberText", hud, {540, 150}, "", 64);
    engine::GameObject& tools = world.createObject("DownBTNs", &hud);
    ui.DownBTNs.emplace_back(button(world, "BombBTN", tools, {300, 1790}, "Bomb"));
    ui.DownBTNs.emplace_back(button(world, "HammerBTN", tools, {540, 1790}, "Hammer"));
    ui.DownBTNs.emplace_back(button(world, "DrillBTN", tools, {780, 1790}, "Drill"));

    ui.WarningPanel = warning(world, "WarningPanel", canvas, "This hole is locked.\nFind the key!");
    ui.WarningBombPanel = warning(world, "WarningBombPanel", canvas, "Not enough coins");
    engine::GameObject& loading =
        panel(world, "Loading", canvas, {540, 960}, {1080, 1920}, {0.1f, 0.08f, 0.07f, 1});
    label(world, "Text", loading, {}, "Loading...", 64);
    ui.Loading = loading;
    return ui;
}

} // namespace

void buildLevelScene(engine::World& world, const std::vector<LevelDesc>& levels) {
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
    backdrop(world, "Backboard", nullptr, {0, 0, 0.2f},
             {board::kBoardHalfWidth * 2 + 0.6f, board::kBoardTop - board::kBoardBottom + 0.6f},
             {0.33f, 0.22f, 0.15f, 1});

    gm.ScrewIn = sound(world, "ScrewIn", gmObject);
    gm.ScrewOut = sound(world, "ScrewOut", gmObject);
    engine::GameObject& spawn = world.createObject("BombTransform");
    spawn.transform().setPosition({0, -7, -3});
    gm.BombTransform = spawn;
    gm.CompParticle = world.createObject("CompParticle");
    gm.CompParticle->setActive(false);
    gm.ToolParticle = world.createObject("ToolParticle");
    gm.ToolParticle->setActive(false);

    BoardAssets assets;
    assets.fakeBoltMaterial = std::make_shared<engine::Material>();
    assets.fakeBoltMaterial->color = {1, 0, 0, 1};
    gm.FakeBoltsMat = assets.fakeBoltMaterial;
    gm.BoltPrefeb = [](engine::World& w) -> engine::GameObject& {
        HoleDesc extra;
        extra.id = "ExtraBolt";
        return buildHole(w, extra, nullptr);
    };

    engine::GameObject& manager = world.createObject("LevelManager");
    gm.LevelManager = manager;
    for (const LevelDesc& level : levels)
        buildLevel(world, level, manager, assets);

    engine::GameObject& floor = world.createObject("Floor");
    floor.tag = "Floor";
    floor.setLayer("Wood");
    floor.transform().setPosition({0, board::kFloorY - 0.5f, -0.7f});
    floor.add<engine::BoxCollider>().size = {board::kFloorWidth, 1, 4};
    floor.add<Floor>();

    UI_Manager& ui = buildLevelScreen(world);
    ui.GM = gm;
    gm.ui = ui;
}

} // namespace content
