/*
 * Binds the one wanted member to readRecord and turns its refusal into an empty optional.
 */
#include "services/region/IpApiData.h"

#include "engine/json/Record.h"

std::optional<IpApiData> IpApiData::CreateFromJSON(std::string_view jsonString) {
    IpApiData data;
    if (!engine::json::readRecord(jsonString, {{"country_name", &data.country_name}}))
        return std::nullopt;
    return data;
}
