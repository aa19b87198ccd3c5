/*
 * Holds the single-copy lock on a data folder to its promises, with real folders and file locks
 * under a temporary directory. The tests build several locks on one path and compare their
 * state(): a living holder makes the next one Taken, and ending the holder makes the path Held
 * again. Both locks live in one process, so the exclusion has to work between two objects and not
 * just between two programs. Further tests put odd things at the lock file's name, hold the file
 * by hand, or pass a path that cannot be a folder.
 */
#include "tests/engine/support/Immutable.h"
#include "tests/engine/support/TempDir.h"

#include "engine/app/InstanceLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>

using engine::InstanceLock;
namespace fs = std::filesystem;

TEST(InstanceLock, OneHolderAtATimeAndFreeOnceItEnds) {
    enginetest::TempDir dir;
    // Kept in a unique_ptr so that reset() can end the holder mid-test; the folder "data" has not
    // been created at this point.
    auto first = std::make_unique<InstanceLock>(dir / "data");
    EXPECT_EQ(first->state(), InstanceLock::State::Held);
    EXPECT_EQ(InstanceLock(dir / "data").state(), InstanceLock::State::Taken);
    EXPECT_EQ(InstanceLock(dir / "elsewhere").state(), InstanceLock::State::Held);
    first.reset();
    EXPECT_EQ(InstanceLock(dir / "data").state(), InstanceLock::State::Held);
}

// Whatever stands at the lock file's name, the folder stays locked against a second copy.
TEST(InstanceLock, NothingAtTheFilesNameSwitchesItOff) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path& data)> place; // false: not possible here
    };
    const Case cases[] = {
        {"a link to a file",
         [](const fs::path& d) {
             std::ofstream(d / "target") << "x";
             fs::create_symlink(d / "target", d / InstanceLock::kFileName);
             return true;
         }},
        {"a dangling link",
         [](const fs::path& d) {
             fs::create_symlink(d / "nowhere", d / InstanceLock::kFileName);
             return true;
         }},
        {"a folder",
         [](const fs::path& d) { return fs::create_directory(d / InstanceLock::kFileName); }},
        {"a named pipe",
         [](const fs::path& d) {
             return ::mkfifo((d / InstanceLock::kFileName).c_str(), 0600) == 0;
         }},
        {"an immutable file",
         [](const fs::path& d) {
             // The temporary stream closes at the end of this statement, so the file exists before
             // the flag is set on it.
             std::ofstream(d / InstanceLock::kFileName) << "";
             return enginetest::setImmutable(d / InstanceLock::kFileName, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::TempDir dir;
        const fs::path data = dir / "data";
        fs::create_directory(data);
        if (!c.place(data)) {
            std::cout << "not run here (needs root): " << c.what << "\n";
            continue;
        }
        {
            auto first = std::make_unique<InstanceLock>(data);
            EXPECT_EQ(first->state(), InstanceLock::State::Held) << first->problem();
            EXPECT_EQ(InstanceLock(data).state(), InstanceLock::State::Taken);
            first.reset();
            EXPECT_EQ(InstanceLock(data).state(), InstanceLock::State::Held);
        }
        // The flag has to go before dir is destroyed, because an immutable file cannot be deleted.
        enginetest::setImmutable(data / InstanceLock::kFileName, false);
    }
}

// A copy of an earlier build locks only the file: it still keeps this one out.
TEST(InstanceLock, AHolderOfTheFileAloneKeepsTheFolder) {
    enginetest::TempDir dir;
    fs::create_directory(dir / "data");
    // flock belongs to the open file description, so this descriptor conflicts with another open
    // of the same file even inside one process.
    const int fd = ::open((dir / "data" / InstanceLock::kFileName).c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(InstanceLock(dir / "data").state(), InstanceLock::State::Taken);
    ::close(fd);
    EXPECT_EQ(InstanceLock(dir / "data").state(), InstanceLock::State::Held);
}

TEST(InstanceLock, AFolderWhereNoLockCanBeMadeIsNoReasonToStop) {
    enginetest::TempDir dir;
    std::ofstream(dir / "file") << "not a folder";
    // A regular file stands where the folder should be, so nothing can be created beneath it.
    const InstanceLock lock(dir / "file");
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_EQ(lock.problem(), "Not a directory");
}
