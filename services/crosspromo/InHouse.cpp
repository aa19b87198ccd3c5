/*
 * Turns an ad kind into the text that Utils builds file names from, so a changed string here means
 * that existing files are no longer found.
 */
#include "services/crosspromo/InHouse.h"

std::string_view inHouseName(InHouse kind) {
    switch (kind) {
    case InHouse::TopBanner:
        return "TopBanner";
    case InHouse::SmartBanner:
        return "SmartBanner";
    case InHouse::Icon:
        return "Icon";
    case InHouse::Big:
        return "Big";
    case InHouse::Native:
        return "Native";
    case InHouse::InhouseAd:
        return "InhouseAd";
    case InHouse::AppOpen:
        return "AppOpen";
    }
    return "Unknown";
}
