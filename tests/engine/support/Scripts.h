#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

namespace enginetest {

/// The first level's winning moves as tests/scripts/level1.script plays them (its lines from
/// "# moves" to "# end of moves"), for tests that reach the level their own way.
inline std::string levelOneMoves() {
    std::ifstream in(TARVELO_SOURCE_DIR "/tests/scripts/level1.script");
    std::string moves;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# end of moves", 0) == 0)
            break;
        if (inside)
            moves += line + "\n";
        inside = inside || line.rfind("# moves", 0) == 0;
    }
    if (moves.empty())
        throw std::runtime_error("tests/scripts/level1.script holds no \"# moves\"");
    return moves;
}

} // namespace enginetest
