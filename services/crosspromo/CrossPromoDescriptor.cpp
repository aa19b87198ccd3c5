/*
 * Turns catalogue text into a list of apps in document order. A missing or null list is a success
 * with no apps, while text of the wrong shape is a failure with a reason.
 */
#include "services/crosspromo/CrossPromoDescriptor.h"

#include "engine/json/Json.h"

namespace {
constexpr const char* kAppList = "AppsList-Android";
}

AppItem parseItem(const nlohmann::json& node) {
    AppItem item;
    item.AppTitle = engine::json::getString(node, "AppTitle").value_or("");
    item.IconUrl = engine::json::getString(node, "IconUrl").value_or("");
    item.Id = engine::json::getString(node, "Id").value_or("");
    return item;
}

// The error pointer is written without a check on failure, so it must not be null; on success it
// is left alone.
std::optional<CrossPromoDescriptor> ParseResponse(std::string_view json, std::string* error) {
    auto parsed = engine::json::parse(json);
    if (!parsed) {
        *error = parsed.error;
        return std::nullopt;
    }
    const nlohmann::json& root = *parsed.value;
    if (!root.is_object()) {
        *error = "the descriptor is not a JSON object";
        return std::nullopt;
    }
    CrossPromoDescriptor d;
    auto it = root.find(kAppList);
    // An object such as {"Version": 3} therefore gives AppsCount 0 and no error.
    if (it == root.end() || it->is_null())
        return d;
    if (!it->is_array()) {
        *error = std::string("\"") + kAppList + "\" is not an array";
        return std::nullopt;
    }
    // Counts the same elements the loop adds, so AppsCount equals Items.size() and can bound an
    // index into Items.
    d.AppsCount = int32_t(it->size());
    for (const auto& node : *it)
        d.Items.push_back(parseItem(node));
    return d;
}
