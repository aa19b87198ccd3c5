#pragma once

#include "content/level/JsonFields.h"
#include "content/level/LevelFile.h"

// The level file's fields (readLevel) and the checks between them (checkReferences). Both
// report through `fields` and never throw.
namespace content {

void readLevel(JsonFields& fields, const Json& doc, LevelDesc& out);
void checkReferences(JsonFields& fields, const LevelDesc& level);

/// Whether a circle of `radius` at the plank-local point fits inside the plank's outline.
bool openingFits(const PlankDesc& plank, engine::Vec2 local, float radius);
/// Plank-local point of a board point.
engine::Vec2 plankLocal(const PlankDesc& plank, engine::Vec2 board);

} // namespace content
