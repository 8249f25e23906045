/*
 * Tests how a reading is joined from the sections of a hexagram's file, and what the check of the
 * whole library reports. The reading tests write files into a temporary folder, pass
 * AssembleReadingIn a hexagram number and six line values, and compare the text, the completeness
 * flag and in one case the pieces. The library tests start from 64 good files, damage or remove
 * one, and expect the exact list of problems. Both groups build on SevenSections(), so a change to
 * its layout shifts the line numbers in the expected messages.
 */
#include "interp/library_check.h"
#include "interp/reading.h"
#include "temp_folder.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

using LineValues = std::array<std::int32_t, interp::kReadingLines>;

// Sections 0 to 6, each a heading "Hk" and a text "Tk" that ends with an
// empty line, as the library's files do.
std::string SevenSections() {
    std::string file = "Tavel. Hexagram\r\n";
    for (int section = 0; section <= 6; ++section) {
        const std::string number = std::to_string(section);
        file += "#" + number + ". H" + number + "\r\n\r\nT" + number + "\r\n\r\n";
    }
    return file;
}

// What a section adds to a reading: the "#k. " of the marker line is gone, the heading and the
// text stay with their line ends.
std::string Piece(int section) {
    const std::string number = std::to_string(section);
    return "H" + number + "\r\n\r\nT" + number + "\r\n\r\n";
}

TEST(InterpretationFileName, HasTwoDigitsAndABackslash) {
    EXPECT_EQ(interp::InterpretationFileName(1).Str(), "TQ\\tq01.txt");
    EXPECT_EQ(interp::InterpretationFileName(5).Str(), "TQ\\tq05.txt");
    EXPECT_EQ(interp::InterpretationFileName(64).Str(), "TQ\\tq64.txt");
}

struct CastCase {
    const char* name;
    LineValues lines;
    std::vector<int> sections;
};

void PrintTo(const CastCase& row, std::ostream* out) {
    *out << row.name;
}

class AssembleReading : public testing::TestWithParam<CastCase> {};

TEST_P(AssembleReading, JoinsSectionZeroAndTheChangingLines) {
    TempFolder folder;
    folder.Write("TQ/tq05.txt", SevenSections());
    std::string expected;
    for (const int section : GetParam().sections)
        expected += Piece(section);
    // The hexagram number chooses the file and the line values choose the sections; the two need
    // not match, so one file serves all rows.
    const interp::Reading reading = interp::AssembleReadingIn(folder.Path(), 5, GetParam().lines);
    EXPECT_EQ(reading.strText.Str(), expected);
    EXPECT_TRUE(reading.bComplete);
}

// In the last row 3, 10, 12, 5 and 0 add nothing and the 6 at the end adds section 6, so neither
// parity nor divisibility by 3 is enough to pick a line.
INSTANTIATE_TEST_SUITE_P(
    Reading, AssembleReading,
    testing::Values(CastCase{"NoChangingLine", {7, 8, 7, 8, 8, 7}, {0}},
                    CastCase{"AllChanging", {6, 9, 9, 6, 6, 9}, {0, 1, 2, 3, 4, 5, 6}},
                    CastCase{"SixAndNineInLineOrder", {9, 7, 6, 8, 8, 9}, {0, 1, 3, 6}},
                    CastCase{"ValuesOutsideSixToNineAddNothing", {0, 3, 10, 12, 5, 6}, {0, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reading, MissingFileGivesTheErrorTextForEverySection) {
    TempFolder folder;
    folder.Write("TQ/tq01.txt", SevenSections());
    const interp::Reading reading =
        interp::AssembleReadingIn(folder.Path(), 5, LineValues{7, 9, 7, 7, 6, 7});
    const std::string error = "Can't open file TQ\\tq05.txt, error = 2!!!\r\n";
    EXPECT_EQ(reading.strText.Str(), error + error + error);
    EXPECT_FALSE(reading.bComplete);
}

TEST(Reading, MissingSectionMakesTheReadingIncomplete) {
    TempFolder folder;
    folder.Write("TQ/tq05.txt", "p\r\n#0. H0\r\n\r\nT0\r\n\r\n");
    const interp::Reading reading =
        interp::AssembleReadingIn(folder.Path(), 5, LineValues{7, 7, 9, 7, 7, 7});
    // The section that was found stays, and the message takes the place of the missing one.
    EXPECT_EQ(reading.strText.Str(), Piece(0) + "Section 3 not found in file TQ\\tq05.txt!!!\r\n");
    EXPECT_FALSE(reading.bComplete);
}

// A section with no end in sight is cut off at the limit: the reading says
// so in its place, as the dialog shows it, and goes on with the next piece.
TEST(Reading, EndlessSectionIsRefusedInItsPlace) {
    TempFolder folder;
    const std::string path =
        folder.Write("TQ/tq05.txt", "p\r\n#0. H0\r\n\r\nT0\r\n\r\n#3. H3\r\n\r\n");
    // Extends the file to 4 GiB of zero bytes without writing them, so no further marker ends
    // section 3. The off_t keeps the shift from overflowing an int.
    ASSERT_EQ(truncate(path.c_str(), off_t{4} << 30), 0);
    const interp::Reading reading =
        interp::AssembleReadingIn(folder.Path(), 5, LineValues{7, 7, 9, 7, 7, 7});
    EXPECT_EQ(reading.strText.Str(),
              Piece(0) + "File TQ\\tq05.txt holds a section or marker line longer than 1048576 "
                         "characters!!!\r\n");
    EXPECT_FALSE(reading.bComplete);
    ASSERT_EQ(reading.aPieces.size(), 2u);
    EXPECT_EQ(reading.aPieces[1].status, interp::SectionStatus::tooLong);
}

// A library of 64 sound files, of which the test spoils one.
class LibraryCheck : public testing::Test {
protected:
    TempFolder folder;

    void SetUp() override {
        for (int number = 1; number <= 64; ++number) {
            char name[16];
            std::snprintf(name, sizeof name, "TQ/tq%02d.txt", number);
            folder.Write(name, SevenSections());
        }
    }
    std::string Tq05() const { return folder.Path() + "TQ/tq05.txt: "; }
};

TEST_F(LibraryCheck, FindsNothingInASoundLibrary) {
    EXPECT_THAT(interp::CheckLibrary(folder.Path()), testing::IsEmpty());
}

TEST_F(LibraryCheck, NamesEachProblemWithFileAndSection) {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> problems;
    };
    const std::string good = SevenSections();
    // Changes the first occurrence of `from`, which has to be in the file: otherwise find() gives
    // npos and replace() throws.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    const std::vector<Row> rows = {
        {"missing section", replaced("#4. H4", "#7. H4"), {"section 4: missing"}},
        {"duplicate section",
         good + "#2. again\r\n",
         {"section 2: present 2 times, on lines 10, 30"}},
        {"unnumbered marker",
         replaced("T3", "T3\r\n#X. H"),
         {"line 17: marker line without a section number"}},
        {"unassigned byte",
         replaced("T5", "T\x98"),
         {"section 5: line 24: byte 0x98 is not a Windows-1251 character"}},
        {"control character",
         replaced("Hexagram", "Hexa\x01gram"),
         {"preamble: line 1: byte 0x01 is not text"}},
        {"sections hidden by 0x1A",
         replaced("#5.", "\x1A#5."),
         {"section 5: missing", "section 6: missing"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Overwrites the damage of the row before, so one file is bad at a time.
        folder.Write("TQ/tq05.txt", row.bytes);
        std::vector<std::string> expected;
        for (const std::string& problem : row.problems)
            expected.push_back(Tq05() + problem);
        // Compares the whole list, so an extra problem or a different order fails as well.
        EXPECT_EQ(interp::CheckLibrary(folder.Path()), expected);
    }
}

TEST_F(LibraryCheck, ReportsAFileThatWillNotOpen) {
    std::filesystem::remove(folder.Path() + "TQ/tq05.txt");
    EXPECT_THAT(interp::CheckLibrary(folder.Path()),
                testing::ElementsAre(Tq05() + "cannot be opened, error = 2"));
}

TEST(ShippedLibrary, PassesTheCheck) {
    EXPECT_THAT(interp::CheckLibrary(TAVEL_SOURCE_DIR "/data/"), testing::IsEmpty());
}

} // namespace
