// App ids arrive in downloaded catalogues and name files in the data folder and store pages:
// anything that is not a package identifier must write nothing and open nothing.
#include "tests/services/support/PromoPanel.h"
#include "tests/services/support/ServiceWorld.h"

#include "ads/AddsCalling.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/store/Store.h"
#include "services/crosspromo/Utils.h"

#include <fstream>

namespace {

// The label names the case in failures and serves as the app's title in the catalogue test. The
// NUL entry gives its length, 8, because a plain literal would end at the NUL and leave the valid
// "com.a". The look-alike is split in two since the "e" of "evil" would otherwise be read as a
// further hex digit of \x95.
const std::vector<std::pair<const char*, std::string>> kHostile = {
    {"parent step", "../x"},
    {"parent step inside", "com.a/../../x"},
    {"absolute path", "/etc/passwd"},
    {"backslash", "com\\evil"},
    {"NUL", std::string("com.a\0.b", 8)},
    {"newline", "com.a\n.b"},
    {"escaped slash", "com%2Fevil"},
    {"slash look-alike U+2215", "com\xE2\x88\x95"
                                "evil"},
    {"device name", "CON"},
    {"one segment", "evil"},
    {"segment starting with a digit", "com.1evil"},
    {"space", "com.a b"},
    {"empty segment", "com..b"},
    {"trailing dot", "com.b."},
    {"empty", ""},
    {"overlong", "com." + std::string(200, 'a')},
};

class HostileIds : public servicetest::ServiceWorld {
protected:
    // Looks beside the data folder, where an id with one parent step would lead. It does not go
    // into subfolders.
    std::vector<std::string> filesOutside() const {
        std::vector<std::string> out;
        auto root = dataDir.parent_path();
        for (auto& e : std::filesystem::directory_iterator(root))
            if (e.path().filename().string().find("evil") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }
};

} // namespace

TEST_F(HostileIds, PackageIdentifiersPassAndNothingElseDoes) {
    // Two segments are enough, one letter each will do, and capitals, underscores and later digits
    // are allowed.
    for (const char* good : {"com.tarvelo.knotgarden", "com.a_b.c9", "A.b"})
        EXPECT_TRUE(Utils::isValidAppId(good)) << good;
    // 4 + 124 = 128 characters is the limit, and one more is refused.
    const std::string longest = "com." + std::string(124, 'a');
    EXPECT_TRUE(Utils::isValidAppId(longest));
    EXPECT_FALSE(Utils::isValidAppId(longest + "a"));
    for (auto& [name, id] : kHostile) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Utils::isValidAppId(id));
        // The path builder refuses the id as well, so a caller that has not checked it gets no
        // file name to write to.
        EXPECT_TRUE(Utils::GetImagePath(*world, InHouse::Native, id).empty());
    }
}

TEST_F(HostileIds, ACatalogueOfHostileIdsWritesAndOpensNothing) {
    nlohmann::json list = nlohmann::json::array();
    // All entries share one icon address, so a single request count covers the whole list.
    for (auto& [name, id] : kHostile)
        list.push_back({{"AppTitle", name}, {"IconUrl", server->pictureUrl("evil")}, {"Id", id}});
    const std::string text = nlohmann::json{{"AppsList-Android", list}}.dump();
    server->setDescriptor(text);
    auto& fresh = servicetest::makePromoPanel(*world, InHouse::Native, server->descriptorUrl());
    // The cached path reads the same ids back from a file.
    { std::ofstream(Utils::GetSettingsFilePath(*world, InHouse::Icon)) << text; }
    auto& cached = servicetest::makePromoPanel(*world, InHouse::Icon, server->descriptorUrl());
    // Set before `runUntil` runs the world, so the panel has its source chosen by then.
    cached.UseOldFile = true;
    runUntil([&] { return fresh.descriptor && cached.descriptor && http->inFlight() == 0; });
    // Leaves time for a picture request that starts after the catalogues are in.
    runFor(0.3);

    ASSERT_TRUE(fresh.descriptor);
    // The count covers the refused entries too. It shows that the catalogue arrived and was
    // parsed, so the empty `Apps` below comes from refusing the ids and not from a failed
    // download.
    EXPECT_EQ(fresh.descriptor->AppsCount, int(kHostile.size()));
    EXPECT_TRUE(fresh.Apps.empty());
    EXPECT_TRUE(cached.Apps.empty());
    EXPECT_EQ(server->requests("/crosspromo/pictures/evil.png"), 0);
    std::vector<std::string> pictures;
    for (auto& e : std::filesystem::recursive_directory_iterator(dataDir))
        if (e.path().filename().string().find("Image") != std::string::npos)
            pictures.push_back(e.path().filename().string());
    // The message is built just on failure, so `front` is not called on an empty list.
    EXPECT_TRUE(pictures.empty()) << pictures.front();
    EXPECT_TRUE(filesOutside().empty());
    // With no apps left, showing the ad must not fall back to opening some page.
    fresh.ShowAd();
    cached.ShowAd();
    EXPECT_TRUE(app->openedUrls().empty());
}

// The game's own store page takes its id from the build settings; a broken one opens
// nothing either.
TEST_F(HostileIds, TheGamesStorePageNeedsAPackageIdentifierToo) {
    for (const std::string& package : {std::string("../x"), std::string("com.a\n.b")}) {
        SCOPED_TRACE(package);
        // Each package gets its own world, so the log line of the first cannot pass the check for
        // the second.
        engine::World w(std::make_unique<engine::ManualClock>());
        w.log().setEcho(false);
        w.addSubsystem(engine::Store::openMemory(w.log()));
        w.addSubsystem(std::make_unique<engine::Config>());
        engine::AppInfo::Facts facts;
        facts.dataDir = dataDir / "second";
        facts.packageId = package;
        // The world takes ownership; the reference is kept to read the recorded addresses
        // afterwards.
        auto& info = w.addSubsystem(std::make_unique<engine::AppInfo>(
            facts, std::make_unique<engine::RecordingUrlOpener>(), w.log()));
        auto& facade = w.createObject("Ads").add<AddsCalling>();
        w.frame();
        facade.MoreGames();
        EXPECT_TRUE(info.openedUrls().empty());
        // No opened page could also mean that `MoreGames` did nothing; this line shows that the
        // identifier was looked at and refused.
        EXPECT_TRUE(w.log().contains("is not a package identifier"));
    }
}
