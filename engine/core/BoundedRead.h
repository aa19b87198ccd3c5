#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace engine {

/// The bytes of one file read whole, or why they are not there. Every file the game reads
/// goes through here: a pipe would block the start, a device never end, and an oversized
/// file would be taken into memory before anything looked at it.
struct BoundedRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed, Stopped };
    Status status = Status::Failed;
    std::string bytes;
    /// What is wrong, to follow the file's name in a log line ("is a named pipe, not a
    /// regular file"); empty when the read succeeded.
    std::string problem;
    explicit operator bool() const { return status == Status::Ok; }
};

/// What a file of this mode (st_mode) is when it is not a regular file, in words to follow
/// its name ("is a named pipe"); readers and writers say it alike.
std::string specialFileKind(unsigned mode);

/// Reads a regular file of at most `maxBytes`. Anything else (no file, a folder, a pipe, a
/// device, a larger file, a read error) gives no bytes and the reason; it never blocks
/// and never reads more than `maxBytes` + 1 bytes.
BoundedRead readBoundedFile(const std::filesystem::path& path, size_t maxBytes);

/// Reads a stream to its end, stopping past `maxBytes` (TooLarge).
BoundedRead readBoundedStream(std::istream& in, size_t maxBytes);

/// Reads descriptor `fd` (standard input: a pipe, a terminal, a file) to its end, stopping
/// past `maxBytes` (TooLarge). It waits for bytes in slices shorter than a frame and asks
/// `stopped` between them, so a writer that holds the pipe open never keeps a stop request
/// waiting: then it gives up (Stopped) with no bytes.
BoundedRead readBoundedInput(int fd, size_t maxBytes, const std::function<bool()>& stopped);

} // namespace engine
