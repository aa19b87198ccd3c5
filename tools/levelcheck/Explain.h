#pragma once

#include "tools/levelcheck/BoardModel.h"

#include <iosfwd>
#include <string>

namespace levelcheck {

/// Walks a move list ("s1 h3, s2 h1, s3 out") through the model, printing each state: the
/// planks, the covered holes and why a refused move was refused. For level authors.
void explainMoves(const BoardModel& model, const std::string& moves, std::ostream& out);

} // namespace levelcheck
