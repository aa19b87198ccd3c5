// The geolocation reply comes from a public web service.
#include "services/region/IpApiData.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto reply = IpApiData::CreateFromJSON(text);
    if (reply && reply->country_name)
        (void)(*reply->country_name == "Russia");
    return 0;
}
