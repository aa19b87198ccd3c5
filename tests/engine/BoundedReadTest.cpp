/*
 * Checks reading a file, a stream or a descriptor under a byte cap. Every result carries a status,
 * and in the refused and stopped reads whose bytes are checked they are empty, so a caller never
 * gets a partial prefix there. The descriptor read also polls a stop callback, which is tested
 * with real pipes.
 */
#include "tests/engine/support/TempDir.h"

#include "engine/core/BoundedRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace engine;
using Status = BoundedRead::Status;

namespace {

TEST(BoundedRead, OnlyARegularFileWithinTheCapIsRead) {
    enginetest::TempDir dir;
    std::ofstream(dir / "ten") << "0123456789";
    std::ofstream(dir / "empty");
    std::filesystem::create_directory(dir / "folder");
    // Opening a pipe for reading waits for a writer: this would hang if it were opened.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        size_t cap;
        Status status;
        const char* problem;
    };
    // The cap is inclusive: the ten-byte file passes with 10 and fails with 9, and an empty file
    // passes even with 0.
    const Case cases[] = {
        {dir / "ten", 10, Status::Ok, ""},
        {dir / "empty", 0, Status::Ok, ""},
        {dir / "ten", 9, Status::TooLarge, "is larger than the 9 bytes allowed"},
        {dir / "absent", 100, Status::Missing, "does not exist"},
        {dir / "folder", 100, Status::NotRegular, "is a folder, not a regular file"},
        {dir / "pipe", 100, Status::NotRegular, "is a named pipe, not a regular file"},
        // Endless: a read to the end would never stop, nor one that trusted the cap alone.
        {"/dev/zero", 100, Status::NotRegular, "is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        BoundedRead r = readBoundedFile(c.path, c.cap);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.problem, c.problem) << c.path;
        EXPECT_EQ(bool(r), c.status == Status::Ok) << c.path;
        if (!r)
            EXPECT_EQ(r.bytes, "") << c.path;
    }
    EXPECT_EQ(readBoundedFile(dir / "ten", 10).bytes, "0123456789");
}

TEST(BoundedRead, AStreamIsCutPastTheCap) {
    // The large stream is twice its cap, and the small one exactly fills its own.
    std::istringstream small("abc"), large(std::string(200000, 'x'));
    BoundedRead r = readBoundedStream(small, 3);
    EXPECT_TRUE(r);
    EXPECT_EQ(r.bytes, "abc");
    BoundedRead over = readBoundedStream(large, 100000);
    EXPECT_EQ(over.status, Status::TooLarge);
    EXPECT_EQ(over.bytes, "");
}

// A writer that holds the pipe open without writing does not keep a stop request waiting.
TEST(BoundedRead, InputEndsAtItsEndOrAtAStopRequest) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "wait 1\n", 7), 7);
    int asked = 0;
    // The callback answers false for calls 1 to 3 and true on the fourth, so the read stops
    // although the write end is still open. The seven bytes already in the pipe must not come back
    // as a result.
    BoundedRead stopped = readBoundedInput(fds[0], 100, [&] { return ++asked > 3; });
    EXPECT_EQ(stopped.status, Status::Stopped);
    EXPECT_EQ(stopped.bytes, "");
    EXPECT_EQ(asked, 4) << "asked between waits";
    ASSERT_EQ(::write(fds[1], "quit\n", 5), 5);
    ::close(fds[1]);
    // With the write end closed, the read meets the end of input after these five bytes and needs
    // no stop request.
    BoundedRead whole = readBoundedInput(fds[0], 100, [] { return false; });
    EXPECT_TRUE(whole);
    EXPECT_EQ(whole.bytes, "quit\n") << "what the stopped read took is gone with it";
    ::close(fds[0]);

    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "0123456789", 10), 10);
    ::close(fds[1]);
    // An empty stop callback is accepted; ten bytes against a cap of 9 end the read.
    EXPECT_EQ(readBoundedInput(fds[0], 9, nullptr).status, Status::TooLarge);
    ::close(fds[0]);
}

} // namespace
