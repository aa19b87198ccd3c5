/*
 * Checks that ClipFiles keeps made clips as files in a folder and gives the same samples whether a
 * clip is synthesised or read back. The expected samples come from Track::toClip, which bypasses
 * the folder. Each stage uses a new ClipFiles on the same folder, so what one stage leaves for the
 * next has to pass through the disk. The problems list tells a quiet read from a file that had to
 * be replaced or could not be written.
 */
#include "tests/engine/support/TempDir.h"

#include "engine/audio/ClipFiles.h"
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

using namespace engine;
using synth::Track;

namespace {

// Builds a new track on each call. The tests rely on equal pitches giving equal samples and an
// equal key, the noise part included.
Track tune(float pitch = 440) {
    Track t(0.2f, false);
    t.add({0, 0.1f, pitch, 0, 0.5f, synth::Wave::Square, {}});
    t.add({0.05f, 0.1f, 0, 0, 0.3f, synth::Wave::Noise, {}});
    return t;
}

std::vector<char> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Truncating matters when the damaged bytes are fewer than before, as no old tail may remain. The
// stream closes within the statement, so the next reader sees all of it.
void writeBytes(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

} // namespace

TEST(AudioClipFiles, AClipIsMadeOnceThenReadFromItsFile) {
    enginetest::TempDir dir;
    const auto made = tune().toClip("Tune");
    ClipFiles first(dir / "sounds");
    EXPECT_EQ(first.make(tune(), "Tune")->samples, made->samples);
    const auto file = first.fileOf("Tune", tune().key("Tune"));
    ASSERT_TRUE(std::filesystem::exists(file));
    // Taken before the second make, so that a rewrite with identical bytes would still show as a
    // later time.
    const auto written = std::filesystem::last_write_time(file);

    ClipFiles second(dir / "sounds");
    auto read = second.make(tune(), "Tune");
    EXPECT_EQ(read->samples, made->samples);
    EXPECT_EQ(read->name, "Tune");
    EXPECT_EQ(read->sampleRate, made->sampleRate);
    EXPECT_EQ(std::filesystem::last_write_time(file), written) << "read, not written again";
    EXPECT_TRUE(second.problems().empty());

    // Other parameters make another file, and the one they replace goes.
    ClipFiles third(dir / "sounds");
    // The name is the same and only the pitch differs, so the key alone has to lead to a different
    // file.
    EXPECT_EQ(third.make(tune(660), "Tune")->samples, tune(660).toClip("Tune")->samples);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(third.fileOf("Tune", tune(660).key("Tune"))));
    EXPECT_NE(tune().key("Tune"), tune().key("Tune", 0.5f)) << "the peak is a parameter too";
}

TEST(AudioClipFiles, ADamagedFileIsMadeAgainWithOneLine) {
    enginetest::TempDir dir;
    const auto made = tune().toClip("Tune");
    struct Case {
        const char* what;
        // Edits the file's bytes in place; the result is written back over the good file.
        std::function<void(std::vector<char>&)> damage;
    };
    std::vector<Case> cases = {
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 3); }},
        {"a sample changed", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }},
        {"another format", [](std::vector<char>& b) { b[0] = 'X'; }},
        {"a header claiming more samples", [](std::vector<char>& b) { b[24] ^= 0x40; }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
    };
    for (auto& c : cases) {
        const auto file = ClipFiles(dir / "sounds").fileOf("Tune", tune().key("Tune"));
        // Puts a sound file in place before each kind of damage, as all the cases share one
        // folder.
        ClipFiles(dir / "sounds").make(tune(), "Tune");
        auto bytes = bytesOf(file);
        c.damage(bytes);
        writeBytes(file, bytes);

        ClipFiles files(dir / "sounds");
        EXPECT_EQ(files.make(tune(), "Tune")->samples, made->samples) << c.what;
        // Exactly one problem per damaged file, and it must contain the file's name so that the
        // log line can be traced.
        ASSERT_EQ(files.problems().size(), 1u) << c.what;
        EXPECT_NE(files.problems()[0].find(file.filename().string()), std::string::npos);
        // A new object starts with no problems of its own, so an empty list here shows that the
        // file on disk is good again.
        ClipFiles again(dir / "sounds");
        again.make(tune(), "Tune");
        EXPECT_TRUE(again.problems().empty()) << c.what << ": the file was written anew";
    }
}

TEST(AudioClipFiles, AFolderThatCannotBeWrittenStillGivesTheClip) {
    enginetest::TempDir dir;
    writeBytes(dir / "taken", {'x'}); // a file where the folder should be
    ClipFiles files(dir / "taken");
    // Nothing can be created beneath a regular file, so the samples can only come from the track
    // itself, and the failure is reported once.
    EXPECT_EQ(files.make(tune(), "Tune")->samples, tune().toClip("Tune")->samples);
    EXPECT_EQ(files.problems().size(), 1u);
}
