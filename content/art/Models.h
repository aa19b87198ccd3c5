#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Shape.h"
#include "engine/render/ShapeRenderer.h"

namespace content::art {

/// The colour made lighter (k above 1) or darker (k below 1), alpha kept.
engine::Color shade(engine::Color c, float k);

/// A child object named `name` at `local` with a flat shape on it.
engine::ShapeRenderer& addShape(engine::GameObject& parent, const char* name, engine::Shape shape,
                                engine::Color color, engine::Vec3 local = {}, int sortBias = 0);

/// A screw head of `radius` on the object: a rim, a lighter face and a cross slot.
void buildScrewHead(engine::GameObject& head, float radius, engine::Color metal);
/// A round bomb with a fuse and a spark.
void buildBomb(engine::GameObject& bomb, float radius = 0.5f);
/// A hammer (child "Model") with an Animator whose "CutterWork" flag swings it.
void buildHammer(engine::GameObject& hammer, float size = 1.2f);
/// A drill (child "Model" with its bit "Bit") whose "DrillWork" flag spins the bit.
void buildDrill(engine::GameObject& drill, float size = 1.2f);

/// An explosion burst that removes itself once it is over.
engine::GameObject& makeExplosion(engine::World& world, engine::Vec3 at);
/// A confetti celebration that plays each time its object is shown.
engine::GameObject& makeCelebration(engine::World& world, engine::Vec3 at);

} // namespace content::art
