/*
 * Caches synthesised clips on disk under a name that carries the hash of their recipe. A request
 * computes the key, tries the matching file, and on any failure synthesises the clip and writes it
 * back. Faults on either path become lines in m_problems, and the caller gets a clip all the same.
 */
#include "engine/audio/ClipFiles.h"

#include "engine/core/AtomicWrite.h"

#include <cstdio>

#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// A file that starts with other bytes is refused and made again, so a change of the layout below
// needs a new value here.
constexpr char kMagic[8] = {'T', 'V', 'C', 'L', 'I', 'P', '1', '\0'};
// Longer than any sound of a game; a header claiming more is damaged.
constexpr uint64_t kMaxSamples = uint64_t(44100) * 2 * 600;

struct Header {
    char magic[8];
    uint64_t key;
    uint32_t sampleRate;
    uint32_t channels;
    uint64_t samples;
    uint64_t checksum;
};
// The struct goes to disk byte for byte, so its layout is the file format: 8 + 8 + 4 + 4 + 8 + 8
// leaves no padding. Numbers keep the machine's own byte order.
static_assert(sizeof(Header) == 40);

// Takes eight bytes at a time and the rest singly: five samples are 10 bytes, one word and two
// single bytes. A change here makes files already stored fail their check.
uint64_t checksum(const std::vector<int16_t>& samples) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    const auto* b = reinterpret_cast<const unsigned char*>(samples.data());
    const size_t n = samples.size() * sizeof(int16_t);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

} // namespace

std::filesystem::path ClipFiles::fileOf(const std::string& name, uint64_t key) const {
    // 16 hex digits and the closing zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return m_folder / (name + "-" + hex + ".clip");
}

std::shared_ptr<AudioClip> ClipFiles::make(const synth::Track& track, const std::string& name,
                                           float peak) {
    const uint64_t key = track.key(name, peak);
    const std::filesystem::path file = fileOf(name, key);
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        if (auto clip = read(file, key, name))
            return clip;
    auto clip = track.toClip(name, peak);
    write(file, key, *clip);
    return clip;
}

std::shared_ptr<AudioClip> ClipFiles::read(const std::filesystem::path& file, uint64_t key,
                                           const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    Header h{};
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The order matters: the cap on samples comes before the size sum, so a huge count cannot
    // overflow it, and everything holds before the resize below allocates. Four samples need a
    // file of exactly 40 + 8 = 48 bytes.
    bool ok = !ec && in.read(reinterpret_cast<char*>(&h), sizeof h) &&
              std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key && h.channels >= 1 &&
              h.channels <= 2 && h.sampleRate > 0 && h.samples <= kMaxSamples &&
              size == sizeof h + h.samples * sizeof(int16_t);
    auto clip = std::make_shared<AudioClip>();
    if (ok) {
        clip->samples.resize(size_t(h.samples));
        ok = bool(in.read(reinterpret_cast<char*>(clip->samples.data()),
                          std::streamsize(h.samples * sizeof(int16_t)))) &&
             checksum(clip->samples) == h.checksum;
    }
    if (!ok) {
        m_problems.push_back("Audio: the sound file \"" + file.string() +
                             "\" is damaged; making the sound again");
        return nullptr;
    }
    clip->name = name;
    clip->sampleRate = int(h.sampleRate);
    clip->channels = int(h.channels);
    return clip;
}

void ClipFiles::write(const std::filesystem::path& file, uint64_t key, const AudioClip& clip) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.sampleRate = uint32_t(clip.sampleRate);
    h.channels = uint32_t(clip.channels);
    h.samples = clip.samples.size();
    h.checksum = checksum(clip.samples);
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes.append(reinterpret_cast<const char*>(clip.samples.data()),
                 clip.samples.size() * sizeof(int16_t));
    // A failed write only costs the cache: make() still returns the clip it has. Older files are
    // removed only once the new one is in place.
    if (auto written = writeFileAtomically(file, bytes); !written) {
        m_problems.push_back("Audio: the sound file \"" + file.string() + "\" " + written.problem +
                             "; the sound is made again at the next start");
        return;
    }
    // Files of the same sound made from other parameters are of no more use.
    const std::string prefix = clip.name + "-";
    for (auto& e : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::string n = e.path().filename().string();
        // 21 is the 16 hex digits plus ".clip". The exact length spares clips whose name merely
        // begins the same: for "jump", the file of "jump-big" is 4 characters too long.
        if (n.rfind(prefix, 0) == 0 && e.path() != file && n.size() == prefix.size() + 21)
            std::filesystem::remove(e.path(), ec);
    }
}

} // namespace engine
