#pragma once

#include "content/level/LevelFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace toolstest {

/// A shipped level file, loaded as the level of that number.
inline content::LevelDesc shipped(const char* file, int number) {
    std::ifstream in(content::defaultLevelDirectory() / file);
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = content::parseLevel(text.str(), file, number);
    EXPECT_TRUE(parsed.level.has_value()) << file;
    return parsed.level ? *parsed.level : content::LevelDesc{};
}

} // namespace toolstest
