#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace enginetest {

/// A fresh folder under the system temp folder, removed with everything in it.
class TempDir final {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvelo-test-XXXXXX").string();
        // Without a folder of its own a test would write into a shared one.
        char* made = ::mkdtemp(pattern.data());
        if (!made)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        m_path = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace enginetest
