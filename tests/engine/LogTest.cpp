#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Whatever a line carries, it stays one line of printable text, the same in every sink.
TEST(Log, EveryLineIsEscapedOnceAtTheSink) {
    const std::pair<std::string, std::string> cases[] = {
        {"key\n[error] injected line=1", "key\\n[error] injected line=1"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x1b[2Jcleared\x7f", "\\x1b[2Jcleared\\x7f"},
        {"next\xc2\x85line", "next\\u0085line"},                      // C1 control in UTF-8
        {"caf\xc3\xa9 \xe2\x82\xac 5", "caf\xc3\xa9 \xe2\x82\xac 5"}, // other UTF-8 stays
        {"back\\slash", "back\\slash"},
    };
    Log log;
    log.setEcho(false);
    std::vector<std::string> sunk;
    log.addSink([&](const LogLine& l) { sunk.push_back(l.text); });
    for (const auto& [text, shown] : cases) {
        log.warning(text);
        EXPECT_EQ(log.lines().back().text, shown);
        EXPECT_EQ(sunk.back(), shown);
    }
}

TEST(Log, AnOverlongLineIsCutWithWhatWasLeftOut) {
    Log log;
    log.setEcho(false);
    const size_t cap = Log::kMaxLineBytes;
    log.info(std::string(cap, 'k'));
    EXPECT_EQ(log.lines().back().text, std::string(cap, 'k'));

    log.info(std::string(cap, 'k') + std::string(3000000, 'x'));
    EXPECT_EQ(log.lines().back().text,
              std::string(cap, 'k') + " ... [3000000 more bytes left out]");

    // Never inside a character: the two-byte one that would straddle the cap goes whole.
    log.info(std::string(cap - 1, 'k') + "\xc3\xa9tail");
    EXPECT_EQ(log.lines().back().text,
              std::string(cap - 1, 'k') + "\xc3\xa9 ... [4 more bytes left out]");
}

} // namespace
