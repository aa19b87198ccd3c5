// Event names are built from texts of the game and of downloaded catalogues; whatever goes
// in, only a valid event name may come out.
#include "services/analytics/DOAnalytics.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool allowed(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string name = DOAnalytics::Filter(text);
    if (name.size() > text.size())
        std::abort();
    for (char c : name)
        if (!allowed(c))
            std::abort();
    if (!name.empty() && name[0] >= '0' && name[0] <= '9')
        std::abort();
    // A valid name passes through unchanged.
    if (DOAnalytics::Filter(name) != name)
        std::abort();
    return 0;
}
