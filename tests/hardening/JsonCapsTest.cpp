// Every place that parses JSON refuses, with a clear reason, a document too deep to walk
// safely or too large to be what it claims; the parsers' own recursion never sees them.
#include "tests/services/support/PromoPanel.h"
#include "tests/services/support/ServiceWorld.h"

#include "content/level/LevelFile.h"
#include "engine/app/Config.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/net/HttpClient.h"
#include "services/crosspromo/CrossPromoDescriptor.h"
#include "services/crosspromo/Utils.h"
#include "services/region/IpApiData.h"

#include <functional>

namespace {

// The depth is exact: deepArrays(3) gives "[[[]]]", three levels with nothing inside the
// innermost, so 65 is the smallest depth that passes a limit of 64.
std::string deepArrays(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// Builds one "{"a":" per level around a single 1, so deepObjects(2) gives {"a":{"a":1}}. The
// braces balance, which leaves depth as the only thing to refuse.
std::string deepObjects(int depth) {
    std::string out;
    for (int i = 0; i < depth; ++i)
        out += "{\"a\":";
    return out + "1" + std::string(size_t(depth), '}');
}

/// A well-formed catalogue of about `bytes`.
std::string bigCatalogue(size_t bytes) {
    // The array and the outer object stay open here and are closed on return. The loop tests the
    // size before it appends, so the result is never shorter than `bytes` and overshoots by at
    // most one entry and the closing "]}".
    std::string out = R"({"AppsList-Android":[)";
    for (int i = 0; out.size() < bytes; ++i)
        out += (i ? "," : "") + std::string(R"({"AppTitle":"App )") + std::to_string(i) +
               R"(","IconUrl":"http://127.0.0.1/p.png","Id":"com.example.app)" + std::to_string(i) +
               "\"}";
    return out + "]}";
}

/// Each site's answer to a text: its refusal, or empty when it took the text.
struct Site {
    // Used in the failure trace and also compared by the 64-level test to leave out "level file",
    // so the two spellings must stay the same.
    const char* name;
    // A site that refuses without giving a reason looks here as if it had accepted the text.
    std::function<std::string(const std::string&)> refusal;
};

std::vector<Site> sites() {
    return {
        {"json reader",
         [](const std::string& t) {
             auto p = engine::json::parse(t);
             return p ? std::string() : p.error;
         }},
        {"catalogue",
         [](const std::string& t) {
             std::string error;
             return ParseResponse(t, &error) ? std::string() : error;
         }},
        {"level file",
         [](const std::string& t) {
             // Only the first error is reported, so the cap has to be noticed before any complaint
             // about the level's contents.
             auto p = content::parseLevel(t, "level_01.json", 1);
             return p.errors.empty() ? std::string() : p.errors[0].text();
         }},
        {"config",
         [](const std::string& t) {
             engine::Log log;
             log.setEcho(false);
             // The returned config is dropped: a refusal shows only as the first line in this
             // local log.
             engine::Config::fromJson(t, log);
             return log.lines().empty() ? std::string() : log.lines()[0].text;
         }},
    };
}

} // namespace

TEST(JsonCaps, DeepAndOversizedDocumentsAreRefusedEverywhereWithTheReason) {
    struct Input {
        const char* name;
        std::string text;
        // A fragment to search for, since each site may word the rest its own way; "larger than"
        // leaves the limit itself open.
        const char* reason;
    };
    const Input inputs[] = {
        {"100,000 nested arrays", deepArrays(100000), "nests deeper than 64"},
        {"100,000 nested objects", deepObjects(100000), "nests deeper than 64"},
        {"65 nested arrays", deepArrays(65), "nests deeper than 64"},
        {"a 5 MB catalogue", bigCatalogue(5u << 20), "larger than"},
    };
    for (const Site& site : sites())
        for (const Input& in : inputs) {
            SCOPED_TRACE(std::string(site.name) + ", " + in.name);
            std::string refusal = site.refusal(in.text);
            EXPECT_NE(refusal.find(in.reason), std::string::npos) << refusal;
        }
    // The geolocation reader has no reason to give; it must still refuse.
    EXPECT_FALSE(IpApiData::CreateFromJSON(deepObjects(100000)));
    // The country comes before the deep value, so a reader that stopped once it had the field it
    // wanted would wrongly succeed.
    EXPECT_FALSE(
        IpApiData::CreateFromJSON(R"({"country_name":"Russia","x":)" + deepArrays(100000) + "}"));
}

TEST(JsonCaps, DepthIsCountedOutsideStringsAndSixtyFourLevelsStillRead) {
    // The real nesting is three levels (object, array, object); the 100,000 brackets are text
    // inside a title and must not count.
    const std::string brackets = R"({"AppsList-Android":[{"AppTitle":")" +
                                 std::string(100000, '[') + R"(","Id":"com.a.b"}]})";
    std::string error;
    auto parsed = ParseResponse(brackets, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->Items.at(0).Id, "com.a.b");

    for (const Site& site : sites()) {
        if (std::string(site.name) == "level file")
            continue; // a bare array is no level, whatever its depth
        SCOPED_TRACE(site.name);
        // One object around 63 arrays makes exactly 64 levels. A site may still refuse the text
        // for another reason, so only "deeper" is ruled out.
        std::string refusal = site.refusal(R"({"k":)" + deepArrays(63) + "}");
        EXPECT_EQ(refusal.find("deeper"), std::string::npos) << refusal;
    }
}

namespace {
class JsonCapsDownload : public servicetest::ServiceWorld {};
} // namespace

// Downloaded through the real client, so the parser's cap, not the transfer's, refuses it.
TEST_F(JsonCapsDownload, ACatalogueThatIsTooBigOrTooDeepIsIgnoredAndNotCached) {
    auto settings = http->settings();
    // 16 MiB leaves room for the 5 MiB catalogue to arrive whole.
    settings.maxBodyBytes = 16u << 20;
    http->setSettings(settings);
    const std::pair<std::string, const char*> cases[] = {
        {bigCatalogue(5u << 20), "descriptor ignored: the document is larger than"},
        {R"({"AppsList-Android":)" + deepArrays(100000) + "}",
         "descriptor ignored: the document nests deeper than 64"},
    };
    for (auto& [text, line] : cases) {
        SCOPED_TRACE(line);
        // Both rounds share one world and log, so clearing it ties the awaited line to this
        // round's document.
        world->log().clear();
        server->setDescriptor(text);
        auto& panel = servicetest::makePromoPanel(*world, InHouse::Icon, server->descriptorUrl());
        runUntil([&] { return logged(line); });
        // Goes on a little after the refusal, so that a late write of the settings file would be
        // caught by the check below.
        runFor(0.2);
        EXPECT_TRUE(logged(line));
        EXPECT_FALSE(panel.descriptor);
        EXPECT_FALSE(std::filesystem::exists(Utils::GetSettingsFilePath(*world, InHouse::Icon)));
        // Comes last because the checks above still read the panel; the next round then makes its
        // own for the same InHouse::Icon path.
        world->destroy(panel.gameObject());
    }
}
