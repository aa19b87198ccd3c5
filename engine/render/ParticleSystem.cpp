/*
 * Simulates short-lived particles in world space and draws them as soft dots facing the screen.
 * play() reseeds the generator and emits a burst, then Update moves and ages particles, removes
 * expired ones and emits more while the duration lasts. Drawing projects each particle through the
 * frame's camera view and fades and shrinks it with age.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

static std::shared_ptr<Sprite> makeDot() {
    const int n = 32;
    auto s = Sprite::make(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = s->pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            // Alpha ramps over the outer sixteenth of the radius, one texel, to smooth the rim: d
            // = 0.5 clamps to 255, while d = 0.96875 gives 0.5, stored as 127. Corners beyond the
            // circle clamp to 0.
            p[3] = uint8_t(std::clamp((1 - d) * float(n) / 2, 0.f, 1.f) * 255.f);
        }
    return s;
}

void ParticleSystem::OnEnable() {
    if (playOnEnable)
        play();
}

void ParticleSystem::play() {
    // Its own generator, so effects never shift the game's random sequence.
    m_random.seed(uint64_t(reinterpret_cast<uintptr_t>(this)) ^ uint64_t(time().frameCount));
    m_playing = true;
    m_elapsed = 0;
    m_emitCarry = 0;
    emit(count);
}

void ParticleSystem::stop() {
    m_playing = false;
    m_particles.clear();
}

void ParticleSystem::emit(int n) {
    Vec3 origin = transform().position();
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.position = origin;
        float speed = m_random.range(speedMin, speedMax);
        float a = m_random.range(0.f, 2 * kPi);
        // A uniform z with ring radius sqrt(1 - z * z) spreads directions evenly over the sphere;
        // planar fixes z at 0, giving a circle.
        float z = planar ? 0.f : m_random.range(-1.f, 1.f);
        float r = std::sqrt(std::max(0.f, 1 - z * z));
        p.velocity = Vec3{r * std::cos(a), r * std::sin(a), z} * speed;
        p.color = colors.empty() ? Color{} : colors[size_t(m_random.range(0, int(colors.size())))];
        p.size = m_random.range(sizeMin, sizeMax);
        // The floor keeps life above zero, as drawing divides age by it.
        p.life = std::max(0.01f, m_random.range(lifetimeMin, lifetimeMax));
        m_particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    float dt = time().deltaTime;
    for (auto& p : m_particles) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Runs even when not playing, so particles already out finish their lives after emission ends;
    // stop() instead clears them at once.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.life; });
    if (!m_playing)
        return;
    m_elapsed += dt;
    if (emissionRate > 0 && m_elapsed < duration) {
        // The fraction carries over so low rates still emit: 30 per second at 1/60 s adds 0.5 a
        // frame, one particle every second frame.
        m_emitCarry += emissionRate * dt;
        int n = int(m_emitCarry);
        m_emitCarry -= float(n);
        emit(n);
    } else {
        m_playing = false;
    }
}

float ParticleSystem::sortDistance(const CameraView& view) const {
    return view.worldToScreenPoint(transform().position()).z;
}

void ParticleSystem::drawBoard(BoardDrawContext& ctx) {
    if (m_particles.empty())
        return;
    if (!m_dot)
        m_dot = makeDot();
    Vec3 up = ctx.camera.transform().transformDirection({0, 1, 0});
    for (auto& p : m_particles) {
        Vec3 c = ctx.view.worldToScreenPoint(p.position);
        // Points at or behind the near plane would project to huge or mirrored positions.
        if (c.z <= ctx.camera.nearClip)
            continue;
        // Projecting a point half a size along the camera's up axis turns the world size into a
        // screen radius at this depth.
        Vec3 e = ctx.view.worldToScreenPoint(p.position + up * (p.size * 0.5f));
        float r = Vec2{e.x - c.x, e.y - c.y}.length();
        float k = 1 - p.age / p.life;
        Color col = p.color;
        // Opacity holds until a third of the life has passed, then falls to zero, while the radius
        // shrinks towards half. At mid-life k = 0.5, and both factors are 0.75.
        col.a *= std::clamp(k * 1.5f, 0.f, 1.f);
        r *= 0.5f + 0.5f * k;
        ctx.list.addRect({c.x - r, c.y - r, 2 * r, 2 * r}, col, m_dot);
    }
}

} // namespace engine
