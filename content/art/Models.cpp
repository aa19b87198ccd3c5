/*
 * Assembles screw heads, bombs and tools from flat coloured shapes on child objects, and sets up
 * two particle effects. Sizes and offsets are multiples of one radius or size, so a model scales
 * as a whole, and the sort bias layers its parts. The tools put their shapes under a "Model" child
 * that their animation clips find by name and move, leaving the tool's own transform to the
 * caller.
 */
#include "content/art/Models.h"

#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace content::art {

using engine::Color;
using engine::GameObject;
using engine::Shape;
using engine::Vec2;
using engine::Vec3;

Color shade(Color c, float k) {
    // Below 1 the channel is scaled towards black, above 1 it moves towards white: 0.5 becomes
    // 0.35 at k 0.7 and 0.575 at k 1.15. At k 2 every channel reaches 1, and the clamp holds
    // anything beyond.
    auto f = [k](float v) { return std::clamp(k <= 1 ? v * k : v + (1 - v) * (k - 1), 0.f, 1.f); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

engine::ShapeRenderer& addShape(GameObject& parent, const char* name, Shape shape, Color color,
                                Vec3 local, int sortBias) {
    // Parented before it is placed, so `local` is relative to the parent. The returned renderer
    // lets callers add an outline afterwards.
    GameObject& g = parent.world().createObject(name, &parent);
    g.transform().setLocalPosition(local);
    auto& r = g.add<engine::ShapeRenderer>();
    r.shape = std::move(shape);
    r.color = color;
    r.sortBias = sortBias;
    return r;
}

void buildScrewHead(GameObject& head, float radius, Color metal) {
    auto& rim = addShape(head, "Rim", Shape::circle(radius), shade(metal, 0.7f));
    rim.outlineWidth = radius * 0.08f;
    rim.outlineColor = shade(metal, 0.35f);
    // The face covers 0.8 of the radius, leaving the outer fifth of the darker disc visible as the
    // rim. Biases 1 and 2 keep the face over the rim and the slots over the face.
    addShape(head, "Face", Shape::circle(radius * 0.8f), shade(metal, 1.15f), {}, 1);
    Color slot = shade(metal, 0.3f);
    addShape(head, "Slot", Shape::roundedRect({radius * 1.2f, radius * 0.22f}, radius * 0.08f),
             slot, {}, 2);
    addShape(head, "SlotCross", Shape::roundedRect({radius * 0.22f, radius * 1.2f}, radius * 0.08f),
             slot, {}, 2);
}

// The object's origin is the centre of the body, not of the whole picture: the spark's top edge is
// 1.76 radii above it, which matters when fitting a bomb into a space.
void buildBomb(GameObject& bomb, float radius) {
    auto& body = addShape(bomb, "Body", Shape::circle(radius), {0.15f, 0.15f, 0.18f, 1});
    body.outlineWidth = radius * 0.06f;
    body.outlineColor = {0.05f, 0.05f, 0.05f, 1};
    addShape(bomb, "Shine", Shape::circle(radius * 0.22f), {0.5f, 0.5f, 0.55f, 1},
             {-radius * 0.35f, radius * 0.35f, 0}, 1);
    addShape(bomb, "Cap", Shape::roundedRect({radius * 0.5f, radius * 0.3f}, radius * 0.05f),
             {0.35f, 0.35f, 0.38f, 1}, {0, radius * 1.0f, 0}, 1);
    addShape(bomb, "Fuse", Shape::roundedRect({radius * 0.1f, radius * 0.5f}, radius * 0.04f),
             {0.75f, 0.6f, 0.4f, 1}, {radius * 0.1f, radius * 1.35f, 0}, 1);
    addShape(bomb, "Spark", Shape::circle(radius * 0.14f), {1, 0.8f, 0.2f, 1},
             {radius * 0.12f, radius * 1.62f, 0}, 2);
}

void buildHammer(GameObject& hammer, float size) {
    // The swing turns this child about the hammer's origin, so the hammer itself can be placed or
    // rotated without the clip overwriting it.
    GameObject& model = hammer.world().createObject("Model", &hammer);
    addShape(model, "Handle", Shape::roundedRect({size * 0.14f, size}, size * 0.05f),
             {0.6f, 0.4f, 0.2f, 1}, {0, -size * 0.1f, 0});
    auto& head =
        addShape(model, "Head", Shape::roundedRect({size * 0.7f, size * 0.3f}, size * 0.06f),
                 {0.55f, 0.57f, 0.62f, 1}, {0, size * 0.45f, 0}, 1);
    head.outlineWidth = size * 0.025f;
    head.outlineColor = {0.25f, 0.25f, 0.3f, 1};
    auto& anim = hammer.add<engine::Animator>();
    // A strike: lift slowly, come down fast, twice a second.
    anim.addClip(
        "CutterWork",
        [](GameObject& g, float t) {
            // Looked up by name on each call; if the child is renamed, the clip quietly does
            // nothing.
            GameObject* m = g.findChild("Model");
            if (!m)
                return;
            // The lift takes the first 70% of the half second, the blow the remaining 30%: 20
            // degrees at 0.175 s, 40 at 0.35 s and back to 0 at 0.5 s, so the repeat starts where
            // the strike ended.
            float p = t / 0.5f;
            float angle = p < 0.7f ? 40.f * (p / 0.7f) : 40.f * (1 - (p - 0.7f) / 0.3f);
            m->transform().setLocalEulerAngles({0, 0, angle});
        },
        0.5f);
}

void buildDrill(GameObject& drill, float size) {
    GameObject& model = drill.world().createObject("Model", &drill);
    auto& body =
        addShape(model, "Body", Shape::roundedRect({size * 0.45f, size * 0.6f}, size * 0.08f),
                 {0.95f, 0.55f, 0.1f, 1}, {0, size * 0.3f, 0});
    body.outlineWidth = size * 0.025f;
    body.outlineColor = {0.4f, 0.2f, 0, 1};
    addShape(model, "Grip", Shape::roundedRect({size * 0.2f, size * 0.4f}, size * 0.05f),
             {0.2f, 0.2f, 0.22f, 1}, {size * 0.1f, -size * 0.1f, 0});
    // The bit has its own object so that it can spin without turning the body. The flute's wide
    // end lies at this origin and its tip 0.45 of the size below.
    GameObject& bit = drill.world().createObject("Bit", &model);
    bit.transform().setLocalPosition({0, -size * 0.25f, 0});
    addShape(bit, "Flute",
             Shape::polygon({{-size * 0.06f, 0}, {size * 0.06f, 0}, {0, -size * 0.45f}}),
             {0.75f, 0.77f, 0.8f, 1}, {}, 1);
    auto& anim = drill.add<engine::Animator>();
    anim.addClip(
        "DrillWork",
        [](GameObject& g, float t) {
            GameObject* m = g.findChild("Model");
            GameObject* b = m ? m->findChild("Bit") : nullptr;
            // Four full turns in the one-second clip, so the angle at the end matches the start
            // and the loop shows no jump.
            if (b) // a spinning bit seen from the front: it turns about its own axis
                b->transform().setLocalEulerAngles({0, t * 360.f * 4, 0});
            // This sets the whole local position, so an offset given to "Model" elsewhere would be
            // lost; shift the drill object or the shapes instead. The 0.02 swing does not grow
            // with `size`.
            if (m) // and the tool shakes a little
                m->transform().setLocalPosition({0.02f * std::sin(t * 90.f), 0, 0});
        },
        1.f);
}

GameObject& makeExplosion(engine::World& world, Vec3 at) {
    GameObject& g = world.createObject("Explosion");
    g.transform().setPosition(at);
    auto& p = g.add<engine::ParticleSystem>();
    p.count = 60;
    p.colors = {{1, 0.85f, 0.3f, 1}, {1, 0.45f, 0.1f, 1}, {0.35f, 0.33f, 0.3f, 1}};
    p.speedMin = 2;
    p.speedMax = 7;
    p.lifetimeMin = 0.4f;
    p.lifetimeMax = 0.9f;
    p.sizeMin = 0.15f;
    p.sizeMax = 0.45f;
    p.gravity = {0, -3, 0};
    // Two seconds outlast the longest particle life of 0.9 s. The returned reference must not be
    // used after that.
    world.destroy(g, 2.f);
    return g;
}

// Unlike the explosion, no removal is scheduled, so the object stays until its owner destroys it.
// With 1.5 s of emission and lives of up to 2.2 s, the last pieces can fade as late as 3.7 s.
GameObject& makeCelebration(engine::World& world, Vec3 at) {
    GameObject& g = world.createObject("CompParticle");
    g.transform().setPosition(at);
    auto& p = g.add<engine::ParticleSystem>();
    p.count = 120;
    p.colors = {{1, 0.3f, 0.4f, 1}, {0.3f, 0.8f, 1, 1}, {1, 0.9f, 0.3f, 1}, {0.5f, 1, 0.4f, 1}};
    p.speedMin = 4;
    p.speedMax = 11;
    p.lifetimeMin = 1.2f;
    p.lifetimeMax = 2.2f;
    p.sizeMin = 0.12f;
    p.sizeMax = 0.3f;
    p.gravity = {0, -6, 0};
    p.emissionRate = 40;
    p.duration = 1.5f;
    return g;
}

} // namespace content::art
