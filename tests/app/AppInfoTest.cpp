/*
 * Checks how AppInfo filters the addresses it is asked to open, keeps a device id on disk and
 * picks its data folder from the environment. The fixture builds a new AppInfo for each request,
 * so two objects given the same folder stand for two runs of the program, and what they agree on
 * was kept in that folder. The environment is changed only through a scoped guard, so one case
 * does not leak into the next.
 */
#include "engine/app/AppInfo.h"
#include "engine/core/Log.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using namespace engine;

namespace {

class AppInfoTest : public ::testing::Test {
protected:
    AppInfoTest() { log.setEcho(false); }
    std::unique_ptr<AppInfo> make(const std::filesystem::path& data) {
        AppInfo::Facts f;
        f.dataDir = data;
        return std::make_unique<AppInfo>(f, std::make_unique<RecordingUrlOpener>(), log);
    }
    enginetest::TempDir dir;
    Log log;
};

/// Sets an environment variable for the scope and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name) {
        // The old value is copied before the variable changes, because the pointer from getenv may
        // stop being valid once setenv runs.
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* m_name;
    // Empty means the variable did not exist, which differs from existing with empty text: the
    // destructor unsets it in the first case and sets it to "" in the second.
    std::optional<std::string> m_old;
};

} // namespace

TEST_F(AppInfoTest, OnlyWebAddressesWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"HTTPS://Example.com/store/apps/details?id=com.x", true},
        {"hTtP://127.0.0.1:8080/p#frag", true},
        {"http://user@host/", true},
        {"http://[::1]:80/", true},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.x", false},
        {"http://", false},
        {"http:///path", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"http://[]/", false},
        {"http//example.com", false},
        {"http://exa mple.com", false},
        {"http://example.com/\nsecond", false},
        {"", false},
    };
    auto info = make(dir.path());
    std::vector<std::string> opened;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, so a refusal logged for an earlier address cannot answer for this
        // one.
        log.clear();
        EXPECT_EQ(info->openUrl(c.url), c.opens);
        EXPECT_EQ(log.contains("Refused to open"), !c.opens);
        if (c.opens)
            opened.push_back(c.url);
    }
    // Comparing the full list shows that accepted addresses arrive in order with their letter case
    // unchanged, and that refused ones leave no entry.
    EXPECT_EQ(info->openedUrls(), opened);
}

TEST_F(AppInfoTest, DeviceIdIsMadeOnceAndKeptPerDataFolder) {
    const std::string id = make(dir / "a")->deviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(make(dir / "a")->deviceId(), id);
    EXPECT_NE(make(dir / "b")->deviceId(), id);

    // The temporary stream closes at the end of this statement, so the damaged id is on disk
    // before the next AppInfo reads it.
    std::ofstream(dir / "a" / AppInfo::kDeviceIdFile, std::ios::trunc) << "not-an-id";
    const std::string replaced = make(dir / "a")->deviceId();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, "not-an-id");
    EXPECT_EQ(make(dir / "a")->deviceId(), replaced);
    EXPECT_FALSE(
        std::filesystem::exists(dir / "a" / (std::string(AppInfo::kDeviceIdFile) + ".tmp")));
}

TEST_F(AppInfoTest, DefaultDataFolderFollowsXdgThenHome) {
    {
        EnvVar xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(AppInfo::defaultDataDir(), "/xdg/data/tarvelo");
    }
    EnvVar home("HOME", "/home/player");
    // The cast gives the list a single element type, which the loop needs. Null removes the
    // variable; empty and relative values must fall back to HOME just the same.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        EnvVar x("XDG_DATA_HOME", xdg);
        EXPECT_EQ(AppInfo::defaultDataDir(), "/home/player/.local/share/tarvelo");
    }
}
