// The catalogue load of CrossPromoController: descriptor, cache file, pictures.
#include "services/crosspromo/CrossPromoController.h"

#include "engine/app/Config.h"
#include "engine/core/AtomicWrite.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "services/ServiceHosts.h"
#include "services/crosspromo/Utils.h"

#include <algorithm>
#include <iterator>

namespace {

// 4 shifted left by 20 bits is 4,194,304 bytes, the limit for reading the cache file back.
constexpr size_t kMaxCacheBytes = 4u << 20;

// Ids come from outside: show them without control bytes in the log.
std::string printable(const std::string& text) {
    std::string out;
    // At most 80 bytes are shown. The cast matters where char is signed: bytes from 0x80 up would
    // be negative there, count as below 0x20 and turn accented letters into question marks.
    for (char c : text.substr(0, 80))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out;
}

} // namespace

void CrossPromoController::Start() {
    if (auto* w = PromoWindow.getOrNull())
        w->setActive(false);
    // Either routine may end up downloading, as the cached path falls back to the download when
    // its file is absent or unusable.
    if (UseOldFile)
        startCoroutine(HandleResponseFromOldFile());
    else
        startCoroutine(DownloadJsonDescriptor());
}

engine::Routine CrossPromoController::DownloadJsonDescriptor() {
    // An address set on this placement wins over the shared one from the config.
    std::string url = DescriptorUrl.empty()
                          ? ServiceHosts::catalogueUrl(engine::Config::of(world()))
                          : DescriptorUrl;
    auto request = engine::HttpClient::of(world()).get(url);
    co_await request->done();
    // A failed download ends the load: nothing is retried and Apps stays as it was.
    if (!request->ok()) {
        if (LogOn)
            log().error("CrossPromo: WWW error: " + request->error());
        co_return;
    }
    if (LogOn)
        log().info("CrossPromo: Descriptor downloaded");
    parsedjson = request->body();
    // Waiting here keeps this routine running until the pictures have been handled too.
    // HandleResponse works on its own copy of the text, so a later change to parsedjson cannot
    // affect it.
    co_await startCoroutine(HandleResponse(parsedjson));
}

engine::Routine CrossPromoController::HandleResponse(std::string responseJson) {
    std::string error;
    auto parsed = ParseResponse(responseJson, &error);
    if (!parsed) {
        log().warning("CrossPromo: " + std::string(inHouseName(inHouse)) +
                      " descriptor ignored: " + error);
        co_return;
    }
    descriptor = std::move(*parsed);
    // This comes after parsing, so a reply that does not parse cannot replace a usable cache. The
    // text is stored as received, before any picture is fetched.
    if (inHouse == InHouse::Icon)
        writeCache(responseJson);
    if (descriptor->AppsCount == 0)
        co_return;
    // Pictures are fetched one after another, and an app joins Apps once its picture is stored and
    // it is not already installed. If the second of three pictures fails, the first and third apps
    // can still be shown.
    for (int i = 0; i < descriptor->AppsCount; ++i) {
        auto runner = CoroutineWithData::start(
            *this, [this, i](std::shared_ptr<CoroutineWithData> r) { return downloadImage(i, r); });
        co_await runner->coroutine;
        // The pointer form of any_cast gives null for an empty or differently typed result instead
        // of throwing.
        const bool* ok = std::any_cast<bool>(&runner->result);
        if (ok && *ok) {
            const AppItem& item = descriptor->Items[size_t(i)];
            if (!isAppInstalled(item.Id))
                Apps.push_back(item);
        } else if (LogOn) {
            log().error("CrossPromo: Failded to load image");
        }
    }
    // Runs after the last picture, so the first random pick is made from the whole list; ShowAd
    // itself returns when no app was kept.
    if (ShowAdOnStart)
        ShowAd();
}

void CrossPromoController::writeCache(const std::string& text) {
    // A failed write keeps the earlier catalogue, which is still of use at the next start.
    auto path = Utils::GetSettingsFilePath(world(), inHouse);
    if (auto written = engine::writeFileAtomically(path, text); !written)
        log().warning("CrossPromo: " + path.filename().string() + " " + written.problem);
}

engine::Routine CrossPromoController::downloadImage(int index,
                                                    std::shared_ptr<CoroutineWithData> runner) {
    // Set first so that each early exit below reads as a failure; the last line alone turns it
    // into true.
    runner->result = false;
    // Copied because the routine is suspended during the request, and a reference would dangle if
    // descriptor were replaced meanwhile.
    const AppItem item = descriptor->Items[size_t(index)];
    auto path = Utils::GetImagePath(world(), inHouse, item.Id);
    // The id helps form the file path, and an empty path marks one that cannot be used. Checking
    // before the request saves a pointless download.
    if (path.empty()) {
        log().warning("CrossPromo: app id \"" + printable(item.Id) +
                      "\" is not a package identifier; app left out");
        co_return;
    }
    auto request = engine::HttpClient::of(world()).get(item.IconUrl);
    co_await request->done();
    if (!request->ok()) {
        if (LogOn)
            log().error("CrossPromo: WWW error: " + request->error());
        co_return;
    }
    // A successful reply can still be something else, such as an HTML page. Testing before the
    // write keeps it from replacing a picture stored earlier.
    if (!Utils::looksLikePicture(request->body())) {
        log().warning("CrossPromo: the picture of " + item.Id + " is not a PNG or JPEG");
        co_return;
    }
    if (auto written = engine::writeFileAtomically(path, request->body()); !written) {
        log().warning("CrossPromo: " + path.filename().string() + " " + written.problem);
        co_return;
    }
    runner->result = true;
}

// Fills Apps from the cached catalogue without fetching pictures. Both fallbacks start the
// download as a separate routine and end this one without waiting for it.
engine::Routine CrossPromoController::HandleResponseFromOldFile() {
    auto path = Utils::GetSettingsFilePath(world(), inHouse);
    if (!Utils::ConfigFileExists(world(), inHouse)) {
        startCoroutine(DownloadJsonDescriptor());
        co_return;
    }
    engine::BoundedRead read = engine::readBoundedFile(path, kMaxCacheBytes);
    std::string error;
    // Parsing is skipped when the read failed, which leaves error empty; the warning below then
    // takes its reason from the read instead.
    auto parsed = read ? ParseResponse(read.bytes, &error) : std::nullopt;
    if (!parsed) {
        // A damaged cache would otherwise keep this placement empty on every start.
        log().warning("CrossPromo: cache file " + path.filename().string() +
                      " ignored: " + (read ? error : "it " + read.problem) + "; downloading");
        startCoroutine(DownloadJsonDescriptor());
        co_return;
    }
    descriptor = std::move(*parsed);
    if (descriptor->AppsCount > 0) {
        // The id is checked here because this path skips downloadImage, where an unusable id is
        // otherwise turned away. The installed check is repeated since the config may differ from
        // the run that wrote the cache.
        for (const AppItem& item : descriptor->Items)
            if (Utils::isValidAppId(item.Id) && !isAppInstalled(item.Id))
                Apps.push_back(item);
        if (ShowAdOnStart)
            ShowAd();
    }
}

bool CrossPromoController::isAppInstalled(const std::string& bundleID) {
    if (LogOn)
        log().info(" ********LaunchOtherApp " + bundleID);
    auto installed = engine::Config::of(world()).getStrings(ServiceHosts::kInstalledAppsKey);
    // The comparison is exact, including case: "com.example.Game" does not match
    // "com.example.game".
    return std::find(installed.begin(), installed.end(), bundleID) != installed.end();
}
