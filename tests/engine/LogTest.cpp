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
        {"emoji \xf0\x9f\x94\xa9", "emoji \xf0\x9f\x94\xa9"},
        {"back\\slash", "back\\slash"},
        // Bytes of no well-formed character, each shown alone: a lone CSI (0x9B) that an
        // 8-bit terminal obeys, a bare C1 byte, an overlong '/', a surrogate, a cut sequence.
        {"\x9b"
         "2Jgone",
         "\\x9b2Jgone"},
        {"a\x85z", "a\\x85z"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf8\x88\x80\x80\x80", "\\xf8\\x88\\x80\\x80\\x80"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"\xe2\x82"
         "ab",
         "\\xe2\\x82ab"},
        // Text that reads otherwise than its bytes: the bidirectional controls and the line
        // separators.
        {"file \xe2\x80\xaetxt.exe", "file \\u202etxt.exe"},
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "\\u202a\\u202b\\u202c\\u202d"},
        {"\xe2\x81\xa6x\xe2\x81\xa9 \xe2\x80\x8f \xd8\x9c", "\\u2066x\\u2069 \\u200f \\u061c"},
        {"one\xe2\x80\xa8two\xe2\x80\xa9", "one\\u2028two\\u2029"},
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
