// The level file as hand-made ones are written: one line per object, short numbers.
#include "tools/levelgen/BoardGenerator.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace levelgen {

namespace {

// Rounds to thousandths in double, then %g drops trailing zeros: 0.15f widens to about
// 0.150000006, becomes 150 after scaling and rounding, and prints as 0.15. %g keeps six
// significant digits, so 1234.567 prints as 1234.57.
std::string num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(double(v) * 1000) / 1000);
    return text;
}

std::string vec(engine::Vec2 v) {
    return "[" + num(v.x) + ", " + num(v.y) + "]";
}

// Scales each channel by 255 and rounds to the nearest step, so 0.5 gives 127.5, then 128, written
// as 80. Two digits per channel hold only for values from 0 to 1.
std::string hex(engine::Color c) {
    char text[16];
    auto byte = [](float f) { return int(std::lround(f * 255)); };
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

std::string plankLine(const content::PlankDesc& p) {
    std::string s = "{\"id\": \"" + p.id + "\", \"outline\": {";
    // The outline takes one of two forms: the corner list, or a size with a corner radius. Each
    // branch closes the outline object itself.
    if (p.polygonOutline) {
        s += "\"polygon\": [";
        for (size_t i = 0; i < p.polygon.size(); ++i)
            s += (i ? ", " : "") + vec(p.polygon[i]);
        s += "]}";
    } else {
        s += "\"size\": " + vec(p.size) + ", \"cornerRadius\": " + num(p.cornerRadius) + "}";
    }
    s += ", \"openings\": [";
    for (size_t i = 0; i < p.openings.size(); ++i)
        s += (i ? ", \"" : "\"") + p.openings[i] + "\"";
    s += "], \"position\": " + vec(p.position);
    // An unturned plank leaves the field out, which keeps its line short.
    if (p.rotation != 0)
        s += ", \"rotation\": " + num(p.rotation);
    return s + ", \"depth\": " + std::to_string(p.depth) + ", \"colour\": \"" + hex(p.colour) +
           "\"}";
}

// Writes one named array, with `line` turning each item into its text. JSON allows no trailing
// comma, so the final item goes without one, and `last` drops the one after the closing bracket.
template <class T, class F>
void list(std::ostringstream& out, const char* name, const std::vector<T>& items, F line,
          bool last = false) {
    out << "  \"" << name << "\": [\n";
    for (size_t i = 0; i < items.size(); ++i)
        out << "    " << line(items[i]) << (i + 1 < items.size() ? ",\n" : "\n");
    out << "  ]" << (last ? "\n" : ",\n");
}

} // namespace

std::string levelJson(const content::LevelDesc& level) {
    std::ostringstream out;
    out << "{\n  \"format\": 1,\n";
    if (!level.family.empty())
        out << "  \"family\": \"" << level.family << "\",\n";
    out << "  \"levelinfo\": {\"WoondenPieces\": " << level.WoondenPieces
        << ", \"RewardTime\": " << num(level.RewardTime) << "},\n";
    list(out, "holes", level.holes, [](const content::HoleDesc& h) {
        return "{\"id\": \"" + h.id + "\", \"position\": " + vec(h.position) +
               (h.locked ? ", \"locked\": true}" : "}");
    });
    list(out, "screws", level.screws, [](const content::ScrewDesc& s) {
        return "{\"id\": \"" + s.id + "\", \"hole\": \"" + s.hole + "\"}";
    });
    // Planks end the object only when neither a key nor fake holes follow; otherwise their array
    // needs a comma after it.
    const bool more = level.key || !level.fakeHoles.empty();
    list(out, "planks", level.planks, plankLine, !more);
    if (level.key) {
        out << "  \"key\": {\"position\": " << vec(level.key->position)
            << ", \"size\": " << vec(level.key->size) << "},\n";
        // A level with a key must also have a lock, since it is dereferenced here without a test
        // of its own.
        out << "  \"lock\": {\"position\": " << vec(level.lock->position) << "}"
            << (level.fakeHoles.empty() ? "\n" : ",\n");
    }
    if (!level.fakeHoles.empty())
        list(
            out, "fakeHoles", level.fakeHoles,
            [](const content::FakeHoleDesc& f) {
                return "{\"id\": \"" + f.id + "\", \"position\": " + vec(f.position) + "}";
            },
            true);
    out << "}\n";
    return out.str();
}

} // namespace levelgen
