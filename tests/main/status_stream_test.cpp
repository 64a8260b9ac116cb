// The stream buffer that carries standard output into the message window.
#include "main/status_stream.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace tharnok {
namespace {

TEST(StatusStreamBuf, NeverSplitsAUtf8Sequence) {
    std::vector<std::string> pieces;
    StatusStreamBuf buf([&](const std::string& s) { pieces.push_back(s); });
    std::ostream os(&buf);
    const std::string word = "Kämpfer"; // "ä" is two bytes
    for (char c : word)
        os.put(c);
    os << "\xF0\x9F\x97\xA1"
       << "!";               // a four-byte sequence written in one piece
    os.write("\xE2\x80", 2); // the first two bytes of three ...
    EXPECT_EQ(pieces.back(), "!");
    os.write("\xA6", 1); // ... and the third
    std::string all;
    for (const auto& p : pieces)
        all += p;
    EXPECT_EQ(all, word + "\xF0\x9F\x97\xA1" + "!" + "\xE2\x80\xA6");
    for (const auto& p : pieces)
        EXPECT_EQ(complete_utf8_prefix(p), p.size()) << p;
}

TEST(StatusStreamBuf, CompletePrefixTable) {
    struct Case {
        std::string bytes;
        std::size_t prefix;
    };
    for (const auto& c : std::vector<Case>{{"", 0},
                                           {"abc", 3},
                                           {"a\xC3", 1},
                                           {"a\xC3\xA4", 3},
                                           {"\xE2\x80", 0},
                                           {"x\xF0\x9F\x97", 1},
                                           {"\x80\x80\x80\x80", 4},
                                           {"\xFF", 1}}) {
        EXPECT_EQ(complete_utf8_prefix(c.bytes), c.prefix) << c.bytes;
    }
}

} // namespace
} // namespace tharnok
