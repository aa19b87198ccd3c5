#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One promoted app. A member absent from the descriptor stays empty.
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
