// Level files come from the package, but a damaged or hand-edited one must be reported,
// never crash the loader.
#include "content/level/LevelFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    content::LevelParse parsed = content::parseLevel(text, "fuzz.json", 1);
    // A level comes back exactly when nothing was reported, and every fault says what it is.
    if (parsed.level.has_value() == !parsed.errors.empty())
        std::abort();
    for (const auto& e : parsed.errors)
        if (e.message.empty() || e.text().empty())
            std::abort();
    if (parsed.level && parsed.level->WoondenPieces > int(parsed.level->planks.size()))
        std::abort();
    return 0;
}
