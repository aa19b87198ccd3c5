#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json {

struct Limits {
    size_t maxBytes = 4u << 20;
    int maxDepth = 64;
};

/// A parsed document, or why there is none. Never throws.
struct Parsed {
    std::optional<nlohmann::json> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

/// Why the text breaks the caps (its size first, then its nesting), or nothing when it keeps
/// them. Cheap: one pass over the bytes, no parsing.
std::optional<std::string> checkLimits(std::string_view text, const Limits& limits = {});

/// Parses text; fails (with a reason) on malformed JSON, on text over the size cap and on
/// nesting deeper than the depth cap, both checked before parsing.
Parsed parse(std::string_view text, const Limits& limits = {});

/// The member as text, or nothing when absent or not a string.
std::optional<std::string> getString(const nlohmann::json& object, std::string_view key);
/// The member as an integer, or nothing when absent or not an integral number.
std::optional<long long> getInt(const nlohmann::json& object, std::string_view key);
/// The member as a number, or nothing when absent or not a number.
std::optional<double> getNumber(const nlohmann::json& object, std::string_view key);
std::optional<bool> getBool(const nlohmann::json& object, std::string_view key);
/// The member if present and an array, else nullptr.
const nlohmann::json* getArray(const nlohmann::json& object, std::string_view key);

} // namespace engine::json
