#pragma once

#include <optional>
#include <string>
#include <string_view>

// The part of the geolocation reply that is read.
struct IpApiData {
    std::optional<std::string> country_name; ///< none when the member is absent

    /// Reads the top-level object's "country_name"; nothing when the text is not a JSON
    /// object.
    static std::optional<IpApiData> CreateFromJSON(std::string_view jsonString);
};
