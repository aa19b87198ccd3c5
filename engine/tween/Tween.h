#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic };
float applyEase(Ease ease, float t);

/// One running animation of a value. Built by the functions in namespace tween.
struct Tween {
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    bool ignoreTimeScale = false;
    std::function<bool()> alive;      ///< false once the target is gone: ends quietly
    std::function<void()> capture;    ///< reads the start value when the tween starts
    std::function<void(float)> apply; ///< eased progress 0..1
    std::function<void()> onStart, onComplete;
    float elapsed = 0;
    int64_t createdFrame = 0;
    bool started = false;
    bool finished = false;
    bool killed = false;
};

/// Handle to configure or stop a tween; setters return the handle for chaining.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> t) : m_tween(std::move(t)) {}
    TweenHandle& setDelay(float seconds);
    TweenHandle& setEase(Ease ease);
    /// Runs on real time, so a time scale of 0 does not hold it.
    TweenHandle& setIgnoreTimeScale(bool ignore = true);
    TweenHandle& onStart(std::function<void()> fn);
    TweenHandle& onComplete(std::function<void()> fn);
    void kill();
    bool active() const { return m_tween && !m_tween->finished && !m_tween->killed; }

private:
    std::shared_ptr<Tween> m_tween;
};

/// Advances every tween once a frame, after routines.
class TweenRunner final {
public:
    explicit TweenRunner(World& world) : m_world(world) {}
    TweenHandle add(std::shared_ptr<Tween> tween);
    void tick();
    size_t count() const { return m_tweens.size(); }
    void killAll() { m_tweens.clear(); }

private:
    World& m_world;
    std::vector<std::shared_ptr<Tween>> m_tweens;
};

namespace tween {

/// Moves the world position.
TweenHandle move(GameObject& target, Vec3 to, float duration);
TweenHandle moveX(GameObject& target, float to, float duration);
TweenHandle moveY(GameObject& target, float to, float duration);
TweenHandle moveZ(GameObject& target, float to, float duration);
TweenHandle scale(GameObject& target, Vec3 to, float duration);
inline TweenHandle scale(GameObject& target, float to, float duration) {
    return scale(target, Vec3{to, to, to}, duration);
}
/// Local rotation to Euler angles in degrees, the shortest way.
TweenHandle localRotate(GameObject& target, Vec3 toDegrees, float duration);
/// Shakes the local scale around its value and returns to it.
TweenHandle shakeScale(GameObject& target, float duration, float strength = 1, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);

/// A float read when the tween starts and written every frame; ends with the owner.
TweenHandle floatTo(World& world, std::shared_ptr<Anchor> owner, std::function<float()> get,
                    std::function<void(float)> set, float to, float duration);
/// A colour, alive while `alive` says so (materials are shared values, not scene objects).
TweenHandle colorTo(World& world, std::function<bool()> alive, std::function<Color()> get,
                    std::function<void(Color)> set, Color to, float duration);
/// Types `text` character by character into set (rich-text tags appear whole).
TweenHandle typeText(World& world, std::shared_ptr<Anchor> owner,
                     std::function<void(const std::string&)> set, std::string text, float duration);
/// The prefix of rich text showing `visible` characters, every tag kept; UTF-8 aware.
std::string richPrefix(const std::string& text, size_t visible);
size_t visibleLength(const std::string& text);

} // namespace tween

} // namespace engine
