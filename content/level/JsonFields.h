#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Typed reading of JSON members with a report for every missing or mistyped field. Nothing
// here throws: values are read only after their type has been checked.
namespace content {

using Json = nlohmann::json;

class JsonFields final {
public:
    using Report = std::function<void(const std::string& field, const std::string& message)>;
    explicit JsonFields(Report report) : m_report(std::move(report)) {}

    /// Parses without exceptions; on a syntax error reports where it is and returns nothing.
    std::optional<Json> parse(std::string_view text);

    static std::string at(const std::string& path, std::string_view key);
    static std::string at(const std::string& path, size_t index);
    void fail(const std::string& field, const std::string& message) { m_report(field, message); }

    /// Reports every member not in `allowed` (a misspelt key would otherwise be ignored).
    void onlyKeys(const Json& obj, const std::string& path,
                  std::initializer_list<std::string_view> allowed);
    bool isObject(const Json& value, const std::string& path);
    bool isArray(const Json& value, const std::string& path);

    // Optional members: absent keeps `out`; a present member of the wrong type is reported.
    // Required members report their absence too.
    bool number(const Json& obj, const std::string& path, const char* key, float& out,
                bool required);
    bool integer(const Json& obj, const std::string& path, const char* key, int& out,
                 bool required);
    bool boolean(const Json& obj, const std::string& path, const char* key, bool& out,
                 bool required);
    bool string(const Json& obj, const std::string& path, const char* key, std::string& out,
                bool required);
    bool vec2(const Json& obj, const std::string& path, const char* key, engine::Vec2& out,
              bool required);
    bool vec2(const Json& value, const std::string& path, engine::Vec2& out);
    bool vec3(const Json& obj, const std::string& path, const char* key, engine::Vec3& out,
              bool required);
    /// "#rrggbb" or "#rrggbbaa".
    bool colour(const Json& obj, const std::string& path, const char* key, engine::Color& out,
                bool required);

private:
    const Json* member(const Json& obj, const std::string& path, const char* key, bool required);
    Report m_report;
};

} // namespace content
