/*
 * Checks the interpretation texts on disk against the program's own table of hexagrams. One test
 * runs the library's checker and turns each problem it returns into a failure; the others run once
 * for each table entry, on a reading with all six lines changing and on the headings of the
 * separate sections. The texts arrive in Windows-1251 and are turned into UTF-8 before they are
 * compared with headings built here from the table.
 */
#include "core/tables.h"
#include "interp/library_check.h"
#include "interp/read_section.h"
#include "interp/reading.h"
#include "kit/base/codepage.h"
#include "kit/base/module_path.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

// The interpretation library that the build puts beside the programs.
namespace {

const std::string& Folder() {
    static const std::string folder = kit::ProgramFolder();
    return folder;
}

std::string Utf8(const CString& text) {
    return kit::Utf8FromCp1251(text.View());
}

// The heading of a reading read with fmtPlain: everything before the first
// paragraph break.
std::string HeadingOf(const CString& reading) {
    const std::string text = Utf8(reading);
    // Without a paragraph break find returns npos, and the whole text counts as the heading.
    return text.substr(0, text.find("\r\n"));
}

std::string Upper(const std::string& utf8) {
    // The change of case is made in Windows-1251, where each Cyrillic letter is one byte, and not
    // on UTF-8.
    CString text(kit::Cp1251FromUtf8(utf8));
    return Utf8(text.MakeUpper());
}

std::string LineHeading(int line, bool yang) {
    static const char* const places[] = {"в начале", "вторая", "третья", "четвертая", "пятая"};
    const std::string name = yang ? "Девятка" : "Шестерка";
    // The top line puts its place before the number, so it is handled apart and the table needs
    // only five entries. Lines run from 1 to 6.
    if (line == 6)
        return yang ? "Наверху девятка" : "Наверху шестерка";
    return name + " " + places[line - 1];
}

TEST(Library, PassesTheCheck) {
    const auto problems = interp::CheckLibrary(Folder());
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}

class EveryHexagram : public testing::TestWithParam<int> {};

TEST_P(EveryHexagram, AllSixLinesChangingReadsWhole) {
    const HexagramInfo& hexagram = g_hexagrams[GetParam()];
    // Nines and sixes are the changing values. They alternate whatever the hexagram's own lines
    // are, while the headings expected below follow aLine.
    const std::int32_t allChanging[6] = {9, 6, 9, 6, 9, 6};
    const interp::Reading reading =
        interp::AssembleReadingIn(Folder(), hexagram.nKingWen, allChanging);
    EXPECT_TRUE(reading.bComplete) << Utf8(reading.strText);
    const std::string text = Utf8(reading.strText);
    EXPECT_EQ(text.find("Can't open"), std::string::npos);
    EXPECT_EQ(text.find("not found"), std::string::npos);
    // Every section ends with an empty line, so no heading runs on after the
    // text before it.
    for (int line = 1; line <= 6; ++line) {
        const bool yang = hexagram.aLine[line - 1] == kYang;
        const std::string heading = Upper(LineHeading(line, yang));
        EXPECT_NE(text.find("\r\n\r\n" + heading + "\r\n\r\n"), std::string::npos) << heading;
    }
}

TEST_P(EveryHexagram, HeadingsNameTheHexagramAndItsLines) {
    const HexagramInfo& hexagram = g_hexagrams[GetParam()];
    const CString file = interp::InterpretationFileName(hexagram.nKingWen);

    const std::string whole = HeadingOf(interp::ReadSectionIn(Folder(), 0, file, fmtPlain).strText);
    const std::string expected =
        std::to_string(hexagram.nKingWen) + ". " + kit::Utf8FromCp1251(hexagram.pszName) + ". ";
    EXPECT_EQ(whole.substr(0, expected.size()), expected) << whole;
    // The prefix of number and name alone is not enough; something must come after it.
    EXPECT_GT(whole.size(), expected.size()) << "the heading gives the hexagram's meaning";

    for (int line = 1; line <= 6; ++line) {
        const bool yang = hexagram.aLine[line - 1] == kYang;
        EXPECT_EQ(HeadingOf(interp::ReadSectionIn(Folder(), line, file, fmtPlain).strText),
                  LineHeading(line, yang))
            << "line " << line;
    }
}

// The parameter is a position in the table, 0 to 63, and not the King Wen number, which appears
// only in the test's name.
INSTANTIATE_TEST_SUITE_P(Library, EveryHexagram, testing::Range(0, 64),
                         [](const testing::TestParamInfo<int>& info) {
                             return "KingWen" + std::to_string(g_hexagrams[info.param].nKingWen);
                         });

} // namespace
