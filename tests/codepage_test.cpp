/*
 * Checks the conversion between Windows-1251 and UTF-8 in both directions. Two tests send text out
 * and back, and two parameterised suites compare single conversions with bytes written out by
 * hand. The suites share one case type but keep separate tables, because replaced characters can't
 * be converted back.
 */
#include "kit/base/codepage.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

TEST(Codepage, EveryAssignedByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        // 0x98 has no character in Windows-1251 and decodes to U+FFFD, so it can't survive a round
        // trip.
        if (byte != 0x98)
            all += static_cast<char>(byte);
    }
    const std::string utf8 = kit::Utf8FromCp1251(all);
    EXPECT_EQ(kit::Cp1251FromUtf8(utf8), all);
}

TEST(Codepage, LongTextIsConvertedWhole) {
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += static_cast<char>(0xC0 + i % 64);
    const std::string utf8 = kit::Utf8FromCp1251(text);
    // The bytes run through 0xC0 to 0xFF, the Russian letters without Ё and ё, and each takes two
    // bytes in UTF-8: 10000 become 20000.
    EXPECT_EQ(utf8.size(), 2 * text.size());
    EXPECT_EQ(kit::Cp1251FromUtf8(utf8), text);
}

// For ToUtf8 the cp1251 field is the input and utf8 the expected result; FromUtf8 reads them the
// other way round.
struct ToUtf8Case {
    const char* name;
    std::string cp1251;
    std::string utf8;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ToUtf8Case.
void PrintTo(const ToUtf8Case& row, std::ostream* out) {
    *out << row.name;
}

class ToUtf8 : public testing::TestWithParam<ToUtf8Case> {};

TEST_P(ToUtf8, Decodes) {
    EXPECT_EQ(kit::Utf8FromCp1251(GetParam().cp1251), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Codepage, ToUtf8,
    testing::Values(ToUtf8Case{"Empty", "", ""}, ToUtf8Case{"Ascii", "Tavel 1\r\n", "Tavel 1\r\n"},
                    ToUtf8Case{"RussianLetters", "\xC0\xE0\xDF\xFF\xA8\xB8",
                               "\xD0\x90\xD0\xB0\xD0\xAF\xD1\x8F\xD0\x81\xD1\x91"},
                    ToUtf8Case{"QuotesAndDashes", "\xAB\x97\x96\x85\xBB",
                               "\xC2\xAB\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA6\xC2\xBB"},
                    ToUtf8Case{"UnassignedByte", "a\x98z", "a\xEF\xBF\xBDz"}),
    [](const auto& info) { return std::string(info.param.name); });

class FromUtf8 : public testing::TestWithParam<ToUtf8Case> {};

TEST_P(FromUtf8, Encodes) {
    EXPECT_EQ(kit::Cp1251FromUtf8(GetParam().utf8), GetParam().cp1251);
}

// A character that has no place, or a malformed sequence, becomes one question mark, not one per
// byte: E4 B8 cut short before "a" gives "?a", and the "a" is kept. Some literals are split before
// "b" because b is a hex digit and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Codepage, FromUtf8,
                         testing::Values(ToUtf8Case{"RussianLetters", "\xC0\xE0\xA8\xB8",
                                                    "\xD0\x90\xD0\xB0\xD0\x81\xD1\x91"},
                                         ToUtf8Case{"EuroSignHasAPlace", "\x88", "\xE2\x82\xAC"},
                                         ToUtf8Case{"NotInTheCodePage", "a?b",
                                                    "a\xE4\xB8\xAD"
                                                    "b"},
                                         ToUtf8Case{"FourByteCharacter", "?", "\xF0\x9F\x98\x80"},
                                         ToUtf8Case{"LoneContinuationByte", "a?b",
                                                    "a\x80"
                                                    "b"},
                                         ToUtf8Case{"InvalidByte", "a?b",
                                                    "a\xFF"
                                                    "b"},
                                         ToUtf8Case{"OverlongForm", "?", "\xC0\xAF"},
                                         ToUtf8Case{"CutSequenceMidText", "?a",
                                                    "\xE4\xB8"
                                                    "a"},
                                         ToUtf8Case{"CutSequenceAtTheEnd", "a?", "a\xD0"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
