/*
 * Checks the steps around section reading: wrapping text to a column width, putting Windows-1251
 * text into a terminal's character set, taking the meaning out of a heading, drawing the six lines
 * of a cast and parsing a command line. Wrapping and headings are tables whose rows run as
 * separate tests; the others are plain tests with the expected result written out. The tests share
 * no state.
 */
#include "interp/cast_report.h"
#include "interp/read_options.h"
#include "interp/terminal_output.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::string wrapped;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WrapCase; a failure then shows the row's name.
void PrintTo(const WrapCase& row, std::ostream* out) {
    *out << row.name;
}

class WrapLines : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapLines, BreaksAtSpacesWithinTheWidth) {
    EXPECT_EQ(interp::WrapLines(GetParam().text, GetParam().width), GetParam().wrapped);
}

// A width of 0 leaves the text alone. With 7, "aaa bbb" fits exactly; with 8, the eighth column is
// the space after "bbb", which goes with the break. Row names become parts of test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TerminalOutput, WrapLines,
    testing::Values(WrapCase{"NoWidth", "aaa bbb ccc", 0, "aaa bbb ccc"},
                    WrapCase{"ShortLine", "aaa bbb", 7, "aaa bbb"},
                    WrapCase{"BreakAtTheLastSpace", "aaa bbb ccc", 7, "aaa bbb\nccc"},
                    WrapCase{"SpaceRightAtTheWidth", "aaa bbb ccc", 8, "aaa bbb\nccc"},
                    WrapCase{"SpacesAtTheBreakDropped", "aaa   bbb", 4, "aaa\nbbb"},
                    WrapCase{"WordLongerThanTheWidth", "a bbbbbbbb c", 4, "a\nbbbbbbbb\nc"},
                    WrapCase{"OnlyALongWord", "bbbbbbbb", 4, "bbbbbbbb"},
                    WrapCase{"EachLineOnItsOwn", "aaa bbb\n\nccc ddd\n", 4,
                             "aaa\nbbb\n\nccc\nddd\n"},
                    // One byte is one column: Windows-1251 letters count once.
                    WrapCase{"CyrillicCountsOneColumnEach", "\xE0\xE1\xE2 \xE3\xE4\xE5", 3,
                             "\xE0\xE1\xE2\n\xE3\xE4\xE5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalOutput, WritesInTheCharacterSetAsked) {
    // In Windows-1251, C4 and E0 are Cyrillic letters and 97 is a dash; in UTF-8 they are D0 94,
    // D0 B0 and E2 80 94. The CR LF must come out as a lone LF.
    const CString text = "\xC4\xE0 \x97 x\r\n";
    EXPECT_EQ(interp::TerminalText(text, "UTF-8", 0), "\xD0\x94\xD0\xB0 \xE2\x80\x94 x\n");
    // KOI8-R has the letters but no dash: iconv puts what it can in its place.
    const std::string koi8 = interp::TerminalText(text, "KOI8-R", 0);
    // E4 C1 are the same two letters in KOI8-R. Only the two ends are compared, since what
    // replaces the dash is up to iconv.
    EXPECT_EQ(koi8.substr(0, 3), "\xE4\xC1 ") << koi8;
    EXPECT_TRUE(koi8.ends_with(" x\n")) << koi8;
    // An encoding that cannot hold the letters gets what iconv can make of them.
    const std::string ascii = interp::TerminalText(text, "ANSI_X3.4-1968", 0);
    EXPECT_EQ(ascii.substr(ascii.size() - 2), "x\n");
    EXPECT_EQ(ascii.find_first_of("\x80\xFF"), std::string::npos);
    // A character set iconv does not know gets UTF-8.
    EXPECT_EQ(interp::TerminalText(text, "NO-SUCH-SET", 0), "\xD0\x94\xD0\xB0 \xE2\x80\x94 x\n");
}

struct MeaningCase {
    const char* name;
    CString heading;
    CString meaning;
};

void PrintTo(const MeaningCase& row, std::ostream* out) {
    *out << row.name;
}

class MeaningOf : public testing::TestWithParam<MeaningCase> {};

TEST_P(MeaningOf, IsWhatFollowsTheName) {
    EXPECT_EQ(interp::MeaningOf(GetParam().heading).Str(), GetParam().meaning.Str());
}

// The number and the name each end in a dot and a space. A heading without them comes back whole,
// and a space at the end is dropped.
INSTANTIATE_TEST_SUITE_P(
    CastReport, MeaningOf,
    testing::Values(MeaningCase{"Library", "13. T'UNG JEN. Fellowship", "Fellowship"},
                    MeaningCase{"TwoWords", "1. X. Great power", "Great power"},
                    MeaningCase{"NameWithAnApostrophe", "9. HSIAO CH'U. Small", "Small"},
                    MeaningCase{"NoDots", "Heading", "Heading"},
                    MeaningCase{"TrailingSpace", "2. K. Receptive ", "Receptive"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CastReport, LinesDrawnTopFirstWithTheChangingOnesMarked) {
    EXPECT_EQ(interp::LinesDrawing({6, 7, 8, 9, 7, 8}).Str(), "  6  ----   ----  8\r\n"
                                                              "  5  -----------  7\r\n"
                                                              "  4  -----o-----  9\r\n"
                                                              "  3  ----   ----  8\r\n"
                                                              "  2  -----------  7\r\n"
                                                              "  1  ---- x ----  6\r\n");
}

TEST(ReadOptions, ReadsWhatWasAsked) {
    const auto parse = [](std::vector<const char*> arguments) {
        return interp::ParseReadArguments(arguments);
    };
    // Options may stand between the plain numbers and take a value after an equals sign or as the
    // next argument. The first number is nKingWen and the next a section.
    const interp::ReadOptions sections = parse({"5", "--format=html-h1", "0", "--width", "40"});
    EXPECT_EQ(sections.action, interp::ReadAction::sections);
    EXPECT_EQ(sections.nKingWen, 5);
    EXPECT_EQ(sections.sections, std::vector<int>{0});
    EXPECT_EQ(sections.nFormat, fmtHtmlH1);
    EXPECT_EQ(sections.width, 40);

    EXPECT_EQ(parse({"5"}).sections, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // After "--" a leading minus no longer starts an option, so -1 is a section number.
    EXPECT_EQ(parse({"--", "5", "-1"}).sections, std::vector<int>{-1});

    const interp::ReadOptions cast = parse({"--cast=987979", "--dialog", "--raw"});
    EXPECT_EQ(cast.action, interp::ReadAction::cast);
    EXPECT_EQ(cast.lines, (core::LineValues{9, 8, 7, 9, 7, 9}));
    EXPECT_TRUE(cast.bDialog && cast.bRaw);
    EXPECT_EQ(interp::LineValuesText(cast.lines), "987979");

    EXPECT_EQ(parse({"--toss", "--json"}).action, interp::ReadAction::toss);
    EXPECT_EQ(parse({"--list"}).action, interp::ReadAction::list);
    // Help wins over whatever else stands on the line, as GNU tools do.
    EXPECT_EQ(parse({"--cast", "987979", "-h", "--bogus"}).action, interp::ReadAction::help);
}

} // namespace
