/*
 * Runs writeFileAtomically and appendToFile on real paths in a temporary folder made anew for each
 * test, then reads back what is on disk. A whole write goes through a side file named after the
 * target with ".part" added, so the tests put obstacles at that path and count the folder's
 * entries afterwards. Failures are forced by a file size limit, an immutable file or a target that
 * is not a regular file. Each is judged by the exact problem text and by the earlier contents
 * still being there.
 */
#include "tests/engine/support/FileSizeLimit.h"
#include "tests/engine/support/Immutable.h"
#include "tests/engine/support/TempDir.h"

#include "engine/core/AtomicWrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened also reads as an empty string, so an empty result alone does not
// prove that the file exists.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(AtomicWrite, ReplacesWholeAndLeavesNoSideFile) {
    enginetest::TempDir dir;
    const fs::path file = dir / "list.json";
    // A pipe left where the side file goes would keep the open waiting for a reader.
    ASSERT_EQ(::mkfifo((dir / "list.json.part").c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomically(file, "first", Durability::Kept));
    EXPECT_EQ(readFile(file), "first");
    // A folder there, even one with files in it, would refuse every write after it.
    fs::create_directories(dir / "list.json.part" / "inner");
    // The unnamed stream closes at the end of the statement, so the folder really holds a file
    // before the next write has to clear it.
    std::ofstream(dir / "list.json.part" / "inner" / "left") << "x";
    ASSERT_TRUE(writeFileAtomically(file, "second", Durability::Kept));
    EXPECT_EQ(readFile(file), "second");
    ASSERT_TRUE(writeFileAtomically(file, std::string(100000, 'x')));
    EXPECT_EQ(readFile(file), std::string(100000, 'x'));
    // Going from 100000 bytes to none shows that nothing of the longer contents stays behind. The
    // size is then asked of the file system, which throws if the file is missing.
    ASSERT_TRUE(writeFileAtomically(file, ""));
    EXPECT_EQ(fs::file_size(file), 0u);
    // One entry means list.json alone: the pipe and later the folder at the side path are gone
    // too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Each failure leaves the file that was there as it was, and no side file.
TEST(AtomicWrite, AFailureLeavesTheEarlierFile) {
    struct Case {
        const char* what;
        std::function<bool(const enginetest::TempDir&)> prepare; // false: not possible here
        const char* problem;
        // In bytes. The case that sets 4096 writes 65536, so the write starts well and fails part
        // way.
        rlim_t sizeLimit = 0; // 0: none
    };
    const Case cases[] = {
        {"the disk fills part way", nullptr, "cannot be written: File too large", 4096},
        {"a folder where the side file goes that cannot be cleared",
         [](const enginetest::TempDir& dir) {
             fs::create_directory(dir / "list.json.part");
             std::ofstream(dir / "list.json.part" / "kept") << "x";
             return enginetest::setImmutable(dir / "list.json.part" / "kept", true);
         },
         "cannot be written: Is a directory"},
    };
    const std::string earlier = "the earlier list";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::TempDir dir;
        const fs::path file = dir / "list.json";
        std::ofstream(file) << earlier;
        // A case that cannot be set up is reported and skipped, so a run without the needed rights
        // still passes.
        if (c.prepare && !c.prepare(dir)) {
            std::cout << "not run here (needs root): " << c.what << "\n";
            continue;
        }
        AtomicWrite written;
        {
            // Held by pointer because only some cases set a limit. The block ends it before the
            // checks, so they and any failure output run without it.
            std::unique_ptr<enginetest::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit = std::make_unique<enginetest::FileSizeLimit>(c.sizeLimit);
            written = writeFileAtomically(file, std::string(65536, 'n'), Durability::Kept);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(written.problem, c.problem);
        EXPECT_EQ(readFile(file), earlier);
        // The prepared case is left out because its side folder holds a file that cannot be
        // removed, so that path is still there.
        if (!c.prepare)
            EXPECT_FALSE(fs::exists(dir / "list.json.part"));
        // The flag has to be off before the temporary folder is deleted at the end of the pass. In
        // the size limit case there is no such file and the result is ignored.
        enginetest::setImmutable(dir / "list.json.part" / "kept", false);
    }
}

// Opening a pipe to write would wait for a reader; a device may act on what it gets.
TEST(AtomicWrite, APathThatIsNoRegularFileIsLeftAlone) {
    enginetest::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path path;
        const char* problem;
    };
    // A write to /dev/full fails for lack of space, so opening it and trying would give a
    // different problem text from the one expected here.
    for (const Case& c : {Case{dir / "pipe", "is a named pipe, not a regular file"},
                          Case{dir / "folder", "is a folder, not a regular file"},
                          Case{"/dev/full", "is a device, not a regular file"}}) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(writeFileAtomically(c.path, "x").problem, c.problem);
        EXPECT_EQ(appendToFile(c.path, "x\n").problem, c.problem);
    }
    // A rename onto the pipe would succeed and put a regular file in its place, so its type is
    // checked as well as the refusal.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(AtomicWrite, AnAppendCutShortIsTakenBackOut) {
    enginetest::TempDir dir;
    const fs::path file = dir / "events.jsonl";
    ASSERT_TRUE(appendToFile(file, "{\"seq\":1}\n"));
    ASSERT_TRUE(appendToFile(file, "{\"seq\":2}\n"));
    AtomicWrite written;
    {
        // The two records take 20 bytes, so only 10 of the third one's 33 fit under the limit and
        // the write stops inside the record.
        enginetest::FileSizeLimit limit(30);
        written = appendToFile(file, "{\"seq\":3,\"event\":\"a longer one\"}\n");
    }
    EXPECT_EQ(written.problem, "cannot be written: File too large");
    EXPECT_EQ(readFile(file), "{\"seq\":1}\n{\"seq\":2}\n") << "no half record";
    // The next record must start on a line of its own, which holds only if the cut one was removed
    // entirely.
    ASSERT_TRUE(appendToFile(file, "{\"seq\":4}\n"));
    EXPECT_EQ(readFile(file), "{\"seq\":1}\n{\"seq\":2}\n{\"seq\":4}\n");
}
