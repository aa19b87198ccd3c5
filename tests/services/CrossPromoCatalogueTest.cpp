/*
 * Checks how a cross-promotion panel loads its catalogue from a local development server. A panel
 * fetches a JSON descriptor, or reads its cached copy, then fetches a picture for each usable
 * entry and keeps the apps whose picture arrived and which are not installed. Each test prepares
 * the server, configuration or files first, creates a panel, lets the load settle, and then
 * compares the app list, files on disk, request log and log lines. Panel fields such as UseOldFile
 * have to be set before settling, since that is what advances the frames.
 */
#include "tests/services/support/PromoPanel.h"
#include "tests/services/support/ServiceWorld.h"

#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "services/crosspromo/Utils.h"

#include <fstream>
#include <iterator>

using devserver::Fault;
using servicetest::makePromoPanel;

namespace {

// Reads in binary so the bytes compare exactly. A missing file gives an empty string, the same as
// an empty file, so tests that care about the difference ask the filesystem.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ids(const std::vector<AppItem>& apps) {
    std::vector<std::string> out;
    for (auto& a : apps)
        out.push_back(a.Id);
    return out;
}

class Catalogue : public servicetest::ServiceWorld {
protected:
    /// Runs until no request has been in flight for a few frames: the load is over.
    void settle() {
        // Five idle checks in a row are required, and any request in flight resets the count. A
        // single idle reading could fall in the gap between the descriptor's answer and the next
        // picture request.
        int quiet = 0;
        runUntil([&] { return (http->inFlight() == 0 ? ++quiet : (quiet = 0)) > 4; });
    }
    // Counts requests whose path starts with the picture folder; rfind at position 0 is a prefix
    // test.
    int pictureRequests() const {
        int n = 0;
        for (auto& p : server->requestLog())
            n += p.rfind("/crosspromo/pictures/", 0) == 0;
        return n;
    }
    std::filesystem::path cache(InHouse kind) { return Utils::GetSettingsFilePath(*world, kind); }
    // In the order the server's descriptor lists them. Tests rely on this order when they expect
    // some of the three to remain.
    const std::vector<std::string> kThree = {"com.tarvelo.knotgarden", "com.tarvelo.tileharbor",
                                             "com.tarvelo.marbledrift"};
};

} // namespace

TEST_F(Catalogue, SecondPictureFailingLeavesFirstAndThirdInOrder) {
    server->fail("/crosspromo/pictures/com.tarvelo.tileharbor.png", Fault::ErrorStatus, 404);
    auto& c = makePromoPanel(*world, InHouse::Native, server->descriptorUrl());
    settle();
    ASSERT_TRUE(c.descriptor);
    // AppsCount is the number of entries listed, not of those usable: 3 here, although only two
    // apps end up in the list.
    EXPECT_EQ(c.descriptor->AppsCount, 3);
    EXPECT_EQ(c.descriptor->Version, 0);
    EXPECT_EQ(ids(c.Apps), (std::vector<std::string>{kThree[0], kThree[2]}));
    EXPECT_FALSE(c.PromoWindow->activeSelf());

    // The request error comes first, then the picture line.
    const auto& lines = world->log().lines();
    // Gives the index of the first line with exactly this text, or the number of lines when there
    // is none. That is why the later line is asserted to exist first; a missing request error
    // would then also fail the order check.
    auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.text == text; }) -
               lines.begin();
    };
    auto www = at("CrossPromo: WWW error: HTTP error 404");
    auto failed = at("CrossPromo: Failded to load image");
    ASSERT_LT(size_t(failed), lines.size());
    EXPECT_LT(www, failed);
    EXPECT_EQ(lines[size_t(failed)].level, engine::LogLevel::Error);

    // Bytes 1 to 3 of a PNG file spell "PNG"; byte 0 is a non-text marker and is skipped.
    for (int i : {0, 2})
        EXPECT_EQ(
            readFile(Utils::GetImagePath(*world, InHouse::Native, kThree[size_t(i)])).substr(1, 3),
            "PNG");
    // The descriptor is not cached for this kind, even after a successful download.
    EXPECT_FALSE(std::filesystem::exists(cache(InHouse::Native)));
}

TEST_F(Catalogue, IconCacheServesTheNextStartWithoutAnyRequest) {
    auto& first = makePromoPanel(*world, InHouse::Icon, server->descriptorUrl());
    settle();
    ASSERT_EQ(first.Apps.size(), 3u);
    EXPECT_EQ(readFile(cache(InHouse::Icon)), first.parsedjson);
    EXPECT_FALSE(first.parsedjson.empty());

    // Changed between the two starts: the cached descriptor still lists all three apps, so the
    // installed one must be filtered out when the cache is read, not when it is written.
    config->set("InstalledApps", nlohmann::json::array({kThree[1]}));
    size_t before = server->requestLog().size();
    auto& second = makePromoPanel(*world, InHouse::Icon, server->descriptorUrl(), "Second");
    second.UseOldFile = true;
    settle();
    EXPECT_EQ(server->requestLog().size(), before);
    EXPECT_EQ(ids(second.Apps), (std::vector<std::string>{kThree[0], kThree[2]}));
}

TEST_F(Catalogue, UseOldFileDownloadsWhenItsCacheIsMissing) {
    // Only kind Icon writes a cache, so any other kind downloads on every start.
    for (InHouse kind : {InHouse::Icon, InHouse::Big, InHouse::Big}) {
        SCOPED_TRACE(std::string(inHouseName(kind)));
        int before = server->requests("/crosspromo/descriptor.json");
        bool hadCache = std::filesystem::exists(cache(kind));
        auto& c = makePromoPanel(*world, kind, server->descriptorUrl());
        c.UseOldFile = true;
        settle();
        EXPECT_EQ(server->requests("/crosspromo/descriptor.json"), before + (hadCache ? 0 : 1));
        EXPECT_EQ(c.Apps.size(), 3u);
    }
    EXPECT_TRUE(std::filesystem::exists(cache(InHouse::Icon)));
    EXPECT_FALSE(std::filesystem::exists(cache(InHouse::Big)));
}

TEST_F(Catalogue, InstalledAppKeepsItsPictureButNotItsPlace) {
    config->set("InstalledApps", nlohmann::json::array({kThree[0]}));
    auto& c = makePromoPanel(*world, InHouse::TopBanner, server->descriptorUrl());
    settle();
    EXPECT_EQ(ids(c.Apps), (std::vector<std::string>{kThree[1], kThree[2]}));
    // The picture is fetched and stored even though the app is left out of the list.
    EXPECT_TRUE(
        std::filesystem::exists(Utils::GetImagePath(*world, InHouse::TopBanner, kThree[0])));
    EXPECT_TRUE(logged(" ********LaunchOtherApp " + kThree[0]));
}

TEST_F(Catalogue, EmptyOrAbsentAppArrayShowsNothingButIconStillRecaches) {
    addFacade();
    // The second text has a list for another platform only, which counts the same as an empty
    // list.
    for (const char* text :
         {R"({"AppsList-Android": []})", R"({"Version": 7, "AppsList-iOS": []})"}) {
        SCOPED_TRACE(text);
        { std::ofstream(cache(InHouse::Icon)) << "earlier"; }
        server->setDescriptor(text);
        auto& c = makePromoPanel(*world, InHouse::Icon, server->descriptorUrl());
        // The facade and this flag would let the panel show itself, so the window staying closed
        // is down to the empty catalogue.
        c.ShowAdOnStart = true;
        // An entry placed before the load shows whether the list is touched: it must survive a
        // catalogue with no apps.
        c.Apps.push_back({"Kept", "", "com.kept.app"});
        settle();
        ASSERT_TRUE(c.descriptor);
        EXPECT_EQ(c.descriptor->AppsCount, 0);
        EXPECT_EQ(c.Apps.size(), 1u);
        EXPECT_FALSE(c.PromoWindow->activeSelf());
        // The cache receives the descriptor text exactly as served, replacing the earlier content.
        EXPECT_EQ(readFile(cache(InHouse::Icon)), text);
    }
}

TEST_F(Catalogue, MalformedDescriptorKeepsWhatWasThere) {
    // Text that is no JSON, a root that is not an object, an app list that is an object or a
    // string, and JSON cut short. Unlike an empty list, each of these leaves both the app list and
    // the cache as they were.
    const char* cases[] = {
        "not json at all",
        "[1, 2, 3]",
        R"({"AppsList-Android": {"Id": "com.a.b"}})",
        R"({"AppsList-Android": "com.a.b"})",
        R"({"AppsList-Android": [)",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Cleared for each case so that the single expected warning belongs to this text alone.
        world->log().clear();
        { std::ofstream(cache(InHouse::Icon)) << "earlier"; }
        server->setDescriptor(text);
        auto& c = makePromoPanel(*world, InHouse::Icon, server->descriptorUrl());
        c.Apps.push_back({"Kept", "", "com.kept.app"});
        settle();
        EXPECT_FALSE(c.descriptor);
        EXPECT_EQ(c.Apps.size(), 1u);
        EXPECT_EQ(readFile(cache(InHouse::Icon)), "earlier");
        int warnings = 0;
        for (auto& l : world->log().lines())
            warnings += l.text.find("descriptor ignored") != std::string::npos;
        EXPECT_EQ(warnings, 1);
    }
}

TEST_F(Catalogue, ElementsWithMissingOrNonTextMembersAreLeftOutWithoutARequest) {
    std::string url = server->pictureUrl("any");
    // Only the first of five elements survives: its numeric title merely becomes empty. The others
    // lack an id, are no object, have an array as id, or have a number as address. The last one
    // has a usable id, so it gets as far as the unsupported address error, but no request leaves.
    server->setDescriptor(nlohmann::json{{"AppsList-Android",
                                          {{{"AppTitle", 5}, {"IconUrl", url}, {"Id", "com.a.b"}},
                                           {{"AppTitle", "No id"}, {"IconUrl", url}},
                                           7,
                                           {{"Id", {"com.c.d"}}, {"IconUrl", url}},
                                           {{"Id", "com.e.f"}, {"IconUrl", 3}}}}}
                              .dump());
    auto& c = makePromoPanel(*world, InHouse::Native, server->descriptorUrl());
    settle();
    ASSERT_TRUE(c.descriptor);
    EXPECT_EQ(c.descriptor->AppsCount, 5);
    EXPECT_EQ(ids(c.Apps), std::vector<std::string>{"com.a.b"});
    EXPECT_EQ(c.Apps[0].AppTitle, "");
    EXPECT_EQ(pictureRequests(), 1);
    EXPECT_TRUE(logged("CrossPromo: WWW error: unsupported address (only http and https are "
                       "allowed)"));
}

TEST_F(Catalogue, IdsThatAreNotPackageIdentifiersNeverReachAFileOrTheNetwork) {
    // The embedded null needs the explicit length of 7; as a plain literal the id would end at
    // "com.a" and test something else.
    const std::string bad[] = {"com/evil",
                               "com\\evil",
                               "..",
                               "../../escape",
                               std::string("com.a\0b", 7),
                               "/tmp/absolute",
                               "com..double",
                               ".leading",
                               "",
                               std::string(200, 'a')};
    // Every bad entry has a working picture address, so its id is the only reason to reject it.
    // The good entry after them shows that rejection does not end the load.
    nlohmann::json list = nlohmann::json::array();
    for (auto& id : bad)
        list.push_back({{"AppTitle", "Bad"}, {"IconUrl", server->pictureUrl("evil")}, {"Id", id}});
    list.push_back(
        {{"AppTitle", "Good"}, {"IconUrl", server->pictureUrl("good")}, {"Id", "com.ok_1.app"}});
    server->setDescriptor(nlohmann::json{{"AppsList-Android", list}}.dump());
    auto& c = makePromoPanel(*world, InHouse::Native, server->descriptorUrl());
    settle();
    EXPECT_EQ(ids(c.Apps), std::vector<std::string>{"com.ok_1.app"});
    EXPECT_EQ(server->requests("/crosspromo/pictures/evil.png"), 0);
    EXPECT_EQ(server->requests("/crosspromo/pictures/good.png"), 1);
    std::vector<std::string> pictures;
    // Searches the data folder with its subfolders, so a picture written under an odd nested name
    // would be found too.
    for (auto& e : std::filesystem::recursive_directory_iterator(dataDir))
        if (e.path().filename().string().find("Image") != std::string::npos)
            pictures.push_back(std::filesystem::relative(e.path(), dataDir).string());
    EXPECT_EQ(pictures, std::vector<std::string>{"NativeImagecom.ok_1.app.png"});
    for (auto& id : bad)
        EXPECT_TRUE(Utils::GetImagePath(*world, InHouse::Native, id).empty());
}

TEST_F(Catalogue, PictureThatIsNotAPictureKeepsTheEarlierFile) {
    auto path = Utils::GetImagePath(*world, InHouse::Native, kThree[1]);
    { std::ofstream(path, std::ios::binary) << "earlier picture"; }
    // The server answers this request successfully, so only a look at the content can reject it.
    server->setPicture(kThree[1], "<html>a page, not a picture</html>");
    auto& c = makePromoPanel(*world, InHouse::Native, server->descriptorUrl());
    settle();
    // The earlier file stays on disk, yet the app is still left out of this load.
    EXPECT_EQ(ids(c.Apps), (std::vector<std::string>{kThree[0], kThree[2]}));
    EXPECT_EQ(readFile(path), "earlier picture");
    EXPECT_TRUE(logged("CrossPromo: the picture of com.tarvelo.tileharbor is not a PNG or JPEG"));
}

TEST_F(Catalogue, FailedDescriptorRequestChangesNothing) {
    struct Case {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {{"error status", Fault::ErrorStatus},
                          {"truncated", Fault::Truncated},
                          {"huge", Fault::Huge},
                          {"silent", Fault::Hang}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        world->log().clear();
        server->fail("/crosspromo/descriptor.json", k.fault);
        // Icon is the kind that writes a cache, so the missing file afterwards shows that a failed
        // download stores nothing.
        auto& c = makePromoPanel(*world, InHouse::Icon, server->descriptorUrl());
        c.Apps.push_back({"Kept", "", "com.kept.app"});
        int64_t frame0 = world->time().frameCount;
        // Settling also waits out the silent server, since its request counts as in flight until
        // the timeout.
        settle();
        EXPECT_EQ(c.Apps.size(), 1u);
        EXPECT_FALSE(c.descriptor);
        EXPECT_TRUE(c.parsedjson.empty());
        EXPECT_FALSE(std::filesystem::exists(cache(InHouse::Icon)));
        int errors = 0;
        for (auto& l : world->log().lines())
            errors += l.text.rfind("CrossPromo: WWW error: ", 0) == 0;
        EXPECT_EQ(errors, 1);
        // A silent server holds the request for its whole 2 s timeout: frames go on meanwhile.
        if (k.fault == Fault::Hang)
            EXPECT_GE(world->time().frameCount - frame0, 55);
    }
    // Here the connection itself is refused, so there is no response at all, and the list simply
    // stays empty.
    auto& refused = makePromoPanel(*world, InHouse::Native, server->refusedUrl() + "/d");
    settle();
    EXPECT_TRUE(refused.Apps.empty());
}

TEST_F(Catalogue, DamagedCacheFallsBackToTheDownload) {
    { std::ofstream(cache(InHouse::Icon)) << "{broken"; }
    auto& c = makePromoPanel(*world, InHouse::Icon, server->descriptorUrl());
    // The cache exists but cannot be parsed, so the panel has to download after all and then
    // replace the damaged file with the fresh text.
    c.UseOldFile = true;
    settle();
    EXPECT_EQ(c.Apps.size(), 3u);
    EXPECT_EQ(readFile(cache(InHouse::Icon)), c.parsedjson);
}
