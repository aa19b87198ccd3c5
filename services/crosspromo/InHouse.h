#pragma once

#include <string_view>

// The kind of an in-house ad controller. The names are parts of file names.
enum class InHouse {
    TopBanner = 0,
    SmartBanner = 1,
    Icon = 2,
    Big = 3,
    Native = 4,
    InhouseAd = 5,
    AppOpen = 6
};

/// The value's name as written in file names ("Icon", "AppOpen", ...).
std::string_view inHouseName(InHouse kind);
