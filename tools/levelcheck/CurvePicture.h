#pragma once

#include "tools/levelcheck/Checker.h"

#include <filesystem>
#include <string>

// The curve as a picture: each level's score against its number, and beneath it a row per
// mechanic with a mark at every level that uses it.
namespace levelcheck {

/// Writes the picture as a PNG; false with `error` set when it cannot be written.
bool drawCurve(const CheckReport& report, const std::filesystem::path& file, std::string& error);

} // namespace levelcheck
