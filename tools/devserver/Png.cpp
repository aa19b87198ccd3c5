/*
 * Builds a PNG in memory without compressing anything: makePng fills a buffer with raw rows,
 * zlibStored wraps it in a zlib stream, and chunk frames each part with its length and checksum.
 * Everything is appended to one string in file order, so the calls to chunk must keep the order
 * the format demands.
 */
#include "tools/devserver/Png.h"

#include <array>

namespace devserver {

namespace {

// One table entry per byte value replaces eight bit steps with a lookup; the table is built once,
// on the first call.
uint32_t crc32(const std::string& data, size_t from) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < data.size(); ++i)
        c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& payload) {
    put32(out, uint32_t(payload.size()));
    // Taken after the length is written, since the checksum covers the type and payload but not
    // the length.
    size_t start = out.size();
    out += type;
    out += payload;
    put32(out, crc32(out, start));
}

// zlib stream made of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string& raw) {
    std::string out("\x78\x01", 2);
    size_t pos = 0;
    // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465, the
    // second marked last. The body runs once even for empty input, because the stream needs a
    // final block.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

} // namespace

std::string makePng(int width, int height, uint32_t seed) {
    // The casts keep the low eight bits: seed 1 gives 37, 155, 181, and seeds 256 apart give the
    // same colours.
    const unsigned char base[3] = {static_cast<unsigned char>(seed * 37),
                                   static_cast<unsigned char>(seed * 91 + 64),
                                   static_cast<unsigned char>(seed * 53 + 128)};
    std::string raw;
    raw.reserve(size_t(height) * (1 + size_t(width) * 4));
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // filter: none
        for (int x = 0; x < width; ++x) {
            bool stripe = ((x + y) / 8) % 2 == 0;
            for (unsigned char c : base)
                raw += static_cast<char>(stripe ? c : 255 - c);
            raw += static_cast<char>(255);
        }
    }
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", "");
    return out;
}

} // namespace devserver
