#pragma once

#include "engine/core/World.h"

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
/// arrays of strings. Every getter takes only its own kind and falls back to its default
/// when the key is absent or holds another kind of value (text for a number, a number for
/// text, a list with anything but text in it) or a number outside the range its reader
/// states; a config read from text says so the first time, in one line naming the key, the
/// value and the default used. Secret keys are never written to the log.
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
    /// Text only.
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    /// A whole number within [min, max] (a fraction such as 1.5 is not one).
    int getInt(std::string_view key, int fallback, int min, int max) const;
    /// A number within [min, max].
    double getDouble(std::string_view key, double fallback, double min, double max) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    /// A list of texts, or a single text as one element; else (a list holding anything but
    /// text included) empty.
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
