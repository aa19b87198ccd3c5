#include "content/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"

namespace content {

namespace {

// A stand-in until the game's scenes arrive: it proves the app, the driver and the store
// by counting taps into the setting "DemoTaps".
class DemoTapCounter final : public engine::Component {
public:
    using Component::Component;
    void Update() override {
        auto* input = world().subsystem<engine::Input>();
        if (!input)
            return;
        for (const auto& t : input->touches())
            if (t.phase == engine::TouchPhase::Began) {
                auto& store = engine::Store::of(world());
                store.setInt("DemoTaps", store.getInt("DemoTaps") + 1);
            }
    }
};

void buildDemo(engine::World& world) {
    auto& camera = world.createObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().setPosition({0, 0, -10});
    camera.add<engine::Camera>();
    world.createObject("Demo").add<DemoTapCounter>();
}

} // namespace

void registerScenes(engine::World& world) {
    world.registerScene("Demo", buildDemo);
}

std::string firstScene() {
    return "Demo";
}

} // namespace content
