// The catalogue descriptor is downloaded: any bytes at all may arrive.
#include "services/crosspromo/CrossPromoDescriptor.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto parsed = ParseResponse(text, &error);
    if (parsed.has_value() == !error.empty())
        std::abort();
    // The count drives the picture loop, which indexes Items with it.
    if (parsed && parsed->AppsCount != int32_t(parsed->Items.size()))
        std::abort();
    return 0;
}
