#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One promoted app. A member absent from the descriptor, or not text, stays empty.
struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;
};

// The parsed catalogue descriptor.
struct CrossPromoDescriptor {
    int32_t AppsCount = 0;
    int32_t Version = 0; ///< never filled by the parser
    std::vector<AppItem> Items;
};

/// Reads the descriptor's "AppsList-Android" array; a missing array reads as empty. Fails,
/// with the reason in `error`, on text that is not a JSON object or an app member that is
/// not an array.
std::optional<CrossPromoDescriptor> ParseResponse(std::string_view json, std::string* error);
/// One array element; a member that is absent or not text gives empty text.
AppItem parseItem(const nlohmann::json& node);
