/*
 * Turns the parts of a level description into game objects, giving them their colliders, drawn
 * shapes and game components. The board pieces take their depth from the measures in
 * BoardGeometry, where a smaller z is nearer the player, so planks, shafts, key and lock agree on
 * what overlaps what. A hole must exist with its Bolt before addHoleLook or buildScrew works on
 * it. Drawn shapes go through look(), and the builders then refine the renderer it returns.
 */
#include "content/level/BoardParts.h"

#include "content/art/Models.h"
#include "content/level/BoardGeometry.h"
#include "content/level/BoardLook.h"
#include "content/level/LevelSchema.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/Bolt.h"
#include "game/BoltLook.h"
#include "game/Screw.h"
#include "game/ScrewShaft.h"
#include "game/WoodenBoard.h"

namespace content {

namespace {

// Local rotation of a seated screw (the level controller's angleIn).
constexpr engine::Vec3 kSeatedAngles{-90, 0, 0};
constexpr float kPlankFriction = 0.1f;
constexpr engine::Color kHoleColour = palette::kHole;
constexpr engine::Color kLockedHoleColour = palette::kLockedHole;
constexpr engine::Color kSteel{0.78f, 0.8f, 0.84f, 1};
constexpr engine::Color kGold{0.95f, 0.76f, 0.2f, 1};

// Hands the new renderer back by reference, so a caller can go on to set the outline, texture,
// material or sort bias.
engine::ShapeRenderer& look(engine::GameObject& g, engine::Shape shape, engine::Color colour) {
    auto& r = g.add<engine::ShapeRenderer>();
    r.shape = std::move(shape);
    r.color = colour;
    return r;
}

} // namespace

// The hole must already have its Bolt, because a locked hole passes hole.get<Bolt>() to its
// BoltLook. A free hole gets the disc alone; a locked one gives BoltLook the disc, the padlock and
// both colours.
void addHoleLook(engine::GameObject& hole, bool locked) {
    auto& r = look(hole, engine::Shape::circle(board::kHoleRadius),
                   locked ? kLockedHoleColour : kHoleColour);
    r.outlineWidth = 0.05f;
    r.outlineColor = {0.05f, 0.04f, 0.03f, 1};
    if (!locked)
        return;
    // A padlock on the hole, so a locked hole reads apart by shape as well as by colour.
    engine::World& world = hole.world();
    engine::GameObject& mark = world.createObject("Padlock", &hole);
    // Slightly nearer the player than the disc, so the padlock is not level with it.
    mark.transform().setLocalPosition({0, 0, -0.02f});
    const float s = board::kHoleRadius;
    engine::GameObject& shackle = world.createObject("Shackle", &mark);
    shackle.transform().setLocalPosition({0, s * 0.23f, 0});
    look(shackle, engine::Shape::ring(s * 0.2f, s * 0.34f), kGold).sortBias = 1;
    engine::GameObject& body = world.createObject("Body", &mark);
    // The body's top edge is at -0.12s + 0.35s = 0.23s, which is the shackle's centre. With the
    // higher sort bias the body covers the ring's lower half, and the rest reads as a shackle.
    body.transform().setLocalPosition({0, -s * 0.12f, 0});
    look(body, engine::Shape::roundedRect({s * 0.9f, s * 0.7f}, s * 0.12f), kGold).sortBias = 2;
    auto& keep = hole.add<BoltLook>();
    keep.bolt = hole.get<Bolt>();
    keep.face = r;
    keep.padlock = mark;
    keep.freeColour = kHoleColour;
    keep.lockedColour = kLockedHoleColour;
}

// Each id in p.openings must name a hole of the level, as the result of level.hole() is
// dereferenced directly.
engine::GameObject& buildPlank(engine::World& world, const LevelDesc& level, const PlankDesc& p,
                               engine::GameObject& root, const BoardAssets& assets) {
    engine::GameObject& plank = world.createObject(p.id, &root);
    plank.tag = "WoodenPiece";
    plank.setLayer("Wood");
    plank.transform().setLocalPosition({p.position.x, p.position.y, board::plankZ(p.depth)});
    plank.transform().setLocalEulerAngles({0, 0, p.rotation});

    // Both lists hold the same circles in the plank's own frame: one cuts the drawn shape, the
    // other the concave collider.
    std::vector<engine::Opening> openings;
    std::vector<engine::ConcaveCollider::Opening> holes;
    for (const std::string& id : p.openings) {
        engine::Vec2 local = plankLocal(p, level.hole(id)->position);
        openings.push_back({local, p.openingRadius});
        holes.push_back({local, p.openingRadius});
    }
    engine::Collider* collider = nullptr;
    if (p.concave) {
        auto& shape = plank.add<engine::ConcaveCollider>();
        shape.size = p.size;
        shape.cornerRadius = p.cornerRadius;
        shape.polygon = p.polygon;
        shape.openings = holes;
        shape.thickness = board::kPlankThickness;
        collider = &shape;
    } else {
        // The box collider takes no openings; for such a plank they are cut in the drawn shape
        // alone.
        auto& box = plank.add<engine::BoxCollider>();
        box.size = {p.size.x, p.size.y, board::kPlankThickness};
        collider = &box;
    }
    // Varnished wood: a plank that lands on another or on a shaft slides off unless it is
    // caught between them, as it falls in the level model; friction alone props none up.
    collider->friction = kPlankFriction;
    auto& body = plank.add<engine::Rigidbody>();
    // Motion is kept to the board's plane, with no travel along z and turning about z alone, so a
    // falling plank stays in its slab. Depth 1 is centred at z -0.55 and fills -0.65 to -0.45,
    // clear of depth 0, which ends at -0.35.
    body.linearFactor = {1, 1, 0};
    body.angularFactor = {0, 0, 1};
    body.drag = 0.2f;
    body.angularDrag = 0.5f;
    body.contactDrag = 0.8f;
    body.sleepSpeed = 0.05f;

    plank.add<engine::AudioSource>();
    auto& wood = plank.add<WoodenBoard>();
    wood.haveConcaveCollider = p.concave;
    wood.audioClip = assets.breakClip;

    // The drawn outline is picked by polygonOutline, separately from p.concave, which picks the
    // collider.
    auto& r = look(plank,
                   p.polygonOutline ? engine::Shape::polygon(p.polygon, openings)
                                    : engine::Shape::roundedRect(p.size, p.cornerRadius, openings),
                   palette::plankFace(p));
    r.texture = assets.woodTexture;
    r.outlineWidth = 0.05f;
    // Taken from the plain colour and not from the face, so depth does not change it: a red of 0.8
    // at depth 0 gives a face of 0.656 and an outline of 0.36.
    r.outlineColor = palette::shaded(p.colour, palette::kPlankOutline);
    return plank;
}

engine::GameObject& buildScrew(engine::World& world, const LevelDesc& level, Bolt& hole,
                               const std::string& id, engine::GameObject& root) {
    engine::GameObject& screw = world.createObject(id, &root);
    screw.tag = "Nut";
    // Reads the hole's world position now, so the hole must already be in place.
    screw.transform().setPosition(hole.transform().position());
    screw.transform().setLocalEulerAngles(kSeatedAngles);
    screw.transform().setLocalScale(level.ScrewSize);
    // Turns a direction given along the board's axes into the tipped frame of the screw, so the
    // offsets below can be written along the board's z.
    engine::Quat toBoard = engine::Quat::euler(kSeatedAngles).inverse();

    // The tap target: the head, in front of every plank. A trigger, so a screw flying
    // back into its hole never pushes the planks it passes.
    auto& head = screw.add<engine::SphereCollider>();
    head.isTrigger = true;
    head.radius = board::kHeadRadius;
    // At scale 1 the sphere is centred at z -1.62 and reaches back to -1.28, just in front of the
    // front planks, which end at -1.25.
    head.center = toBoard.rotate({0, 0, board::kHeadZ});
    screw.add<Screw>().bolt = hole;

    // The shaft, turned back to the board's axes: a cylinder along z from the hole toward
    // the player, through the opening of every plank the screw holds.
    engine::GameObject& shaft = world.createObject("Shaft", &screw);
    shaft.setLayer("Wood");
    shaft.transform().setLocalRotation(toBoard);
    auto& cylinder = shaft.add<engine::CylinderCollider>();
    cylinder.radius = board::kShaftRadius;
    cylinder.height = board::kShaftLength;
    // Half the length forward puts one end of the cylinder in the hole at z 0 and the other at
    // -1.5, past the front slab.
    cylinder.center = {0, 0, -board::kShaftLength / 2};
    // Smooth steel: a plank leaning on a shaft slides off it rather than stays propped.
    cylinder.friction = 0.2f;
    screw.add<ScrewShaft>().shaft = cylinder;

    // A child of the shaft, whose axes are the board's, so kHeadZ applies here without being
    // rotated.
    engine::GameObject& cap = world.createObject("Head", &shaft);
    cap.transform().setLocalPosition({0, 0, board::kHeadZ});
    art::buildScrewHead(cap, board::kHeadRadius, kSteel);
    return screw;
}

engine::GameObject& buildKey(engine::World& world, const KeyDesc& k, engine::GameObject& root) {
    // A solid box through every plank depth, so any plank that falls on it collects it.
    engine::GameObject& pickUp = world.createObject("Key", &root);
    pickUp.tag = "Key";
    pickUp.setLayer("Wood");
    // From the back face of depth 0 at -0.15 to the front at -1.25: a box 1.1 deep, centred at
    // -0.7.
    float zBack = board::plankZ(0) + 0.1f, zFront = board::kFrontZ;
    float zMid = (zBack + zFront) / 2;
    pickUp.transform().setLocalPosition({k.position.x, k.position.y, zMid});
    pickUp.add<engine::BoxCollider>().size = {k.size.x, k.size.y, zBack - zFront};

    engine::GameObject& model = world.createObject("KeyModel", &pickUp);
    // Relative to the box's centre: -1.25 - 0.05 + 0.7 = -0.6, which is z -1.3 in the root's
    // frame, just in front of the planks.
    model.transform().setLocalPosition({0, 0, zFront - 0.05f - zMid});
    look(model, engine::Shape::roundedRect(k.size, std::min(k.size.x, k.size.y) * 0.3f), kGold)
        .outlineWidth = 0.04f;
    engine::GameObject& bow = world.createObject("Bow", &model);
    // The bow is only drawn: it sticks out past the left end by 0.7 of the key's height, while the
    // collider keeps k.size.
    bow.transform().setLocalPosition({-k.size.x / 2, 0, 0});
    look(bow, engine::Shape::ring(k.size.y * 0.35f, k.size.y * 0.7f), kGold).sortBias = 1;
    return pickUp;
}

engine::GameObject& buildLock(engine::World& world, const LockDesc& l, engine::GameObject& root) {
    engine::GameObject& lock = world.createObject("___LOCK___", &root);
    lock.setLayer("Wood");
    lock.transform().setLocalPosition({l.position.x, l.position.y, board::kLockZ});
    // Centred at z -1.65, the box spans -1.8 to -1.5 and clears the front planks. The sizes here
    // equal kLockSide and the kShackle measures in BoardGeometry, from which the box that must
    // stay in view is worked out, so change them together.
    lock.add<engine::BoxCollider>().size = {0.8f, 0.8f, 0.3f};
    look(lock, engine::Shape::roundedRect({0.8f, 0.8f}, 0.12f), {0.55f, 0.55f, 0.6f, 1})
        .outlineWidth = 0.05f;
    engine::GameObject& shackle = world.createObject("Shackle", &lock);
    // A little behind the body, which hides the part of the ring below its top edge.
    shackle.transform().setLocalPosition({0, 0.42f, 0.01f});
    look(shackle, engine::Shape::ring(0.2f, 0.3f), {0.45f, 0.45f, 0.5f, 1});
    return lock;
}

engine::GameObject& buildFakeHole(engine::World& world, const FakeHoleDesc& f,
                                  engine::GameObject& parent, const BoardAssets& assets) {
    engine::GameObject& fake = world.createObject(f.id, &parent);
    fake.tag = "fakebolt";
    fake.transform().setLocalPosition({f.position.x, f.position.y, 0});
    // A full disc of a real hole's radius, so the hollow middle of the drawn ring belongs to the
    // collider too.
    fake.add<engine::MeshCollider>().makeDisc(board::kHoleRadius, 20);
    auto& r = look(fake, engine::Shape::ring(board::kHoleRadius * 0.6f, board::kHoleRadius),
                   {1, 1, 1, 1});
    r.material = assets.fakeBoltMaterial;
    return fake;
}

engine::GameObject& buildHints(engine::World& world, const HintDesc& hints,
                               engine::GameObject& root) {
    engine::GameObject& hint = world.createObject(hints.name, &root);
    hint.setActive(false);
    // Board-space text: over the board, under every screen canvas and its panels.
    hint.add<engine::Canvas>().sortingOrder = -1;
    // Both texts share one place and size, so hiding one and showing the other swaps the hint
    // where it stands. Neither is seen until the parent is made active.
    auto text = [&](const char* name, const std::string& body, bool shown) {
        engine::GameObject& g = world.createObject(name, &hint);
        g.setActive(shown);
        g.transform().setLocalPosition({540, 1480, 0});
        auto& t = g.add<engine::Text>();
        t.size = {900, 160};
        t.text = body;
        t.fontSize = 56;
        t.color = {1, 1, 1, 1};
        // Keeps the text from catching taps meant for the board beneath it.
        t.raycastTarget = false;
    };
    text("HintA", hints.a, true);
    text("HintB", hints.b, false);
    return hint;
}

} // namespace content
