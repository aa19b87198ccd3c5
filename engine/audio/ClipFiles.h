#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Synthesised clips kept as files in a folder, one per clip, named by the clip and the key
/// of what it is made from, so a start after the first reads its sounds instead of making
/// them. A file is used only when its header, its size and the checksum of its samples all
/// hold; a missing, damaged or stale one is made again and written anew. It logs nothing
/// itself (it may run on a worker thread): problems() holds one line per fault for the
/// caller to log.
class ClipFiles final {
public:
    explicit ClipFiles(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    /// The clip of track.toClip(name, peak), from its file when that is sound.
    std::shared_ptr<AudioClip> make(const synth::Track& track, const std::string& name,
                                    float peak = 0.8f);
    const std::vector<std::string>& problems() const { return m_problems; }

    /// The file of a clip with this name and key.
    std::filesystem::path fileOf(const std::string& name, uint64_t key) const;

private:
    std::shared_ptr<AudioClip> read(const std::filesystem::path& file, uint64_t key,
                                    const std::string& name);
    void write(const std::filesystem::path& file, uint64_t key, const AudioClip& clip);

    std::filesystem::path m_folder;
    std::vector<std::string> m_problems;
};

} // namespace engine
