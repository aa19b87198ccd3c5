#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/BoardDraw.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <vector>

namespace engine {

/// A burst of round particles in world space (explosion, celebration). It plays by
/// itself each time it is enabled: `count` particles leave the object's position in
/// random directions, fall with `gravity` and fade and shrink over their lifetime. With
/// `emissionRate` it goes on emitting for `duration` seconds. Runs on game time; it is
/// removed with its object.
class ParticleSystem final : public Component, public BoardRenderer {
public:
    using Component::Component;

    int count = 40;
    std::vector<Color> colors{{1, 0.8f, 0.2f, 1}, {1, 0.4f, 0.1f, 1}};
    float speedMin = 2, speedMax = 6; ///< world units per second
    float lifetimeMin = 0.6f, lifetimeMax = 1.2f;
    float sizeMin = 0.08f, sizeMax = 0.2f; ///< world units, diameter
    Vec3 gravity{0, -9.81f, 0};
    float emissionRate = 0; ///< particles per second after the burst
    float duration = 0;
    bool playOnEnable = true;
    /// Spread in the board's plane only (z speed 0), as seen face on.
    bool planar = true;

    void play();
    void stop();
    bool isPlaying() const { return m_playing || !m_particles.empty(); }
    size_t aliveCount() const { return m_particles.size(); }

    void OnEnable() override;
    void Update() override;
    float sortDistance(const CameraView& view) const override;
    void drawBoard(BoardDrawContext& ctx) override;

private:
    struct Particle {
        Vec3 position, velocity;
        Color color;
        float size = 0, age = 0, life = 1;
    };
    void emit(int n);

    std::vector<Particle> m_particles;
    std::shared_ptr<Sprite> m_dot;
    Random m_random;
    float m_elapsed = 0, m_emitCarry = 0;
    bool m_playing = false;
};

} // namespace engine
