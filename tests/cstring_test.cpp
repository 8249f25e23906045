/*
 * Checks the text class CString and the Windows-1251 upper-case mapping beside it. Replace and
 * Trim run over tables of named cases, where each row holds the input and the results expected of
 * it. The case mapping is compared for all 256 byte values with a table written out here, so the
 * expected values don't come from the code under test. The remaining tests cover formatting of
 * long texts, the clamping of Mid, and how a CString appears in a failure message.
 */
#include "kit/base/cstring.h"
#include "tests/support.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string from;
    std::string to;
    std::string expected;
    // The number of replacements made, which Replace returns; 0 goes with an unchanged text.
    int count;
};

void PrintTo(const ReplaceCase& row, std::ostream* out) {
    *out << row.name;
}

class Replace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, MakesOnePassFromTheLeft) {
    const ReplaceCase& row = GetParam();
    CString text(row.text);
    // Replace changes the text in place and goes on after what it inserted. In "aaa" with "aa" to
    // "b" the match at 0 is replaced, the search resumes at the third "a" and finds nothing, so
    // the result is "ba" and the count 1.
    EXPECT_EQ(text.Replace(row.from, row.to), row.count);
    EXPECT_EQ(text.Str(), row.expected);
}

// A run of n spaces comes out as ceil(n/2) spaces, and a run of n LF as
// floor(n/2) "@@" and one LF more when n is odd: the reader's normalisation
// depends on exactly that.
INSTANTIATE_TEST_SUITE_P(
    CString, Replace,
    testing::Values(ReplaceCase{"TwoSpaces", "x  y", "  ", " ", "x y", 1},
                    ReplaceCase{"ThreeSpaces", "x   y", "  ", " ", "x  y", 1},
                    ReplaceCase{"FourSpaces", "x    y", "  ", " ", "x  y", 2},
                    ReplaceCase{"FiveSpaces", "x     y", "  ", " ", "x   y", 2},
                    ReplaceCase{"OneLf", "a\nb", "\n\n", "@@", "a\nb", 0},
                    ReplaceCase{"TwoLf", "a\n\nb", "\n\n", "@@", "a@@b", 1},
                    ReplaceCase{"ThreeLf", "a\n\n\nb", "\n\n", "@@", "a@@\nb", 1},
                    ReplaceCase{"FourLf", "a\n\n\n\nb", "\n\n", "@@", "a@@@@b", 2},
                    ReplaceCase{"FiveLf", "a\n\n\n\n\nb", "\n\n", "@@", "a@@@@\nb", 2},
                    ReplaceCase{"InsertedTextIsNotSearched", "aaa", "a", "aa", "aaaaaa", 3},
                    ReplaceCase{"SearchGoesOnAfterTheInsertion", "aab", "ab", "a", "aa", 1},
                    ReplaceCase{"MatchesDoNotOverlap", "aaa", "aa", "b", "ba", 1},
                    ReplaceCase{"AtBothEnds", "@@x@@", "@@", "\r\n", "\r\nx\r\n", 2},
                    ReplaceCase{"ByNothing", "a b c", " ", "", "abc", 2},
                    ReplaceCase{"NoMatch", "abc", "x", "y", "abc", 0},
                    ReplaceCase{"EmptyPatternChangesNothing", "abc", "", "y", "abc", 0},
                    ReplaceCase{"EmptyText", "", "a", "b", "", 0},
                    ReplaceCase{"BreakThenSpace", "A\r\n\r\n B\r\n\r\nC", "\r\n\r\n ", "\r\n\r\n",
                                "A\r\n\r\nB\r\n\r\nC", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrimCase {
    const char* name;
    std::string text;
    // A set of single characters, not a substring. With "xy", the left trim of "xyxaxy" takes x, y
    // and x and leaves "axy"; matching whole pairs would have left "xaxy".
    std::string set;
    std::string left;
    std::string right;
    std::string both;
};

void PrintTo(const TrimCase& row, std::ostream* out) {
    *out << row.name;
}

class Trim : public testing::TestWithParam<TrimCase> {};

TEST_P(Trim, CutsTheLongestRunOfTheSet) {
    const TrimCase& row = GetParam();
    // Each check starts from a new CString, so one trim can't affect the next.
    EXPECT_EQ(CString(row.text).TrimLeft(row.set).Str(), row.left);
    EXPECT_EQ(CString(row.text).TrimRight(row.set).Str(), row.right);
    EXPECT_EQ(CString(row.text).Trim(row.set).Str(), row.both);
}

// Only the characters given are cut: with a space as the set, tabs, CR and LF stay, and they also
// shield the spaces behind them.
INSTANTIATE_TEST_SUITE_P(
    CString, Trim,
    testing::Values(TrimCase{"Spaces", "  a b  ", " ", "a b  ", "  a b", "a b"},
                    TrimCase{"TabIsNotASpace", "\t a \t", " ", "\t a \t", "\t a \t", "\t a \t"},
                    TrimCase{"CrLfStay", "\r\n x \r\n", " ", "\r\n x \r\n", "\r\n x \r\n",
                             "\r\n x \r\n"},
                    TrimCase{"SetOfSeveral", "xyxaxy", "xy", "axy", "xyxa", "a"},
                    TrimCase{"AllInTheSet", "   ", " ", "", "", ""},
                    TrimCase{"Empty", "", " ", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The case table of Windows-1251, written out from its letter pairs.
unsigned char ExpectedUpper(int byte) {
    if (byte >= 'a' && byte <= 'z')
        return static_cast<unsigned char>(byte - 0x20);
    // The Russian small letters 0xE0 to 0xFF lie 0x20 above their capitals, as in ASCII: 0xFF
    // becomes 0xDF.
    if (byte >= 0xE0)
        return static_cast<unsigned char>(byte - 0x20);
    // The other pairs have no common distance: 0x90 is 16 above its capital, 0x83 only 2 and 0xBC
    // 25. They have to be listed one by one.
    switch (byte) {
    case 0x83:
        return 0x81;
    case 0x90:
        return 0x80;
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9D:
        return 0x8D;
    case 0x9E:
        return 0x8E;
    case 0x9F:
        return 0x8F;
    case 0xA2:
        return 0xA1;
    case 0xB3:
        return 0xB2;
    case 0xB4:
        return 0xA5;
    case 0xB8:
        return 0xA8;
    case 0xBA:
        return 0xAA;
    case 0xBC:
        return 0xA3;
    case 0xBE:
        return 0xBD;
    case 0xBF:
        return 0xAF;
    default:
        // Capitals, digits, signs and the unassigned byte map to themselves.
        return static_cast<unsigned char>(byte);
    }
}

TEST(CString, MakeUpperFollowsTheWindows1251TableForEveryByte) {
    std::string all;
    // The text begins with a zero byte, so the length check below also shows that the CString
    // doesn't end at the first zero.
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    CString text(all);
    text.MakeUpper();
    // An assertion that ends the test, since GetAt is called below for every index up to 255.
    ASSERT_EQ(text.GetLength(), 256);
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
        // The function for one byte and the method for a whole text must both agree with the
        // table.
        EXPECT_EQ(Cp1251ToUpper(static_cast<unsigned char>(byte)), ExpectedUpper(byte));
        EXPECT_EQ(static_cast<unsigned char>(text.GetAt(byte)), ExpectedUpper(byte));
    }
}

TEST(CString, FormatAndAppendFormatAreNotCutShort) {
    CString text;
    text.Format("Can't open file %s, error = %u!!!\r\n", "TQ\\tq05.txt", 2u);
    EXPECT_EQ(text.Str(), "Can't open file TQ\\tq05.txt, error = 2!!!\r\n");
    const std::string longText(20000, 'x');
    text.AppendFormat("[%s]", longText.c_str());
    // The first text has 43 characters, with the backslash, CR and LF counted as one each. The
    // appended part is 20000 plus two brackets.
    EXPECT_EQ(text.GetLength(), 43 + 20002);
    EXPECT_EQ(text.View().substr(43), "[" + longText + "]");
}

TEST(CString, MidClampsToTheText) {
    const CString text("abcdef");
    EXPECT_EQ(text.Mid(4).Str(), "ef");
    EXPECT_EQ(text.Mid(10).Str(), "");
    // A negative start is moved to 0 and the count stays 3, so the result is "abc" and not just
    // the "a" that positions -2 to 0 would cover.
    EXPECT_EQ(text.Mid(-2, 3).Str(), "abc");
    EXPECT_EQ(text.Mid(2, 100).Str(), "cdef");
    EXPECT_EQ(text.Left(0).Str(), "");
}

// A failing assertion on two texts shows them as text, not as bytes.
TEST(CStringPrinting, ShowsWindows1251AsReadableText) {
    // Quotes, CR and LF come out escaped, while the Cyrillic bytes are shown as UTF-8 letters.
    EXPECT_EQ(testing::PrintToString(support::Cp1251("Ёлка, \"ель\"\r\n")),
              "\"Ёлка, \\\"ель\\\"\\r\\n\"");
    // A control character without a short escape is shown in hex.
    EXPECT_EQ(testing::PrintToString(CString("\x01")), "\"\\x01\"");
}

} // namespace
