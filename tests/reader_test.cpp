/*
 * Checks ReadSectionIn against real files: each test writes a file into a temporary folder, asks
 * for one numbered section and compares the display text, the status or both. Tables cover the
 * formats and marker lines, the length limit, missing sections and files that cannot be opened.
 * Causes that depend on the state of a process, a used-up descriptor table or a lock held
 * elsewhere, are set up with forked children, so that the test process keeps its own limits and
 * locks. The last test checks the names of the formats.
 */
#include "interp/read_section.h"
#include "temp_folder.h"

#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Spelt with a backslash, while the tests write the file as "TQ/tq01.txt": the reader has to turn
// one into the other, yet its error texts keep this spelling.
const CString kFile = "TQ\\tq01.txt";

// Puts a CR before every LF without looking at what precedes it, so text that already has CR LF
// would get CR CR LF. Callers have to keep such text out.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char character : text) {
        if (character == '\n')
            out += '\r';
        out += character;
    }
    return out;
}

struct SectionCase {
    const char* name;
    std::string bytes;
    int section;
    // An int and not a SectionFormat, so that rows can also hold 11 and -1, which name no format
    // and must read as plain.
    int kind;
    std::string expected;
};

void PrintTo(const SectionCase& row, std::ostream* out) {
    *out << row.name;
}

class ReadSectionCases : public testing::TestWithParam<SectionCase> {};

// Every row is read from the file as written and, when it holds no CR of its
// own, once more with CR LF line ends: text mode makes the two alike.
TEST_P(ReadSectionCases, GivesTheDisplayText) {
    const SectionCase& row = GetParam();
    // One CR anywhere keeps the row to a single pass, because there the CR is part of what is
    // tested.
    const bool hasCarriageReturn = row.bytes.find('\r') != std::string::npos;
    for (const bool crLf : {false, true}) {
        if (crLf && hasCarriageReturn)
            continue;
        SCOPED_TRACE(crLf ? "CR LF line ends" : "as written");
        // Made inside the loop, so the second pass cannot read what the first one wrote.
        TempFolder folder;
        folder.Write("TQ/tq01.txt", crLf ? WithCrLf(row.bytes) : row.bytes);
        const interp::SectionReading reading = interp::ReadSectionIn(
            folder.Path(), row.section, kFile, static_cast<SectionFormat>(row.kind));
        EXPECT_EQ(reading.strText.Str(), row.expected);
        EXPECT_EQ(reading.status, interp::SectionStatus::found);
    }
}

// Section 0 shows the main rules: the single LF in "One\ntwo." becomes a space, and a pair of LF
// becomes CR LF CR LF, also the pair just before the next marker. In section 1 the two spaces of
// "Four  five" shrink to one and the last LF is dropped.
const std::string kExample = "Intro\n#0. First\n\nOne\ntwo.\n\nThree\n\n#1. Second\nFour  five\n";
const std::string kExampleBody = "\r\n\r\nOne two.\r\n\r\nThree\r\n\r\n";
// In the HTML formats each paragraph break is followed by a <p>, so the break at the end of the
// section leaves one with nothing after it.
const std::string kHtmlBody = "\r\n\r\n<p>One two.\r\n\r\n<p>Three\r\n\r\n<p>";
// Runs of three and four LF. Three make one break and a left-over space, which plain text drops
// and HTML keeps after the <p>; four make two breaks.
const std::string kRuns = "p\n#5. X\n\n\nA\n\n\n\nB\n";

// Spaces are halved in pairs in a single pass: runs of 2, 3, 4 and 5 come out as 1, 2, 2 and 3.
// Only the heading is upper-cased, by Windows-1251 rules: E0 becomes C0, but B8 becomes A8, a
// different distance, so a fixed offset would not do. Of two sections with one number the first is
// read, sections may stand in any order, and the byte 1A ends the text.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReadSectionCases,
    testing::Values(
        SectionCase{"Plain", kExample, 0, fmtPlain, "First" + kExampleBody},
        SectionCase{"UpperHeading", kExample, 0, fmtUpperHeading, "FIRST" + kExampleBody},
        SectionCase{"LatexSection", kExample, 0, fmtLatexSection,
                    "\\section{First}" + kExampleBody},
        SectionCase{"LatexSubsection", kExample, 0, fmtLatexSubsection,
                    "\\subsection{First}" + kExampleBody},
        SectionCase{"LatexSubsubsection", kExample, 0, fmtLatexSubsubsection,
                    "\\subsubsection{First}" + kExampleBody},
        SectionCase{"LatexBold", kExample, 0, fmtLatexBold, "{\\bf First}" + kExampleBody},
        SectionCase{"HtmlH1", kExample, 0, fmtHtmlH1, "<h1>First</h1>" + kHtmlBody},
        SectionCase{"HtmlH2", kExample, 0, fmtHtmlH2, "<h2>First</h2>" + kHtmlBody},
        SectionCase{"HtmlH3", kExample, 0, fmtHtmlH3, "<h3>First</h3>" + kHtmlBody},
        SectionCase{"HtmlBold", kExample, 0, fmtHtmlBold, "<b>First</b>" + kHtmlBody},
        SectionCase{"KindAboveTheTableIsPlain", kExample, 0, 11, "First" + kExampleBody},
        SectionCase{"NegativeKindIsPlain", kExample, 0, -1, "First" + kExampleBody},
        SectionCase{"HeadingSharesALineWithText", kExample, 1, fmtUpperHeading, "SECOND Four five"},
        SectionCase{"RunsOfLf", kRuns, 5, fmtUpperHeading, "X\r\n\r\nA\r\n\r\n\r\n\r\nB"},
        SectionCase{"RunsOfLfHtmlKeepsTheSpaceAfterP", kRuns, 5, fmtHtmlH1,
                    "<h1>X</h1>\r\n\r\n<p> A\r\n\r\n<p>\r\n\r\n<p>B"},
        SectionCase{"RunsOfSpaces", "p\n#0. H\na  b   c    d     e\n", 0, fmtPlain,
                    "H a b  c  d   e"},
        SectionCase{"CyrillicHeadingUpperCasedTextKept", "p\n#2. \xE0\xE1\xB8 z\n\xE0\xB8\n", 2,
                    fmtUpperHeading, "\xC0\xC1\xA8 Z \xE0\xB8"},
        SectionCase{"OutOfOrder", "p\n#1. One\n\nB\n#0. Zero\n\nA\n", 0, fmtUpperHeading,
                    "ZERO\r\n\r\nA"},
        SectionCase{"DuplicateReadsTheFirst", "p\n#3. First\nA\n#3. Second\nB\n", 3,
                    fmtUpperHeading, "FIRST A"},
        SectionCase{"LeadingZeroInNumber", "p\n#01 Text\nA\n", 1, fmtPlain, "Text A"},
        SectionCase{"SpaceBeforeNumber", "p\n# 1 Text\nA\n", 1, fmtPlain, "Text A"},
        SectionCase{"TwoDigitNumber", "p\n#12 Twelve\nT\n", 12, fmtUpperHeading, "TWELVE T"},
        SectionCase{"NegativeNumber", "p\n#-1 Minus\nT\n", -1, fmtPlain, "Minus T"},
        SectionCase{"UnnumberedMarkerIsPassedOver", "p\n#X Text\nA\n#0. Zero\nB\n", 0, fmtPlain,
                    "Zero B"},
        SectionCase{"ShortMarkerHasNoHeading", "p\n#1\nText\n", 1, fmtUpperHeading, "Text"},
        SectionCase{"FourCharacterMarker", "p\n#1. \nText\n", 1, fmtUpperHeading, "Text"},
        SectionCase{"ShortMarkerThenEmptyLine", "p\n#1\n\nText\n", 1, fmtPlain, "\r\n\r\nText"},
        SectionCase{"TabsInTheHeadingStay", "p\n#1. \tTab\t \nA\n", 1, fmtUpperHeading,
                    "\tTAB\t A"},
        SectionCase{"FurtherHashInMarkerLine", "p\n#1. A#B\ntext\n", 1, fmtPlain, "A#B text"},
        SectionCase{"LoneCrStays", "p\r\n#1. H\r\na\rb\r\n", 1, fmtPlain, "H a\rb"},
        SectionCase{"TextBeforeCtrlZ", "p\n#0. Z\nA\n\x1A#1. One\nB\n", 0, fmtPlain, "Z A"},
        SectionCase{"MarkerOnTheLastLine", "p\n#2. Last", 2, fmtUpperHeading, "LAST"},
        SectionCase{"LastSectionRunsToTheEnd", "p\n#0. Z\nA\n#1. One\nB\n\nC", 1, fmtUpperHeading,
                    "ONE B\r\n\r\nC"},
        SectionCase{"LiteralAtAtIsAParagraphBreak", "p\n#1. H\na@@b\n", 1, fmtPlain,
                    "H a\r\n\r\nb"},
        // A file that begins with '#' has an empty preamble.
        SectionCase{"NoPreamble", "#0. Zero\nA\n#1. One\nB\n", 1, fmtPlain, "One B"},
        SectionCase{"NoPreambleFirstSection", "#0. Zero\nA\n", 0, fmtPlain, "Zero A"}),
    [](const auto& info) { return std::string(info.param.name); });

// GoogleTest builds a new fixture, and with it a new folder, for each test. Read puts the bytes in
// the same file each time, so a second call within a test replaces the first file.
class Reader : public testing::Test {
protected:
    TempFolder folder;

    interp::SectionReading Read(const std::string& bytes, int section,
                                SectionFormat kind = fmtUpperHeading) {
        folder.Write("TQ/tq01.txt", bytes);
        return interp::ReadSectionIn(folder.Path(), section, kFile, kind);
    }
};

TEST_F(Reader, WithPathStartsWithTheFullPath) {
    // The path comes out with forward slashes although kFile has a backslash, followed by an empty
    // line and the plain text of the section.
    EXPECT_EQ(Read(kExample, 0, fmtWithPath).strText.Str(),
              folder.Path() + "TQ/tq01.txt\r\n\r\nFirst" + kExampleBody);
}

TEST_F(Reader, LongMarkerLineIsReadWhole) {
    const std::string heading(300, 'h');
    EXPECT_EQ(Read("p\n#4. " + heading + "\nA\n", 4, fmtPlain).strText.Str(), heading + " A");
}

TEST_F(Reader, LongStretchesAreReadWhole) {
    std::string paragraph;
    while (paragraph.size() < 25000)
        paragraph += "word ";
    // Drops the space after the last word, so that each paragraph ends in a letter and the
    // expected text does not depend on how a space before a line end is treated.
    paragraph.pop_back();
    // Three long stretches in one file: the preamble and section 0, which are passed over, and
    // section 1, which is returned.
    const std::string file = "p" + paragraph + "\n#0. Zero\n" + paragraph + "\n#1. One\n\n" +
                             paragraph + "\n\n" + paragraph + "\n";
    EXPECT_EQ(Read(file, 1, fmtPlain).strText.Str(),
              "One\r\n\r\n" + paragraph + "\r\n\r\n" + paragraph);
}

struct LongCase {
    const char* name;
    std::string head;   // the file's first bytes
    std::uint64_t size; // its size: the rest is a hole that reads as NUL bytes
    int section;
    interp::SectionStatus status;
    // For a found row only the length of this counts; its characters are filler.
    std::string text;
};

void PrintTo(const LongCase& row, std::ostream* out) {
    *out << row.name;
}

class LongStretch : public testing::TestWithParam<LongCase> {};

// A file whose section never ends is read no further than the limit: the
// reading says so, and the memory it takes stays near the limit however
// large the file (a 16 GiB file here, its bytes a hole that costs no disk).
TEST_P(LongStretch, IsReadUpToTheLimit) {
    const LongCase& row = GetParam();
    TempFolder folder;
    const std::string path = folder.Write("TQ/tq01.txt", row.head);
    // Growing a file with truncate adds a hole that reads as NUL bytes. The size needs a 64-bit
    // off_t.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(row.size)), 0);
    const interp::SectionReading reading =
        interp::ReadSectionIn(folder.Path(), row.section, kFile, fmtPlain);
    EXPECT_EQ(reading.status, row.status);
    // The bytes read are NUL and the row's filler is 'x', so lengths are compared; a failure then
    // prints two numbers and not two huge strings.
    if (row.status == interp::SectionStatus::found)
        EXPECT_EQ(reading.strText.GetLength(), static_cast<int>(row.text.size()));
    else
        EXPECT_EQ(reading.strText.Str(), row.text);
}

// The 64-bit operand matters: 16 shifted left by 30 is 17179869184, which does not fit in 32 bits.
constexpr std::uint64_t kSixteenGiB = std::uint64_t{16} << 30;
// kTooLong below is built from this, and objects of one source file are initialised in the order
// they are written, so this has to stay first.
const std::string kLimit = std::to_string(interp::kMaxSectionLength);

const std::string kTooLong =
    "File TQ\\tq01.txt holds a section or marker line longer than " + kLimit + " characters!!!\r\n";

// In the two rows at the limit the head ends in the LF that counts as the section's first
// character. Adding the limit less one NUL bytes makes a text of exactly the limit, which is
// found; one byte more is too long.
INSTANTIATE_TEST_SUITE_P(
    Reader, LongStretch,
    testing::Values(
        LongCase{"EndlessSectionText", "p\n#0. Zero\n", kSixteenGiB, 0,
                 interp::SectionStatus::tooLong, kTooLong},
        LongCase{"EndlessMarkerLine", "p\n#0. Zero", kSixteenGiB, 0, interp::SectionStatus::tooLong,
                 kTooLong},
        LongCase{"EndlessMarkerLineOfAnotherSection", "p\n#0. Zero\nA\n#1. One", kSixteenGiB, 2,
                 interp::SectionStatus::tooLong, kTooLong},
        // The scan for a section that is not there passes over the endless
        // one no further than the limit either.
        LongCase{"EndlessSectionPassedOver", "p\n#0. Zero\n", kSixteenGiB, 3,
                 interp::SectionStatus::tooLong, kTooLong},
        LongCase{"EndlessPreamble", "p", kSixteenGiB, 0, interp::SectionStatus::tooLong, kTooLong},
        // The text of a section holds its leading LF; NUL bytes are kept as
        // they are, so the display text is "Z", a space and the rest.
        LongCase{"TextOfExactlyTheLimit", "p\n#0. Z\n",
                 std::string("p\n#0. Z\n").size() + interp::kMaxSectionLength - 1, 0,
                 interp::SectionStatus::found, std::string(2 + interp::kMaxSectionLength - 1, 'x')},
        LongCase{"TextOneOverTheLimit", "p\n#0. Z\n",
                 std::string("p\n#0. Z\n").size() + interp::kMaxSectionLength, 0,
                 interp::SectionStatus::tooLong, kTooLong}),
    [](const auto& info) { return std::string(info.param.name); });

// A stretch passed over may be as long as the limit, and no longer.
TEST_F(Reader, StretchesPassedOverHaveTheLimitToo) {
    const std::string longest(interp::kMaxSectionLength, 'x');
    // The preamble is exactly the limit. Section 1 starts with the LF of its marker line, so
    // substr(1) takes one 'x' away to bring that stretch to the limit as well.
    EXPECT_EQ(Read(longest + "#1. One\n" + longest.substr(1) + "#0. Zero\nA\n", 0, fmtPlain)
                  .strText.Str(),
              "Zero A");
    // The extra 'x' makes the preamble one character longer than the limit, so the reading stops
    // before it reaches section 0.
    EXPECT_EQ(Read(longest + "x#0. Zero\nA\n", 0, fmtPlain).status, interp::SectionStatus::tooLong);
}

struct MissingCase {
    const char* name;
    std::string bytes;
    int section;
};

void PrintTo(const MissingCase& row, std::ostream* out) {
    *out << row.name;
}

class MissingSection : public testing::TestWithParam<MissingCase> {};

// Not the last section of the file passed off as the one asked for, but a
// line that says which is missing.
TEST_P(MissingSection, SaysSo) {
    TempFolder folder;
    folder.Write("TQ/tq01.txt", GetParam().bytes);
    const interp::SectionReading reading =
        interp::ReadSectionIn(folder.Path(), GetParam().section, kFile, fmtUpperHeading);
    EXPECT_EQ(reading.status, interp::SectionStatus::missing);
    EXPECT_EQ(reading.strText.Str(), "Section " + std::to_string(GetParam().section) +
                                         " not found in file TQ\\tq01.txt!!!\r\n");
}

// 4294967297 is 2 to the power 32 plus 1 and would turn into 1 if cut to 32 bits, so it must not
// match section 1. Likewise "#X" must not count as section 0 just because it has no digits.
INSTANTIATE_TEST_SUITE_P(
    Reader, MissingSection,
    testing::Values(MissingCase{"NotInTheFile", kExample, 4}, MissingCase{"EmptyFile", "", 0},
                    MissingCase{"NoMarker", "Intro\nonly text\n", 0},
                    MissingCase{"OnlyAfterCtrlZ", "p\n#0. Z\nA\n\x1A#1. One\nB\n", 1},
                    MissingCase{"OnlyAnUnnumberedMarker", "p\n#X Text\nA\n", 0},
                    MissingCase{"NumberWouldWrapRoundToIt", "p\n#4294967297 Big\nA\n", 1},
                    MissingCase{"FileOfHashesAlone", "####", 0},
                    MissingCase{"NoPreambleNoMatch", "#0. Zero\nA\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds the whole expected error line, with its CR LF, so that the tests differ only in the file
// name and the cause.
std::string OpenError(const CString& file, int cause) {
    return "Can't open file " + file.Str() + ", error = " + std::to_string(cause) + "!!!\r\n";
}

struct OpenCase {
    const char* name;
    CString file;
    int cause;
};

void PrintTo(const OpenCase& row, std::ostream* out) {
    *out << row.name;
}

class OpenFailure : public testing::TestWithParam<OpenCase> {};

// The error text names the file as the caller passed it, not the full path.
TEST_P(OpenFailure, GivesTheErrorTextWithItsCause) {
    TempFolder folder;
    // The rows depend on this file: it makes the folder TQ exist, and it is the plain file that
    // PathThroughAFile tries to use as a folder.
    folder.Write("TQ/tq01.txt", kExample);
    const interp::SectionReading reading =
        interp::ReadSectionIn(folder.Path(), 0, GetParam().file, fmtUpperHeading);
    EXPECT_EQ(reading.status, interp::SectionStatus::unreadable);
    EXPECT_EQ(reading.nCause, GetParam().cause);
    EXPECT_EQ(reading.strText.Str(), OpenError(GetParam().file, GetParam().cause));
}

// The cause is 2 only when the folder is there and the file is not. A fault in the path gives 3,
// as does a name of 300 characters, longer than the 255 bytes Linux allows for one name. Opening a
// folder gives 5, with or without the separator at its end.
INSTANTIATE_TEST_SUITE_P(
    Reader, OpenFailure,
    testing::Values(OpenCase{"FileNotFound", "TQ\\tq05.txt", 2},
                    OpenCase{"FolderNotFound", "NoSuch\\tq05.txt", 3},
                    OpenCase{"PathThroughAFile", "TQ\\tq01.txt\\tq05.txt", 3},
                    OpenCase{"NameTooLong", CString("TQ\\" + std::string(300, 'n')), 3},
                    OpenCase{"Folder", "TQ", 5}, OpenCase{"FolderWithSeparator", "TQ\\", 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reader, UnreadableFileGivesCauseFive) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file whatever its permissions";
    const std::string path = folder.Write("TQ/tq01.txt", kExample);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(interp::ReadSectionIn(folder.Path(), 0, kFile, fmtUpperHeading).strText.Str(),
              OpenError(kFile, 5));
}

// What a child process wrote to the pipe before it ended.
template <typename Body>
std::string FromChild(Body body) {
    int channel[2];
    // This text matches no expected result, so the calling test fails with a hint of the reason.
    if (pipe(channel) != 0)
        return "<no pipe>";
    // The body runs in a copy of the process, so a limit it lowers does not touch the test
    // program.
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string text = body();
        [[maybe_unused]] const ssize_t written = write(channel[1], text.data(), text.size());
        // Leaves without running destructors or exit handlers and without flushing stdio buffers
        // copied from the parent; returning instead would let the child carry on with the rest of
        // the suite.
        _exit(0);
    }
    // While the parent held a write end of its own, read would never report the end of the data
    // and the loop below would hang.
    close(channel[1]);
    std::string text;
    char buffer[256];
    // Reads until the child has closed its end, and only then waits for it: a child with more text
    // than the pipe holds would block if the parent waited first.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return text;
}

TEST_F(Reader, NoFreeDescriptorGivesCauseFour) {
    // Written before the limit is lowered, since writing needs a descriptor too.
    folder.Write("TQ/tq01.txt", kExample);
    const std::string text = FromChild([&] {
        // The lowest free descriptor becomes the limit, so the next open fails.
        const int lowest = dup(0);
        close(lowest);
        // The limit is one above the highest number a new descriptor may have. If 0 to 4 are
        // taken, dup gives 5, and a limit of 5 leaves no free number. Descriptors already open
        // still work, so the child can write its answer to the pipe.
        const rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
        setrlimit(RLIMIT_NOFILE, &limit);
        return interp::ReadSectionIn(folder.Path(), 0, kFile, fmtUpperHeading).strText.Str();
    });
    EXPECT_EQ(text, OpenError(kFile, 4));
}

TEST_F(Reader, FileLockedByAnotherProcessGivesCauseEleven) {
    const std::string path = folder.Write("TQ/tq01.txt", kExample);
    // One pipe tells the parent that the lock is held, the other tells the child to let go, so the
    // order of steps does not rest on sleeping.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        // Without this the child would itself keep the release pipe open, and its read below would
        // never end.
        close(release[1]);
        const int descriptor = open(path.c_str(), O_RDONLY);
        // The lock lasts as long as this open file, which the child never closes by hand: its exit
        // gives the lock up.
        const char locked = flock(descriptor, LOCK_EX) == 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = write(ready[1], &locked, 1);
        char ignored;
        // Nothing is ever sent here; the read returns when the parent closes its end.
        [[maybe_unused]] const ssize_t got = read(release[0], &ignored, 1);
        _exit(0);
    }
    // With this end closed, a child that dies before it reports makes the read below return 0, so
    // the test fails and does not hang.
    close(ready[1]);
    close(release[0]);
    char locked = 0;
    const bool told = read(ready[0], &locked, 1) == 1;
    const std::string whileLocked =
        interp::ReadSectionIn(folder.Path(), 0, kFile, fmtUpperHeading).strText.Str();
    // The child is released and waited for before any ASSERT, because a failing ASSERT leaves the
    // test at once and would leave the child waiting. After waitpid the lock is certainly gone,
    // which the last reading relies on.
    close(release[1]);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    ASSERT_TRUE(told && locked == 'y') << "the child could not lock the file";
    EXPECT_EQ(whileLocked, OpenError(kFile, 11));
    // Once the other process has let go, the file reads again.
    EXPECT_EQ(interp::ReadSectionIn(folder.Path(), 1, kFile, fmtUpperHeading).strText.Str(),
              "SECOND Four five");
}

TEST(SectionFormatNames, NameEveryKindBothWays) {
    // The order has to follow the values of SectionFormat from 0. The loop runs to kFormatCount,
    // so a new format needs its name added here, or names[kind] reads past the end.
    const char* const names[] = {
        "plain",      "upper",   "latex-section", "latex-subsection", "latex-subsubsection",
        "latex-bold", "html-h1", "html-h2",       "html-h3",          "html-bold",
        "with-path"};
    for (int kind = 0; kind < interp::kFormatCount; ++kind) {
        EXPECT_STREQ(interp::SectionFormatName(static_cast<SectionFormat>(kind)), names[kind]);
        EXPECT_EQ(interp::SectionFormatFromName(names[kind]), static_cast<SectionFormat>(kind));
    }
    // The names cover 0 to 10, so 11 is the first value without one. An unknown number gives a
    // null pointer and an unknown name an empty optional.
    EXPECT_EQ(interp::SectionFormatName(static_cast<SectionFormat>(11)), nullptr);
    EXPECT_EQ(interp::SectionFormatFromName("bold"), std::nullopt);
}

} // namespace
