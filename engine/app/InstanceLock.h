#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// One game per data folder: a second copy on the same folder would write back the coins it
/// read and so undo what the first one bought. The desktop back end holds an exclusive lock
/// (flock) on the data folder itself while the object lives, which nothing placed in the
/// folder can switch off, and on "<data folder>/instance.lock" too when that is a file it can
/// open (the lock an earlier build takes). The system drops both when the process ends,
/// however it ends, so a killed game never leaves the folder locked. In the browser, where
/// the tabs of one origin share the folder, the page holds the folder's Web Lock for its life
/// (InstanceLockWeb.cpp); a browser without Web Locks makes it Unavailable.
class InstanceLock final {
public:
    static constexpr const char* kFileName = "instance.lock";
    enum class State {
        Held,       ///< this process is the one game on the folder
        Taken,      ///< another process holds the folder
        Unavailable ///< the folder cannot be opened to lock it: the game goes on
    };

    /// Makes the folder when it is missing and takes the lock without waiting.
    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    /// Why the lock is Unavailable, in words; empty otherwise.
    const std::string& problem() const { return m_problem; }

private:
    [[maybe_unused]] int m_folderFd = -1; ///< the data folder, read only; none in the browser
    [[maybe_unused]] int m_fileFd = -1;   ///< the lock file when one opens; none in the browser
    State m_state = State::Unavailable;
    std::string m_problem;
};

} // namespace engine
