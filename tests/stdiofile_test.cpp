/*
 * Checks CStdioFile and the scanning functions that read through it by comparing what they return
 * with text spelled out in tables or worked out by a plain loop. Several inputs go in twice, once
 * from a scratch file and once from memory, and both have to give the same text. The ReadAll
 * helpers drain a stream from where it stands, so a call after a scan shows what that scan left
 * unread. The locking tests set several streams, or a forked child, against one file to see who is
 * refused and who waits.
 */
#include "kit/base/stdiofile.h"
#include "kit/base/textscan.h"
#include "temp_folder.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// 1048576 characters, far above the eight bytes of the file scanned with it, so the limit never
// decides the result there.
constexpr std::size_t kNoLimit = 1 << 20;

// Starts at the stream's present position, not at the beginning, and leaves the stream open. A
// Read that returns 0 ends the loop, and append is given the count, so NUL bytes in the data are
// kept.
std::string ReadAll(CStdioFile& file) {
    std::string text;
    char buffer[7]; // small, so that reads straddle what the stream holds
    while (const UINT got = file.Read(buffer, sizeof buffer))
        text.append(buffer, got);
    return text;
}

// A failed open returns a marker instead of an empty string, so it cannot pass for a file that was
// read and found empty.
std::string ReadAll(const std::string& path, UINT flags = CStdioFile::typeText) {
    CStdioFile file;
    if (!file.Open(path.c_str(), CStdioFile::modeRead | flags))
        return "<not opened>";
    return ReadAll(file);
}

std::string ReadMemory(std::string_view bytes, UINT flags = CStdioFile::typeText) {
    CStdioFile file;
    if (!file.OpenMemory(bytes, CStdioFile::modeRead | flags))
        return "<not opened>";
    return ReadAll(file);
}

// The bytes as stored and the text they should read as. Both are std::string because a row may
// hold a NUL, at which a C string would end.
struct TextModeCase {
    const char* name;
    std::string bytes;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const TextModeCase& row, std::ostream* out) {
    *out << row.name;
}

class TextMode : public testing::TestWithParam<TextModeCase> {};

TEST_P(TextMode, ReadsAsTheWindowsRuntimeDoes) {
    TempFolder folder;
    EXPECT_EQ(ReadAll(folder.Write("f.txt", GetParam().bytes)), GetParam().text);
    EXPECT_EQ(ReadMemory(GetParam().bytes), GetParam().text) << "from memory";
}

// In CrBeforeCrLf the first CR is followed by another CR and stays, while the second is followed
// by LF and goes: a CR CR LF b reads as a CR LF b. The literal of CtrlZFirst is split because a
// hex escape takes in every hex digit after it, and abc are hex digits. The names become parts of
// test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    StdioFile, TextMode,
    testing::Values(TextModeCase{"Empty", "", ""}, TextModeCase{"CrLfIsLf", "a\r\nb\r\n", "a\nb\n"},
                    TextModeCase{"LfStays", "a\nb\n", "a\nb\n"},
                    TextModeCase{"LoneCrStays", "a\rb", "a\rb"},
                    TextModeCase{"CrAtTheEnd", "a\r", "a\r"},
                    TextModeCase{"CrBeforeCrLf", "a\r\r\nb", "a\r\nb"},
                    TextModeCase{"LfCr", "a\n\rb", "a\n\rb"},
                    TextModeCase{"CtrlZEndsTheFile", "a\x1A#1 b\r\n", "a"},
                    TextModeCase{"CrBeforeCtrlZ", "a\r\x1A\n", "a\r"},
                    TextModeCase{"CtrlZFirst",
                                 "\x1A"
                                 "abc",
                                 ""},
                    TextModeCase{"NulBytesStay", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StdioFile, BinaryModeKeepsEveryByte) {
    TempFolder folder;
    // Split for the same reason as in the table above: d is a hex digit and would be drawn into
    // the escape.
    const std::string bytes = "a\r\nb\rc\x1A"
                              "d";
    EXPECT_EQ(ReadAll(folder.Write("f.bin", bytes), CStdioFile::typeBinary), bytes);
    EXPECT_EQ(ReadMemory(bytes, CStdioFile::typeBinary), bytes);
}

// The stream reads in blocks; a CR LF pair or a 0x1A may fall on any block
// boundary. Checked against a byte-at-a-time reading of the same bytes.
TEST(StdioFile, LargeFileReadsAsTextModeAcrossBlocks) {
    // The seed is fixed and mt19937 gives the same sequence everywhere, so a failure can be
    // repeated. The remainder is used below because the standard's distributions may differ
    // between libraries.
    std::mt19937 random(20240521);
    std::string bytes;
    for (int i = 0; i < 300000; ++i) {
        // Rolls 2 to 15 give the letters c to p. CR and LF each come up once in 16, so about one
        // pair in 256 is CR LF, over a thousand in 300000 bytes.
        const unsigned roll = random() % 16;
        bytes += roll == 0 ? '\r' : roll == 1 ? '\n' : static_cast<char>('a' + roll);
    }
    for (const bool withCtrlZ : {false, true}) {
        SCOPED_TRACE(withCtrlZ ? "with 0x1A" : "without 0x1A");
        std::string file = bytes;
        // Overwrites a byte instead of inserting one, so the bytes before it are the same in both
        // passes and everything from offset 250001 on has to vanish.
        if (withCtrlZ)
            file[250001] = 0x1A;
        std::string expected;
        // The reference reading drops a CR only when the very next byte is LF. The bound on i + 1
        // keeps a CR that is the last byte of the file.
        for (std::size_t i = 0; i < file.size() && file[i] != 0x1A; ++i) {
            if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n'))
                expected += file[i];
        }
        TempFolder folder;
        EXPECT_EQ(ReadAll(folder.Write("big.txt", file)), expected);
        EXPECT_EQ(ReadMemory(file), expected) << "from memory";
    }
}

TEST(StdioFile, CrLfSplitBetweenBlocks) {
    // The stream reads 64 KiB at a time: the CR ends the first block.
    TempFolder folder;
    // With 65535 bytes in front, the CR lies at offset 65535 and the byte after it at 65536.
    // Whether the CR is kept can then be decided only by looking into the next block, which holds
    // an LF, another letter or nothing.
    const std::string before(64 * 1024 - 1, 'x');
    EXPECT_EQ(ReadAll(folder.Write("pair.txt", before + "\r\ny")), before + "\ny");
    EXPECT_EQ(ReadAll(folder.Write("lone.txt", before + "\ry")), before + "\ry");
    EXPECT_EQ(ReadAll(folder.Write("last.txt", before + "\r")), before + "\r");
}

TEST(StdioFile, NeverCreatesTheFile) {
    TempFolder folder;
    // Joined without a slash, so Path() has to end in one.
    const std::string path = folder.Path() + "absent.txt";
    CStdioFile file;
    CFileException error;
    EXPECT_FALSE(
        file.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::shareExclusive, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // A failed Open does not show by itself that nothing was left behind, so the file system is
    // asked as well.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(StdioFile, RefusesFlagsItDoesNotOffer) {
    TempFolder folder;
    const std::string path = folder.Write("f.txt", "x");
    CStdioFile file;
    CFileException error;
    // The file exists and can be read, so the refusal can only come from the flags.
    EXPECT_FALSE(file.Open(path.c_str(), 0x0001 /* write */, &error));
    EXPECT_EQ(error.m_cause, CFileException::genericException);
}

TEST(StdioFile, ExclusiveOpenHoldsTheFileUntilClose) {
    TempFolder folder;
    const std::string path = folder.Write("f.txt", "x");
    const UINT exclusive = CStdioFile::modeRead | CStdioFile::shareExclusive;
    CStdioFile first;
    ASSERT_TRUE(first.Open(path.c_str(), exclusive));
    {
        CStdioFile second;
        CFileException error;
        // A flock lock belongs to one opening of the file and not to the process, so two streams
        // within this process can conflict as two programs would.
        EXPECT_FALSE(second.Open(path.c_str(), exclusive, &error));
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    }
    first.Close();
    CStdioFile third;
    EXPECT_TRUE(third.Open(path.c_str(), exclusive));
}

// Another process takes the file's lock, tells the parent, keeps it for
// `hold` and lets go; the parent opens while it is held.
struct LockingChild {
    // Stays -1 unless the child has reported that it holds the lock; the tests assert that it is
    // positive before they go on.
    pid_t pid = -1;

    // Returns only after the child has reported, so the caller's own open surely begins after the
    // lock was taken.
    LockingChild(const std::string& path, std::chrono::milliseconds hold) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            const int descriptor = open(path.c_str(), O_RDONLY);
            const char locked = flock(descriptor, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t written = write(ready[1], &locked, 1);
            // The lock lasts as long as the descriptor is open. Nothing closes it here; the end of
            // the process does.
            std::this_thread::sleep_for(hold);
            // _exit leaves out the exit handlers and buffered output that the child inherited from
            // the test runner.
            _exit(0);
        }
        // Without this the read below would wait for ever if the child died before writing, since
        // the parent itself would keep the pipe open.
        close(ready[1]);
        char locked = 0;
        if (read(ready[0], &locked, 1) != 1 || locked != 'y')
            pid = -1;
        close(ready[0]);
    }
    ~LockingChild() {
        // kill with -1 would signal every process the user may signal, hence the check. Waiting
        // for the child means the lock is gone when the destructor returns, so the next holder of
        // the same path starts with a free file.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A reader that looked at the file a moment earlier is waited for; one that
// keeps it past the wait still gives a sharing violation.
TEST(StdioFile, ExclusiveOpenWaitsForABriefHolder) {
    TempFolder folder;
    const std::string path = folder.Write("f.txt", "x");
    const UINT exclusive = CStdioFile::modeRead | CStdioFile::shareExclusive;
    {
        const LockingChild brief(path, CStdioFile::kSharingWait / 10);
        ASSERT_GT(brief.pid, 0) << "the child could not lock the file";
        CStdioFile file;
        CFileException error;
        EXPECT_TRUE(file.Open(path.c_str(), exclusive, &error)) << "cause " << error.m_cause;
        EXPECT_EQ(ReadAll(file), "x");
    }
    {
        // Holds on for three times the wait, so Open has to give up first. The destructor then
        // kills the child instead of sitting out the rest.
        const LockingChild lasting(path, CStdioFile::kSharingWait * 3);
        ASSERT_GT(lasting.pid, 0) << "the child could not lock the file";
        CStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(path.c_str(), exclusive, &error));
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        // The system's error is kept beside the portable cause; EWOULDBLOCK is what a non-blocking
        // flock gives while another holds the lock.
        EXPECT_EQ(error.m_lOsError, EWOULDBLOCK);
    }
}

TEST(StdioFile, MemoryRefusesFlagsItDoesNotOffer) {
    CStdioFile file;
    EXPECT_FALSE(file.OpenMemory("x", 0x0001 /* write */));
    EXPECT_FALSE(file.IsOpen());
}

TEST(StdioFile, SharedOpenTakesNoLock) {
    TempFolder folder;
    const std::string path = folder.Write("f.txt", "x");
    CStdioFile first;
    CStdioFile second;
    ASSERT_TRUE(first.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::shareDenyNone));
    EXPECT_TRUE(second.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::shareDenyNone));
}

TEST(TextScan, ScanUntilReportsAsTheScansetConversion) {
    TempFolder folder;
    CStdioFile file;
    ASSERT_TRUE(file.Open(folder.Write("f.txt", "ab#c\r\nd#").c_str(), CStdioFile::modeRead));
    CString text;
    EXPECT_EQ(kit::ScanUntil(file, '#', &text, kNoLimit), kit::ScanResult::stored);
    EXPECT_EQ(text.Str(), "ab");
    // The first scan stopped in front of the # without taking it, so a second scan for # finds
    // nothing to match and the text stays as it was.
    EXPECT_EQ(kit::ScanUntil(file, '#', &text, kNoLimit), kit::ScanResult::noMatch);
    // Stored characters are appended: the text held "ab" and gains "#c". The CR before the LF does
    // not show, as the stream reads in text mode.
    EXPECT_EQ(kit::ScanUntil(file, '\n', &text, kNoLimit), kit::ScanResult::stored);
    EXPECT_EQ(text.Str(), "ab#c");
    // With no target, the line break and the d are passed over, which leaves only the last # for
    // the next scan.
    EXPECT_EQ(kit::ScanUntil(file, '#', nullptr, kNoLimit), kit::ScanResult::stored);
    EXPECT_EQ(kit::ScanUntil(file, '\n', &text, kNoLimit), kit::ScanResult::stored);
    EXPECT_EQ(text.Str(), "ab#c#");
    EXPECT_EQ(kit::ScanUntil(file, '#', &text, kNoLimit), kit::ScanResult::endOfFile);
}

struct LimitCase {
    const char* name;
    std::string bytes;
    std::size_t limit;
    kit::ScanResult result;
    std::string stored;
    std::string rest; // what the stream still holds afterwards
};

void PrintTo(const LimitCase& row, std::ostream* out) {
    *out << row.name;
}

class ScanLimit : public testing::TestWithParam<LimitCase> {};

// The limit bounds what is stored, across the stream's blocks, and a match
// that would pass it stops there without reading on.
TEST_P(ScanLimit, StoresNoMoreThanTheLimit) {
    // Result, stored text and remainder are checked together: a scan that took one character too
    // many would show in the remainder even if it stored the right text.
    const LimitCase& row = GetParam();
    CStdioFile file;
    ASSERT_TRUE(file.OpenMemory(row.bytes, CStdioFile::modeRead));
    CString text;
    EXPECT_EQ(kit::ScanUntil(file, '#', &text, row.limit), row.result);
    EXPECT_EQ(text.Str(), row.stored);
    EXPECT_EQ(ReadAll(file), row.rest);
}

// 65546 characters. With a limit of 65541 the scan passes the first block of 65536 and leaves five
// of them unread, which gives the "bbbbb#" of the AcrossBlocks row.
const std::string kBlockAndMore(64 * 1024 + 10, 'b');

// Reaching the limit is not an error by itself: with limit 4, "abcd" followed by # or by the end
// is stored. Only a fifth character that is not the stop makes it tooLong, and that character
// stays in the stream.
INSTANTIATE_TEST_SUITE_P(
    TextScan, ScanLimit,
    testing::Values(
        LimitCase{"BelowTheLimit", "abc#d", 4, kit::ScanResult::stored, "abc", "#d"},
        LimitCase{"ExactlyTheLimit", "abcd#e", 4, kit::ScanResult::stored, "abcd", "#e"},
        LimitCase{"ExactlyTheLimitAtTheEnd", "abcd", 4, kit::ScanResult::stored, "abcd", ""},
        LimitCase{"OnePast", "abcde#f", 4, kit::ScanResult::tooLong, "abcd", "e#f"},
        LimitCase{"NoStopAtAll", "abcdefgh", 4, kit::ScanResult::tooLong, "abcd", "efgh"},
        LimitCase{"AcrossBlocks", kBlockAndMore + "#", 64 * 1024 + 5, kit::ScanResult::tooLong,
                  kBlockAndMore.substr(0, 64 * 1024 + 5), "bbbbb#"},
        LimitCase{"ZeroLimitStillSeesTheStop", "#x", 0, kit::ScanResult::noMatch, "", "#x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dropped characters take no memory but would take the time: they count too.
TEST(TextScan, DroppedCharactersCountToo) {
    CStdioFile file;
    ASSERT_TRUE(file.OpenMemory("abcdefgh#i", CStdioFile::modeRead));
    EXPECT_EQ(kit::ScanUntil(file, '#', nullptr, 4), kit::ScanResult::tooLong);
    EXPECT_EQ(ReadAll(file), "efgh#i");
    // The same stream is opened again with no Close between, so the new text has to replace what
    // was left of the old.
    ASSERT_TRUE(file.OpenMemory("abcd#i", CStdioFile::modeRead));
    EXPECT_EQ(kit::ScanUntil(file, '#', nullptr, 4), kit::ScanResult::stored);
    EXPECT_EQ(ReadAll(file), "#i");
}

struct DecimalCase {
    const char* name;
    std::string text;
    bool stored;
    int value;
};

void PrintTo(const DecimalCase& row, std::ostream* out) {
    *out << row.name;
}

class ScanDecimal : public testing::TestWithParam<DecimalCase> {};

TEST_P(ScanDecimal, ReadsAsPercentD) {
    // A value that no row expects, so that a failed scan can be seen to leave the variable
    // untouched.
    int value = -12345;
    EXPECT_EQ(kit::ScanDecimal(GetParam().text, value), GetParam().stored);
    EXPECT_EQ(value, GetParam().stored ? GetParam().value : -12345);
}

// 4294967297 is 2 to the 32nd plus 1; kept in 32 bits it would become 1, so it has to be refused
// as too large. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an
// int before the minus is applied.
INSTANTIATE_TEST_SUITE_P(
    TextScan, ScanDecimal,
    testing::Values(DecimalCase{"Digit", "1. Line", true, 1},
                    DecimalCase{"LeadingZero", "01 Text", true, 1},
                    DecimalCase{"SpaceFirst", " 1 Text", true, 1},
                    DecimalCase{"AnyWhiteSpaceFirst", "\t\r\v\f 7", true, 7},
                    DecimalCase{"Negative", "-3x", true, -3}, DecimalCase{"Plus", "+5", true, 5},
                    DecimalCase{"Largest", "2147483647", true, 2147483647},
                    DecimalCase{"Smallest", "-2147483648", true, -2147483647 - 1},
                    DecimalCase{"Letter", "X Text", false, 0}, DecimalCase{"Empty", "", false, 0},
                    DecimalCase{"SignAlone", "- 5", false, 0},
                    DecimalCase{"TooLarge", "2147483648", false, 0},
                    DecimalCase{"WouldWrapToOne", "4294967297", false, 0},
                    DecimalCase{"TooSmall", "-2147483649", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
