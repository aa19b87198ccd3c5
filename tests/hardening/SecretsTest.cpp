// A whole-game run with sentinel secrets: neither the SDK key nor the keystore password may
// show up, raw, URL-escaped or in base64, in anything the run leaves behind or sends.
#include "tests/engine/support/Scripts.h"
#include "tests/engine/support/TempDir.h"

#include "engine/net/Url.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace {

// The SDK key has the network's form (86 letters, digits and "_"), so the SDK takes it.
const std::string kSdkKey = "SENTINELsdkKey_" + std::string(64, 'Q') + "_t0p9zZ";
const std::string kKeyPass = "Sentinel pass/+=%&9";

std::string base64(std::string_view in, bool urlSafe) {
    const char* table = urlSafe
                            ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                            : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        auto byte = [&](size_t k) { return k < in.size() ? uint32_t(uint8_t(in[k])) : 0u; };
        uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += table[n >> 18 & 63];
        out += table[n >> 12 & 63];
        out += i + 1 < in.size() ? table[n >> 6 & 63] : '=';
        out += i + 2 < in.size() ? table[n & 63] : '=';
    }
    return out;
}

/// Every form in which the secret could be carried: raw, percent-escaped (upper or lower
/// hex, spaces as "+"), its head and tail alone, and base64 at each of the three byte
/// alignments it can have inside a longer text (only the groups made of its bytes alone).
std::vector<std::string> forms(const std::string& secret) {
    const std::string escaped = engine::url::escapeQueryValue(secret);
    std::string lower, plus;
    for (size_t i = 0; i < escaped.size(); ++i) {
        bool hex = i > 0 && (escaped[i - 1] == '%' || (i > 1 && escaped[i - 2] == '%'));
        lower += hex ? char(std::tolower(static_cast<unsigned char>(escaped[i]))) : escaped[i];
    }
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped.compare(i, 3, "%20") == 0) {
            plus += '+';
            i += 2;
        } else {
            plus += escaped[i];
        }
    }
    std::vector<std::string> out = {
        secret, escaped, lower, plus, secret.substr(0, 16), secret.substr(secret.size() - 12)};
    for (bool urlSafe : {false, true})
        for (size_t lead = 0; lead < 3; ++lead) {
            std::string b = base64(std::string(lead, 'x') + secret, urlSafe);
            size_t from = lead ? 4 : 0;
            size_t whole = (lead + secret.size()) / 3 * 4;
            out.push_back(b.substr(from, whole - from));
        }
    return out;
}

/// The first form of either secret found in the text, or empty.
std::string leak(const std::string& text) {
    for (const std::string* secret : {&kSdkKey, &kKeyPass})
        for (const std::string& f : forms(*secret))
            if (text.find(f) != std::string::npos)
                return f;
    return {};
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kScript = R"(
wait 12
expect-scene MainMenu
click PlayBTN
wait 6
expect-scene Controller_Screw
click TutorialGotItBTN
wait 0.5
)" + enginetest::levelOneMoves() +
                            R"(
click HomeBTN
wait 5
expect-scene MainMenu
click DOAdsMenuItem
wait 0.5
click Adapter log
wait 0.5
click Debugger
wait 1
focus lost
wait 2
print-log
print-settings
)";

} // namespace

TEST(Secrets, TheFinderSeesEveryForm) {
    for (const std::string* secret : {&kSdkKey, &kKeyPass}) {
        SCOPED_TRACE(*secret);
        for (const char* lead : {"", "a", "ab", "abc"}) {
            std::string around = std::string(lead) + *secret + "tail";
            EXPECT_FALSE(leak(base64(around, false)).empty()) << lead;
            EXPECT_FALSE(leak(base64(around, true)).empty()) << lead;
        }
        EXPECT_FALSE(leak("k=" + engine::url::escapeQueryValue(*secret) + "&").empty());
        EXPECT_FALSE(leak("key " + secret->substr(0, 20) + "...").empty());
    }
    EXPECT_TRUE(leak("ApplovinSdkKey=<secret> KeyPass=<secret>").empty());
}

TEST(Secrets, AWholeGameRunKeepsBothSecretsOutOfLogsFilesAndRequests) {
    enginetest::TempDir dir;
    auto server = devserver::startDevServer();
    server->setHitLog(dir / "hits.jsonl");
    nlohmann::json config;
    {
        std::ifstream in(std::string(TARVELO_SOURCE_DIR) + "/config/tarvelo.json");
        config = nlohmann::json::parse(in);
    }
    const nlohmann::json hosts = server->hostSettings();
    for (auto& [key, value] : hosts.items())
        config[key] = value;
    config["ApplovinSdkKey"] = kSdkKey;
    config["KeyPass"] = kKeyPass;
    config["AdTestPanel"] = true;
    // The config is the one place the secrets belong; it lies outside the run's folder.
    enginetest::TempDir inputs;
    std::ofstream(inputs / "config.json") << config.dump(2);
    std::ofstream(inputs / "run.script") << kScript;

    const std::string command = "cd '" + dir.path().string() +
                                "' && '" TARVELO_BINARY_DIR
                                "/app/tarvelo' --headless --seed 3 --data-dir data --config '" +
                                (inputs / "config.json").string() + "' --script '" +
                                (inputs / "run.script").string() + "' >stdout.txt 2>stderr.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir / "stderr.txt");

    // The run really went through the ad layer with these secrets and won a level.
    const std::string err = readFile(dir / "stderr.txt");
    EXPECT_NE(err.find("ApplovinSdkKey=<secret>"), std::string::npos);
    EXPECT_NE(err.find("MediationSdk: initialised"), std::string::npos);
    EXPECT_NE(err.find("mediation debugger opened"), std::string::npos);
    EXPECT_NE(readFile(dir / "stdout.txt").find("LevelNumber=1"), std::string::npos);

    size_t files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file())
            continue;
        ++files;
        SCOPED_TRACE(e.path().string());
        EXPECT_EQ(leak(readFile(e.path())), "");
    }
    EXPECT_GE(files, 4u) << "settings, device id, output and hits at least";
    const auto raw = server->rawRequests();
    EXPECT_FALSE(raw.empty());
    for (const std::string& request : raw)
        EXPECT_EQ(leak(request), "") << request;
    for (const std::string& hit : server->hits())
        EXPECT_EQ(leak(engine::url::unescape(hit)), "") << hit;
}
