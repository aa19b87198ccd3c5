#pragma once

#include "engine/core/World.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

/// Build settings from the config file: one JSON object of strings, numbers, bools and
/// arrays of strings. Every getter falls back to its default when the key is absent or
/// holds another kind of value (or, for a range, a number outside it); a config read from
/// text says so the first time, in one line naming the key and the default used. Secret keys
/// are never written to the log.
class Config final : public Subsystem {
public:
    /// An empty config: every getter returns its default.
    Config() = default;
    explicit Config(nlohmann::json object);

    /// Parses a JSON object. Malformed text or another top-level value logs one error line
    /// and gives an empty config.
    static std::unique_ptr<Config> fromJson(std::string_view text, Log& log);
    /// Reads the file; a missing file is fine (empty config, one info line), an unreadable
    /// or malformed one logs an error and gives an empty config.
    static std::unique_ptr<Config> fromFile(const std::filesystem::path& file, Log& log);
    /// The config registered in the world, or an empty one when none is.
    static const Config& of(World& world);

    bool has(std::string_view key) const;
    /// Strings as they are; numbers and bools in their JSON form.
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    /// Numbers only: a fraction is truncated toward zero, a value past the int range clamped;
    /// then a value outside [min, max] gives the fallback.
    int getInt(std::string_view key, int fallback = 0, int min = INT_MIN, int max = INT_MAX) const;
    double getDouble(std::string_view key, double fallback = 0) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    /// An array of strings (other elements skipped), a single string as one element, else
    /// empty.
    std::vector<std::string> getStrings(std::string_view key) const;

    /// Sets or replaces a value (command-line overrides and tests).
    void set(std::string_view key, nlohmann::json value);

    /// Keys whose values are never logged, shown or given a built-in value.
    static bool isSecret(std::string_view key);
    /// One line of every key and value, secrets masked as "<secret>".
    std::string describe() const;

    const nlohmann::json& json() const { return m_values; }

private:
    const nlohmann::json* find(std::string_view key) const;
    /// The line for a value its getter cannot use, once per key.
    void refuse(std::string_view key, const nlohmann::json& value, const std::string& wanted,
                const nlohmann::json& fallback) const;

    nlohmann::json m_values = nlohmann::json::object();
    Log* m_log = nullptr; ///< set for a config read from text
    mutable std::set<std::string, std::less<>> m_refused;
};

} // namespace engine
