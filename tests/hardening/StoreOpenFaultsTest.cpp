// A settings file that cannot be written (no space, no permission, a read-only file, folder
// or file system) is not corrupt: it stays where it is, the player's progress still shows,
// writes are kept for the run, one line names the cause, and the next start finds it all.
#include "tests/engine/support/TempDir.h"
#include "tests/hardening/support/Children.h"
#include "tests/hardening/support/FaultProcess.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Two routes put a store under file-system trouble. In the first, startWith saves level 7 and 900
// coins, spoils the folder and runs storeOpenStart in a child process, which reports what it saw
// as JSON for the parent to check. In the second, the tmpfs test opens the store in the test
// process itself, since a full or read-only mount stops root too. Both keep one order: save and
// close, snapshot the bytes, spoil, open, mend, then compare the bytes and reopen.
constexpr const char* kChildDir = "TARVELO_OPEN_FAULT_DIR";
constexpr const char* kChildFault = "TARVELO_OPEN_FAULT";
constexpr int kLevel = 7, kCoins = 900;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Case {
    const char* name;
    std::function<void(const fs::path& data)> spoil; // in the test, before the start
    std::function<void(const fs::path& data)> mend;  // in the test, after it
    std::string fault;                               // injected in the started process
    std::string cause;                               // named by the open line
    bool progressShows;                              // else nothing could be read
    bool readOnly; // a file opened read-only logs the failed write; a copy in memory does not
};

/// One start of the store in a process of its own (so capabilities and injected faults stay
/// there), over a data folder with a healthy store, between spoil and mend.
void startWith(const Case& c) {
    SCOPED_TRACE(c.name);
    enginetest::TempDir dir;
    const fs::path data = dir / "data", file = data / engine::Store::kFileName;
    fs::create_directories(data);
    {
        engine::Log log;
        log.setEcho(false);
        auto store = engine::Store::open(file, log);
        store->setInt("LevelNumber", kLevel);
        store->setInt("coin", kCoins);
    }
    // The block above has destroyed the store, so this snapshot is of a closed file and can be
    // compared byte for byte after the start.
    const std::string before = readFile(file);
    c.spoil(data);

    const bool started = hardentest::runChild(
        "StoreOpenStart",
        {std::string(kChildDir) + "=" + data.string(), std::string(kChildFault) + "=" + c.fault},
        !c.fault.empty(), dir / "start.txt");
    // Mending comes before the assertion because a failed ASSERT returns at once, which would
    // leave the folder spoiled for the later reads and for the removal of the temporary folder.
    c.mend(data);
    ASSERT_TRUE(started) << readFile(dir / "start.txt");
    // The report lies beside the data folder, as data.json, so the child can write it even when
    // the folder itself is read-only.
    const auto seen = nlohmann::json::parse(readFile(data.string() + ".json"));

    const auto& opened = seen["openLines"];
    ASSERT_EQ(opened.size(), 1u) << opened.dump(1);
    const std::string line = opened[0];
    EXPECT_NE(line.find(c.cause), std::string::npos) << line;
    EXPECT_EQ(line.find("corrupt"), std::string::npos) << line;
    EXPECT_EQ(seen["level"], c.progressShows ? kLevel : 0);
    EXPECT_EQ(seen["coin"], c.progressShows ? kCoins : 0);
    // The child writes 901 and then 902, so 902 here proves that the later write replaced the
    // earlier one although neither can reach the file.
    EXPECT_EQ(seen["coinAfter"], kCoins + 2) << "a write is read back for the run";
    const auto& written = seen["writeLines"];
    // Two writes of "coin" fail on a read-only file but log one line between them; a copy in
    // memory accepts both, so the list is empty.
    ASSERT_EQ(written.size(), c.readOnly ? 1u : 0u) << written.dump(1);
    if (c.readOnly)
        EXPECT_NE(std::string(written[0]).find("could not write \"coin\""), std::string::npos);

    // Nothing was moved or changed, and the next start finds everything.
    EXPECT_EQ(readFile(file), before);
    for (auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos);
    engine::Log log;
    log.setEcho(false);
    auto store = engine::Store::open(file, log);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    EXPECT_EQ(store->getInt("LevelNumber"), kLevel);
    EXPECT_EQ(store->getInt("coin"), kCoins);
}

// A failed ASSERT leaves just this helper: the caller carries on, with the test already marked as
// failed.
void chmodOrFail(const fs::path& p, mode_t mode) {
    ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p;
}

fs::path fileIn(const fs::path& data) {
    return data / engine::Store::kFileName;
}

/// A small tmpfs, unmounted however the test ends.
struct TmpfsMount {
    // A refused mount does not throw; the caller must check mounted before using the folder. The
    // error number is copied straight after the call, before another call can overwrite errno.
    explicit TmpfsMount(const fs::path& at) : path(at) {
        fs::create_directories(at);
        mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=512k") == 0;
        error = mounted ? 0 : errno;
    }
    ~TmpfsMount() {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
    }
    // MS_RDONLY makes the mount read-only and 0 makes it writable again, with the files kept in
    // both directions.
    bool remount(unsigned long flags) {
        return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
    }
    fs::path path;
    bool mounted = false;
    int error = 0;
};

} // namespace

// The started process, run by the tests below.
void hardentest::storeOpenStart() {
    const char* dir = std::getenv(kChildDir);
    ASSERT_TRUE(dir) << "started without " << kChildDir;
    // Root ignores permission bits, so a chmod would have no effect on it. The overrides must go
    // before the store opens; any other user skips that step.
    ASSERT_TRUE(geteuid() != 0 || hardentest::dropFileOverrides());
    engine::Log log;
    log.setEcho(false);
    // A std::string cannot be built from null, so the variable has to exist even when no fault is
    // wanted; startWith then passes it empty.
    const std::string fault = std::getenv(kChildFault);
    if (!fault.empty())
        hardentest::failWithNoSpace(fault == "enospc-opens");
    auto store = engine::Store::open(fs::path(dir) / engine::Store::kFileName, log);
    nlohmann::json seen = {{"level", store->getInt("LevelNumber")},
                           {"coin", store->getInt("coin")}};
    const size_t atOpen = log.lines().size();
    store->setInt("coin", kCoins + 1);
    store->setInt("coin", kCoins + 2); // a second failure of the key adds no line
    seen["coinAfter"] = store->getInt("coin");
    // The store closes while the fault is still active, so closing is tested too and its lines
    // count as writeLines. The fault stops afterwards, or the report could meet it as well.
    store.reset();
    if (!fault.empty())
        hardentest::stopFailing();
    for (size_t i = 0; i < log.lines().size(); ++i)
        seen[i < atOpen ? "openLines" : "writeLines"].push_back(log.lines()[i].text);
    // A list that got no line would be missing from the JSON; an empty array lets the parent check
    // its size in the same way.
    for (const char* key : {"openLines", "writeLines"})
        if (!seen.contains(key))
            seen[key] = nlohmann::json::array();
    std::ofstream(std::string(dir) + ".json") << seen.dump();
}

TEST(StoreOpenFaults, NoPermissionLeavesTheFileInPlace) {
    if (!hardentest::canDropFileOverrides())
        GTEST_SKIP() << "running as root without the right to drop the capabilities that "
                        "override file permissions: permission faults cannot be made";
    // Opening a file needs rights on the file, creating one beside it needs rights on the folder.
    // Mode 0555 therefore still lets the progress be read, while mode 000 on the file hides it and
    // the level and coins read as 0.
    const std::vector<Case> cases = {
        {"read-only file", [](const fs::path& d) { chmodOrFail(fileIn(d), 0444); },
         [](const fs::path& d) { chmodOrFail(fileIn(d), 0644); }, "", "Permission denied", true,
         true},
        {"read-only folder", [](const fs::path& d) { chmodOrFail(d, 0555); },
         [](const fs::path& d) { chmodOrFail(d, 0755); }, "", "Permission denied", true, false},
        {"file the process may not read (mode 000)",
         [](const fs::path& d) { chmodOrFail(fileIn(d), 0); },
         [](const fs::path& d) { chmodOrFail(fileIn(d), 0644); }, "", "Permission denied", false,
         false},
    };
    for (const Case& c : cases)
        startWith(c);
}

TEST(StoreOpenFaults, InjectedFullDiskLeavesTheFileInPlace) {
    if (const std::string missing = hardentest::fiuMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    // The fault lives in the child process, so the folder needs no spoiling or mending and the
    // parent reads it normally.
    auto none = [](const fs::path&) {};
    const std::vector<Case> cases = {
        {"no space for the journal files", none, none, "enospc-writes", "No space left on device",
         true, false},
        {"no space for any file", none, none, "enospc-opens", "No space left on device", false,
         false},
    };
    for (const Case& c : cases)
        startWith(c);
}

// A real full disk and a read-only file system: a small tmpfs over the data folder.
TEST(StoreOpenFaults, FullAndReadOnlyFileSystemsLeaveTheFileInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root; the injected full disk above "
                        "covers the same path";
    const std::vector<std::pair<const char*, std::string>> kinds = {
        {"full tmpfs", "No space left on device"}, {"read-only tmpfs", "Read-only file system"}};
    for (const auto& [name, cause] : kinds) {
        SCOPED_TRACE(name);
        enginetest::TempDir dir;
        // Declared after the temporary folder and so destroyed before it: the mount is gone by the
        // time the folder is removed.
        TmpfsMount tmpfs(dir / "mnt");
        if (!tmpfs.mounted)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(tmpfs.error);
        const fs::path& mountPoint = tmpfs.path;
        const fs::path data = mountPoint / "data", file = fileIn(data);
        const bool full = std::string(name) == "full tmpfs";
        {
            // The store must be closed by the end of this block, because the kernel refuses a
            // read-only remount while a file on it is open for writing.
            fs::create_directories(data);
            engine::Log log;
            log.setEcho(false);
            auto store = engine::Store::open(file, log);
            store->setInt("LevelNumber", kLevel);
            store->setInt("coin", kCoins);
        }
        const std::string before = readFile(file);
        if (full) {
            std::ofstream filler(mountPoint / "filler", std::ios::binary);
            // At 512 KiB, the mount holds at most 128 blocks of 4 KiB, so the loop soon ends with
            // a failed write.
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size()))
                ;
        } else {
            ASSERT_TRUE(tmpfs.remount(MS_RDONLY)) << std::strerror(errno);
        }

        engine::Log log;
        log.setEcho(false);
        {
            auto store = engine::Store::open(file, log);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].text.find(cause), std::string::npos) << log.lines()[0].text;
            EXPECT_EQ(log.lines()[0].text.find("corrupt"), std::string::npos);
            EXPECT_EQ(store->getInt("LevelNumber"), kLevel);
            EXPECT_EQ(store->getInt("coin"), kCoins);
            // Level 8 is read back during this run but never reaches the file, which is why the
            // reopened store below must answer 7.
            store->setInt("LevelNumber", kLevel + 1);
            EXPECT_EQ(store->getInt("LevelNumber"), kLevel + 1);
        }
        if (full)
            fs::remove(mountPoint / "filler");
        else
            ASSERT_TRUE(tmpfs.remount(0)) << std::strerror(errno);
        EXPECT_EQ(readFile(file), before);
        EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
        // The same log serves the second open, so the line of the first must go before the check
        // for an empty log.
        log.clear();
        {
            auto store = engine::Store::open(file, log);
            EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
            EXPECT_EQ(store->getInt("LevelNumber"), kLevel);
        }
    }
}
