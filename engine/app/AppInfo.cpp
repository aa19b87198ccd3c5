/*
 * Settles where the application keeps its data, gives that folder a lasting device identifier and
 * filters the web addresses that reach the platform. The constructor fixes the opener and the data
 * folder first, because the identifier is read from that folder or written into it. Later, openUrl
 * checks an address with isWebUrl, records it and passes it to the opener. The sleep and
 * asset-release calls update their own state, then run a hook if one is set.
 */
#include "engine/app/AppInfo.h"

#include "engine/core/AtomicWrite.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>

namespace engine {

namespace {

// Uppercase digits fail, matching what randomHexId writes, so a file holding them gets a new
// identifier.
bool isHexId(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

std::string randomHexId() {
    // Both ends of the distribution are inclusive, so a draw indexes one of the 16 digits: 10
    // gives 'a'. The 32 draws make 128 random bits.
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += "0123456789abcdef"[digit(device)];
    return id;
}

// Drops the newline written after the identifier. Blank or empty text gives an empty string, which
// isHexId then rejects.
std::string firstWord(std::string_view text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    return std::string(begin, std::find_if(begin, text.end(), isSpace));
}

} // namespace

bool SdlUrlOpener::open(const std::string& url) {
    // SDL_OpenURL returns 0 on success; SDL_GetError is read at once, before another SDL call can
    // replace the message.
    if (SDL_OpenURL(url.c_str()) != 0) {
        m_log.error("Could not open URL " + url + ": " + SDL_GetError());
        return false;
    }
    m_log.info("Opened URL: " + url);
    return true;
}

AppInfo::AppInfo(Facts facts, std::unique_ptr<UrlOpener> opener, Log& log)
    : m_facts(std::move(facts)), m_opener(std::move(opener)), m_log(log) {
    if (!m_opener)
        m_opener = std::make_unique<RecordingUrlOpener>();
    if (m_facts.dataDir.empty())
        m_facts.dataDir = defaultDataDir();
    // Assigned in the body rather than the initialiser list, since dataDir may have been filled in
    // just above.
    m_deviceId = loadOrCreateDeviceId(m_facts.dataDir, m_log);
}

AppInfo& AppInfo::of(World& world) {
    if (auto* a = world.subsystem<AppInfo>())
        return *a;
    throw MissingReferenceException("No AppInfo is registered in the world");
}

std::filesystem::path AppInfo::defaultDataDir() {
    // A relative XDG_DATA_HOME is ignored, so the folder doesn't depend on where the program was
    // started.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "tarvelo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tarvelo";
    return std::filesystem::current_path() / "tarvelo-data";
}

std::string AppInfo::loadOrCreateDeviceId(const std::filesystem::path& dir, Log& log) {
    const auto file = dir / kDeviceIdFile;
    // Far more than an identifier and its newline; anything longer is not one.
    constexpr size_t kMaxBytes = 4096;
    BoundedRead read = readBoundedFile(file, kMaxBytes);
    std::string id = read ? firstWord(read.bytes) : std::string();
    if (isHexId(id))
        return id;
    // A missing file is the normal first start and stays silent; other failures and unusable
    // contents are logged before the replacement.
    if (read.status != BoundedRead::Status::Missing)
        log.warning("Device identifier: " + file.string() + " " +
                    (read ? std::string("does not hold 32 hex digits") : read.problem) +
                    "; a new identifier replaces it");
    id = randomHexId();
    // An error here isn't checked: if the folder can't be made, the write below fails and logs it.
    // The new identifier is still returned, so this run has one.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A pipe or device there is ours to clear: the data folder holds nothing of the kind.
    if (read.status == BoundedRead::Status::NotRegular)
        std::filesystem::remove(file, ec);
    if (auto written = writeFileAtomically(file, id + "\n", Durability::Kept); !written)
        log.error("Device identifier: " + file.string() + " " + written.problem +
                  "; it changes on the next start");
    return id;
}

bool AppInfo::isWebUrl(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos)
        return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme != "http" && scheme != "https")
        return false;
    auto authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // A bracketed IPv6 host holds colons itself, so it isn't cut at the first one; "[]" has its
    // close at index 1 and counts as empty.
    if (host.starts_with('[')) {
        auto close = host.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty())
        return false;
    // Control characters and spaces would let an address smuggle arguments to the opener.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

std::string AppInfo::platformName() {
    return SDL_GetPlatform();
}

bool AppInfo::openUrl(std::string_view url) {
    if (!isWebUrl(url)) {
        m_log.warning("Refused to open \"" + std::string(url) + "\": only http and https " +
                      "addresses with a host are opened");
        return false;
    }
    std::string u(url);
    // Recorded before the opener runs, so the list also holds addresses the platform then refused.
    m_opened.push_back(u);
    return m_opener->open(u);
}

void AppInfo::setSleepTimeout(int seconds) {
    // Stored before the hook runs, so a hook that calls sleepTimeout() sees the new value. Setting
    // the same value again still calls it.
    m_sleepTimeout = seconds;
    if (onSleepTimeoutChanged)
        onSleepTimeoutChanged(seconds);
}

void AppInfo::releaseUnusedAssets() {
    ++m_releaseCount;
    if (onReleaseUnusedAssets)
        onReleaseUnusedAssets();
}

// Counts the call and does nothing else.
void AppInfo::collectGarbage() {
    ++m_gcCount;
}

} // namespace engine
