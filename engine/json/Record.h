#pragma once

#include "engine/json/Json.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::json {

/// Binds a member name of a plain record to the field it fills.
struct Field {
    using Target =
        std::variant<std::string*, std::optional<std::string>*, int*, float*, double*, bool*>;
    std::string_view name;
    Target target;
};

/// Fills each bound field from the top-level object's member of the same name; members
/// without a field are ignored, and a member of the wrong type leaves its field as it was.
/// Returns false (with a reason in `error`) when the text is not a JSON object.
bool readRecord(std::string_view text, std::initializer_list<Field> fields,
                std::string* error = nullptr, const Limits& limits = {});
/// The same for an already parsed value.
bool fillRecord(const nlohmann::json& value, std::initializer_list<Field> fields,
                std::string* error = nullptr);

} // namespace engine::json
