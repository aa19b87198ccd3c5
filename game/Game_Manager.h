#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/TouchCaster.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "game/Data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Animator;
class Collider;
class AudioSource;
class Camera;
struct Material;
} // namespace engine
class AudioManager;
class Bolt;
class Levelinfo;
class Screw;
struct TapTarget;
class UI_Manager;

// The controller of the level scene, on "*****GameManager*****": picks and starts the
// level, turns taps into screw moves and keeps the holes' occupancy right.
class Game_Manager final : public engine::Component, public engine::TouchCaster {
public:
    using Component::Component;

    std::vector<engine::Ref<engine::GameObject>> BGs;
    engine::Ref<engine::Camera> _camera;
    engine::RaycastHit hit;
    engine::Ray ray;
    float distanceOfRay = 60.f;
    std::uint32_t mask = 0;
    engine::Ref<engine::GameObject> Screw; // the lifted screw
    float size = 1.2f;
    engine::Vec3 angleIn{-90, 0, 0};
    engine::Vec3 angleOut{-55, 0, 0};
    engine::Vec3 InceaseSize{1.2f, 1.2f, 1.2f};
    engine::Vec3 screwSize{};

    // Tools: the bomb, the hammer and the drill's extra hole.
    engine::Prefab dynamitePrefeb;
    engine::Prefab Explosion;
    engine::Ref<engine::GameObject> Bomb; // the bomb that is out
    std::int32_t priceBomb = 0;
    engine::Ref<engine::GameObject> BombTransform; // where the tools appear
    engine::Ref<engine::GameObject> Hammer;
    engine::Ref<engine::Animator> hammerAnim; // flag "CutterWork"
    bool isHammer = false;                    // the hammer waits for its target
    std::int32_t priceHammer = 0;
    engine::Ref<engine::GameObject> drill;
    engine::Ref<engine::Animator> drillAnim; // flag "DrillWork"
    engine::Prefab BoltPrefeb;
    std::shared_ptr<engine::Material> FakeBoltsMat;
    std::int32_t priceNewBolt = 0;
    bool isFakeBolt = false;

    engine::Ref<engine::GameObject> CompParticle;
    engine::Ref<engine::GameObject> ToolParticle;
    engine::Ref<UI_Manager> ui;
    engine::Ref<engine::GameObject> LevelManager; // its children in order are the levels
    /// Builds the board of the picked level's root (index in LevelManager) before it starts;
    /// false when that level cannot be played (its file has a fault): the next one is picked.
    /// Empty when every root comes with its board.
    std::function<bool(engine::GameObject& root, size_t index)> fillLevel;
    engine::Ref<Levelinfo> levelinfo;
    Data data;
    engine::Ref<engine::GameObject> level;
    bool isTesting = false;
    bool isComplete = false;
    engine::Ref<AudioManager> AM;
    engine::Ref<engine::AudioSource> ScrewIn;
    engine::Ref<engine::AudioSource> ScrewOut;

    /// The controller of the current level scene: the first live one.
    static engine::Ref<Game_Manager> instance;

    std::int32_t t1 = 0; // hint steps 1 and 3
    std::int32_t t2 = 0; // hint steps 2 and 4
    engine::WaitForSeconds repeat{0.75};

    /// Level start.
    void Awake() override;
    /// Touch handling. A touch the UI owns never reaches the ray cast.
    void Update() override;
    /// What a touch beginning at this screen point would act on: what the ray through
    /// `_camera` and `mask` hits, else the board target clearly nearest within a finger's
    /// reach; null when the UI owns the touch or neither finds one.
    engine::GameObject* touchTarget(engine::Vec2 screen) override;
    /// What a touch at this screen point reaches on the board, whatever the UI holds there.
    engine::GameObject* boardTarget(engine::Vec2 screen) override;
    /// Touches reach the board while play runs (`ui.isResume`).
    bool acceptsTouches() const override;

    /// Where a lift takes a screw seated at `from`: up and toward the player, larger, tilted.
    struct Pose {
        engine::Vec3 position;
        engine::Vec3 scale;
        engine::Vec3 localAngles;
    };
    Pose liftedPose(engine::Vec3 from) const;

    /// Every screw of the level flies into its hole; hole states are not touched.
    void CompFunc();
    /// Logs the text and sends it to event analytics; a failure there is logged and ignored.
    void analaticsFunc(const std::string& str);

    // Tool buttons. Short coins show the warning panel and charge nothing.
    /// Buys a bomb at the tool spawn point; the next screw tapped is blown away.
    void BombFunc();
    /// Buys the hammer; the next screw tapped is knocked out (HammerComp).
    void HammerFunc();
    /// Buys the drill: the level's fake holes show and pulse until one is tapped.
    void newBoltFunc();
    /// The bomb's landing on `screw`: its hole is free at once, the screw and the bomb go.
    void OnCompTransformBomd(::Screw& screw, engine::GameObject& g, const engine::Transform& pos);
    /// The hammer's strike, 4 s in all; the screw's hole is freed only at its end.
    engine::Routine HammerComp(engine::Ref<::Screw> _scrw);
    /// One black-red cycle of the fake holes' colour; starts the next until a fake hole is tapped.
    engine::Routine ShaderColor();
    /// Drills at the tapped fake hole and leaves a real hole there after 3 s.
    engine::Routine newBoltFunComp(engine::Ref<engine::GameObject> _newbolt);

private:
    void startLevel();
    bool uiOwns(engine::Vec2 screen) const;
    /// The ray's hit, else the board target a finger there clearly aims at.
    std::optional<engine::RaycastHit> castTouch(engine::Vec2 screen);
    std::optional<engine::RaycastHit> nearbyTarget(engine::Vec2 screen,
                                                   const std::vector<TapTarget>& targets) const;
    void tapScrew(::Screw& s);
    void lift(::Screw& s);
    void tapHole(Bolt& h);
    void driveInto(engine::GameObject& screw, Bolt& h);
    void seat(engine::GameObject& screw, Bolt& h);
    /// Ends the screw's running flight or rise, so the next one starts from where it is.
    void stopMoves(engine::GameObject& screw);

    // Hint steps of the tutorial levels.
    void hintStep1();
    void hintStep2();
    void hintStep3();
    void hintStep4();
    void hintStep(size_t levelIndex, std::int32_t& counter, const char* name, bool showB);
    // Tool actions started by a tap while a tool is out.
    void aimBomb(::Screw& s);
    void strikeHammer(::Screw& s);
    void drillAt(engine::GameObject& fake);
    bool coinsCover(std::int32_t price);
    void charge(std::int32_t price);

    // Fake holes already drilled: a second tap on one would stack two holes in one place.
    std::vector<engine::Ref<engine::GameObject>> m_drilled;

    // A screw's running flight, rise, growth and turn: a new lift or seating replaces them,
    // since two at once would pull the screw two ways (a rise outlasts a flight into a hole).
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::TweenHandle>> m_moves;
};
