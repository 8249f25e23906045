/*
 * Runs the built tavel-read as a child process and checks its exit status, standard output and
 * standard error. The fixture copies the program into a scratch folder and writes generated
 * library files beside it; Run then forks, redirects the child's streams, executes the copy and
 * collects the result. Expected texts come from helpers that mirror the generated files, so File,
 * Printed and PrintedZero have to change together. Status 0 means success, 1 wrong arguments, 2
 * library text that is missing or cannot be read, and 3 output that cannot be written.
 */
#include "interp/reading.h"
#include "temp_folder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A status of -1 means that no child was run. A child ended by a signal gives 128 plus the
// signal's number.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary, so CR LF and Windows-1251 bytes come back as written. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

using Environment = std::map<std::string, std::string>;

// Where the child's standard output goes.
enum class Into { file, devFull, closedPipe };

// tavel-read copied into a scratch program folder of its own, for it reads
// the TQ folder beside its executable (with links resolved, so a link to the
// built one would read the build's folder).
class TavelRead : public testing::Test {
protected:
    TempFolder folder;
    // Built from folder, so it has to be declared after it: members are initialised in the order
    // of their declarations.
    std::string program = folder.Path() + "tavel-read";

    void SetUp() override {
        // TAVEL_READ_PATH has to be defined by the build as the path of the finished program.
        std::filesystem::copy_file(TAVEL_READ_PATH, program);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // Replaces the calling process, so it may be called only in a forked child. If the program
    // cannot be started the child ends with 127, as in a shell.
    [[noreturn]] void Exec(const std::vector<std::string>& arguments,
                           const Environment& environment) const {
        // Added to the inherited environment, not put in its place; the last argument lets a value
        // here win over an inherited one.
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        // execv takes pointers to non-const characters but does not write through them. They point
        // into program and arguments, which outlive the call.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }

    Outcome Run(const std::vector<std::string>& arguments, Into into = Into::file,
                const Environment& environment = {{"LC_ALL", "C.UTF-8"}}) const {
        // The names are the same for every Run of a test and the files are emptied on opening. An
        // earlier Outcome is not affected, since it holds its own copy of the text.
        const std::string out = folder.Path() + "out";
        const std::string err = folder.Path() + "err";
        int channel[2] = {-1, -1};
        if (into == Into::closedPipe && pipe(channel) != 0)
            return {};
        const pid_t child = fork();
        if (child == 0) {
            // The test's own signal settings are not the child's: a shell
            // starts a program with SIGPIPE at its default.
            signal(SIGPIPE, SIG_DFL);
            // Redirected before standard output, so that whatever the program reports is caught in
            // the file.
            if (!freopen(err.c_str(), "wb", stderr))
                _exit(127);
            if (into == Into::closedPipe) {
                close(channel[0]);
                dup2(channel[1], STDOUT_FILENO);
            } else if (!freopen(into == Into::devFull ? "/dev/full" : out.c_str(), "wb", stdout)) {
                _exit(127);
            }
            Exec(arguments, environment);
        }
        if (into == Into::closedPipe) {
            // The read end is open in both processes after the fork, and both have to close it: a
            // pipe counts as having no reader only when the last copy is gone.
            close(channel[0]);
            close(channel[1]);
        }
        int status = 0;
        // The files are complete only once the child has ended, so this has to come before they
        // are read.
        waitpid(child, &status, 0);
        // Death by SIGPIPE, signal 13, would show as 141 and so cannot be taken for the program's
        // own status 3. Output is read back only when it went to the file.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                into == Into::file ? Slurp(out) : "", Slurp(err)};
    }

    // The library's layout: a preamble, section 0 headed by the number, the
    // name and a meaning, sections 1 to 6 headed "д k", each text "Tk".
    std::string File(int nKingWen) const {
        // Written as Windows-1251 bytes with CR LF, the form the library has on disk. For 5 the
        // marker line of section 0 begins "#0. 5. N5. ".
        std::string file = "Tavel\r\n#0. " + std::to_string(nKingWen) + ". N" +
                           std::to_string(nKingWen) + ". \xD1\xEC\xFB\xF1\xEB " +
                           std::to_string(nKingWen) + "\r\n\r\nT0\r\n\r\n";
        for (int section = 1; section <= 6; ++section) {
            const std::string number = std::to_string(section);
            // The heading letter is in lower case here, so that the upper-casing done on output
            // can be seen.
            file += "#" + number + ". \xE4 " + number + "\r\n\r\nT" + number + "\r\n\r\n";
        }
        return file;
    }
    // The number is padded to two digits, so 5 becomes TQ/tq05.txt. Returns the full path.
    std::string Write(int nKingWen) const {
        char name[16];
        std::snprintf(name, sizeof name, "TQ/tq%02d.txt", nKingWen);
        return folder.Write(name, File(nKingWen));
    }
    void WriteLibrary() const {
        for (int number = 1; number <= 64; ++number)
            Write(number);
    }
    // The path that Write would use, without making the file, for messages about files that are
    // absent. The pattern has to stay the same as in Write.
    std::string PathOf(int nKingWen) const {
        char name[16];
        std::snprintf(name, sizeof name, "TQ/tq%02d.txt", nKingWen);
        return folder.Path() + name;
    }
};

// Section k as tavel-read prints it by default: upper-cased, UTF-8, LF.
std::string Printed(int section) {
    // For section 2 the file has the marker line "#2. д 2" and the text T2; the "#2. " goes, the
    // heading is upper-cased, and each CR LF becomes LF.
    const std::string number = std::to_string(section);
    return "\xD0\x94 " + number + "\n\nT" + number + "\n\n";
}

// Section 0 of the file of TavelRead::File as it prints by default.
std::string PrintedZero(int nKingWen) {
    const std::string number = std::to_string(nKingWen);
    return number + ". N" + number + ". \xD0\xA1\xD0\x9C\xD0\xAB\xD0\xA1\xD0\x9B " + number +
           "\n\nT0\n\n";
}

// Holds only the part of the message that differs; the test adds the program's name in front and
// the hint behind.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
};

void PrintTo(const UsageCase& row, std::ostream* out) {
    *out << row.name;
}

// TavelRead is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TavelReadUsage : public TavelRead, public testing::WithParamInterface<UsageCase> {};

TEST_P(TavelReadUsage, FailsWithOneLineOnStandardError) {
    // With a good file for hexagram 5 in place, the failure can come only from the arguments.
    Write(5);
    const Outcome outcome = Run(GetParam().arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tavel-read: " + GetParam().message + " (try --help)\n");
}

// The two bad casts fail for different reasons: 985979 has six digits, of which the 5 is no line
// value, while 98797 has only valid digits but one too few. Options that take a value appear both
// as two arguments and joined by an equals sign.
INSTANTIATE_TEST_SUITE_P(
    TavelRead, TavelReadUsage,
    testing::Values(
        UsageCase{"NoArguments", {}, "missing hexagram number"},
        UsageCase{"UnknownOption", {"--bold", "5"}, "unknown option --bold"},
        UsageCase{"NegativeSectionWithoutDashDash", {"5", "-1"}, "unknown option -1"},
        UsageCase{"HexagramZero", {"0"}, "hexagram number '0' is not a number from 1 to 64"},
        UsageCase{"HexagramSixtyFive", {"65"}, "hexagram number '65' is not a number from 1 to 64"},
        UsageCase{
            "HexagramNotANumber", {"5x"}, "hexagram number '5x' is not a number from 1 to 64"},
        UsageCase{"SectionNotANumber", {"5", "two"}, "section 'two' is not a number"},
        UsageCase{"LineValueOutOfRange",
                  {"--cast", "985979"},
                  "line value '5' in --cast is not 6, 7, 8 or 9"},
        UsageCase{"FiveLineValues",
                  {"--cast", "98797"},
                  "--cast needs six line values 6 to 9, bottom line first, not '98797'"},
        UsageCase{"CastWithoutValue", {"--cast"}, "--cast needs a value"},
        UsageCase{"CastAndHexagram",
                  {"--cast", "987979", "5"},
                  "--cast takes no hexagram number and no sections"},
        UsageCase{"CheckAndHexagram",
                  {"--check", "5"},
                  "--check takes no hexagram number and no sections"},
        UsageCase{"TossAndCast",
                  {"--toss", "--cast", "987979"},
                  "--toss and --cast cannot be used together"},
        UsageCase{
            "ListAndCheck", {"--list", "--check"}, "--list and --check cannot be used together"},
        UsageCase{"UnknownFormat", {"--format", "bold", "5"}, "unknown format 'bold'"},
        UsageCase{"FormatWithoutValue", {"5", "--format"}, "--format needs a value"},
        UsageCase{"FlagWithAValue", {"--raw=yes", "5"}, "--raw takes no value"},
        UsageCase{"JsonWithoutACast", {"--json", "5"}, "--json needs --cast or --toss"},
        UsageCase{"DialogWithoutACast", {"--dialog", "5"}, "--dialog needs --cast or --toss"},
        UsageCase{"JsonAndFormat",
                  {"--json", "--format", "html-h1", "--toss"},
                  "--json and --format cannot be used together"},
        UsageCase{"JsonAndRaw",
                  {"--json", "--raw", "--toss"},
                  "--json and --raw cannot be used together"},
        UsageCase{"JsonAndDialog",
                  {"--json", "--dialog", "--toss"},
                  "--json and --dialog cannot be used together"},
        UsageCase{"JsonAndWidth",
                  {"--json", "--width", "40", "--toss"},
                  "--json and --width cannot be used together"},
        UsageCase{"RawAndWidth",
                  {"--raw", "--width=40", "5"},
                  "--raw writes the text as read and cannot be wrapped by --width"},
        UsageCase{"WidthNotANumber",
                  {"--width", "wide", "5"},
                  "--width needs a number of columns, 0 for none, not 'wide'"},
        UsageCase{"NegativeWidth",
                  {"--width=-3", "5"},
                  "--width needs a number of columns, 0 for none, not '-3'"},
        UsageCase{"ListWithAFormat",
                  {"--list", "--format", "plain"},
                  "--list prints no reading and takes no --format"},
        UsageCase{
            "CheckRaw", {"--check", "--raw"}, "--check prints no reading and takes no --raw"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TavelRead, HelpAndVersion) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        // The library is not written and a cast is asked for first, so help has to win over the
        // other options without reading any file.
        const Outcome outcome = Run({"--cast", "987979", option});
        EXPECT_EQ(outcome.status, 0);
        // rfind with position 0 can match only at the start, which makes this a test of the
        // beginning.
        EXPECT_EQ(outcome.out.rfind("Usage: tavel-read", 0), 0u);
        EXPECT_EQ(outcome.err, "");
    }
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "tavel-read (Tavel) 1.0.0");
}

// 987979: lines 1, 4 and 6 change, and the lines make hexagram 13; with
// them turned, 888787 makes hexagram 39.
TEST_F(TavelRead, DialogReadsAsTheTextButtonDoes) {
    // Only file 13 is written: a clean run shows that --dialog does not need the file of the
    // relating hexagram, 39.
    Write(13);
    const Outcome printed = Run({"--dialog", "--cast", "987979"});
    EXPECT_EQ(printed.status, 0);
    // The digits run from the bottom line up, and 6 and 9 are the changing values. In 987979 the
    // nines stand first, fourth and sixth, so sections 1, 4 and 6 follow section 0.
    EXPECT_EQ(printed.out, PrintedZero(13) + Printed(1) + Printed(4) + Printed(6));
    EXPECT_EQ(printed.err, "");

    // --raw keeps the Windows-1251 bytes and CR LF but still upper-cases the headings: E4 in the
    // file comes out as C4. The order of the options is changed too and must not matter.
    const Outcome raw = Run({"--raw", "--cast=987979", "--dialog"});
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(raw.out, "13. N13. \xD1\xCC\xDB\xD1\xCB 13\r\n\r\nT0\r\n\r\n"
                       "\xC4 1\r\n\r\nT1\r\n\r\n\xC4 4\r\n\r\nT4\r\n\r\n\xC4 6\r\n\r\nT6\r\n\r\n");
}

TEST_F(TavelRead, CastSummarisesThenReadsThenGivesTheRelatingHexagram) {
    Write(13);
    Write(39);
    const Outcome outcome = Run({"--cast", "987979"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // In the summary the meaning keeps the case it has in the file; the readings below it have it
    // upper-cased.
    const std::string meaning13 = "\xD0\xA1\xD0\xBC\xD1\x8B\xD1\x81\xD0\xBB 13";
    const std::string meaning39 = "\xD0\xA1\xD0\xBC\xD1\x8B\xD1\x81\xD0\xBB 39";
    EXPECT_EQ(outcome.out,
              "  6  -----o-----  9\n"
              "  5  -----------  7\n"
              "  4  -----o-----  9\n"
              "  3  -----------  7\n"
              "  2  ----   ----  8\n"
              "  1  -----o-----  9\n"
              "\n"
              "Hexagram 13, \xD0\xA2'\xD0\xA3\xD0\x9D\xD0\x93 \xD0\x96\xD0\x95\xD0\x9D: " +
                  meaning13 +
                  "\n"
                  "Changing lines: 1, 4, 6\n"
                  "Relating hexagram: 39, \xD0\xA8\xD0\x98\xD0\x95\xD0\x9D: " +
                  meaning39 + "\n\n" + PrintedZero(13) + Printed(1) + Printed(4) + Printed(6) +
                  PrintedZero(39));
}

TEST_F(TavelRead, CastWithoutChangingLinesHasNoRelatingHexagram) {
    Write(1);
    // No 6 and no 9 among the values, so nothing changes and file 1 is the only one needed.
    const Outcome outcome = Run({"--cast", "777777"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(
        outcome.out.find("Changing lines: none\nRelating hexagram: none\n\n" + PrintedZero(1)),
        std::string::npos)
        << outcome.out;
    // The output has to stop after section 0: with no changing line, neither a line's section nor
    // a second reading may follow.
    EXPECT_TRUE(outcome.out.ends_with(PrintedZero(1))) << outcome.out;
}

// The kind asked for reaches every reading a cast prints, not only the
// numbered ones.
TEST_F(TavelRead, FormatAppliesToEveryReading) {
    Write(13);
    Write(39);
    // The heading stays in the case of the file, unlike in the default form.
    const std::string zero13 =
        "<h2>13. N13. \xD0\xA1\xD0\xBC\xD1\x8B\xD1\x81\xD0\xBB 13</h2>\n\n<p>T0\n\n<p>";
    const std::string line1 = "<h2>\xD0\xB4 1</h2>\n\n<p>T1\n\n<p>";
    const Outcome dialog = Run({"--format", "html-h2", "--dialog", "--cast", "987979"});
    EXPECT_EQ(dialog.out.rfind(zero13 + line1, 0), 0u) << dialog.out;
    // The same kind asked for by its number; here the summary comes before the first reading.
    const Outcome cast = Run({"--format=7", "--cast", "987979"});
    EXPECT_NE(cast.out.find("\n\n" + zero13 + line1), std::string::npos) << cast.out;
    EXPECT_NE(cast.out.find("<h2>39. N39."), std::string::npos) << cast.out;
    // The bytes searched for begin the meaning as PrintedZero has it, in capitals.
    EXPECT_EQ(cast.out.find("\xD0\xA1\xD0\x9C\xD0\xAB"), std::string::npos)
        << "no heading upper-cased";
}

TEST_F(TavelRead, JsonHoldsTheWholeCast) {
    Write(13);
    Write(39);
    // Run in the C locale to show that the JSON is in UTF-8 there as well.
    const Outcome outcome = Run({"--json", "--cast", "987979"}, Into::file, {{"LC_ALL", "C"}});
    // Stops the test here on failure, since parse would throw on output that is not JSON.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    const std::string meaning = "\xD0\xA1\xD0\xBC\xD1\x8B\xD1\x81\xD0\xBB ";
    EXPECT_EQ(
        json["hexagram"],
        (nlohmann::json{{"number", 13},
                        {"name", "\xD0\xA2'\xD0\xA3\xD0\x9D\xD0\x93 \xD0\x96\xD0\x95\xD0\x9D"},
                        {"meaning", meaning + "13"}}));
    EXPECT_EQ(json["lines"], (nlohmann::json{9, 8, 7, 9, 7, 9}));
    EXPECT_EQ(json["changing"], (nlohmann::json{1, 4, 6}));
    EXPECT_EQ(json["relating"]["number"], 39);
    EXPECT_EQ(json["relating"]["meaning"], meaning + "39");
    EXPECT_EQ(json["relating"]["reading"],
              (nlohmann::json{
                  {"section", 0}, {"heading", "39. N39. " + meaning + "39"}, {"text", "T0"}}));
    ASSERT_EQ(json["sections"].size(), 4u);
    EXPECT_EQ(json["sections"][1],
              (nlohmann::json{{"section", 1}, {"heading", "\xD0\xB4 1"}, {"text", "T1"}}));
    EXPECT_EQ(json["sections"][3]["section"], 6);

    Write(1);
    const nlohmann::json still = nlohmann::json::parse(Run({"--json", "--cast", "777777"}).out);
    // Without changing lines both keys are still there: relating is null, while changing is an
    // empty array and not null.
    EXPECT_TRUE(still["relating"].is_null());
    EXPECT_EQ(still["changing"], nlohmann::json::array());
}

// One run of the real random source, for the shape of what it prints.
TEST_F(TavelRead, TossPrintsACastAsCastWould) {
    // Any of the 64 hexagrams may come up, and any other as the relating one, so all files are
    // needed.
    WriteLibrary();
    const Outcome tossed = Run({"--toss"});
    ASSERT_EQ(tossed.status, 0) << tossed.err;
    ASSERT_EQ(tossed.out.rfind("Tossed ", 0), 0u) << tossed.out;
    // "Tossed " takes seven characters, the six digits stand at 7 to 12 and two line ends at 13
    // and 14. What follows from 15 on is compared with a --cast of the same digits.
    const std::string values = tossed.out.substr(7, 6);
    EXPECT_EQ(values.find_first_not_of("6789"), std::string::npos) << values;
    EXPECT_EQ(tossed.out.substr(13, 2), "\n\n");
    EXPECT_EQ(tossed.out.substr(15), Run({"--cast", values}).out);

    const nlohmann::json json = nlohmann::json::parse(Run({"--toss", "--json"}).out);
    ASSERT_EQ(json["lines"].size(), 6u);
    for (const auto& value : json["lines"])
        EXPECT_TRUE(value >= 6 && value <= 9) << value;
}

TEST_F(TavelRead, ListGivesTheSixtyFourByNumber) {
    WriteLibrary();
    const Outcome outcome = Run({"--list"});
    EXPECT_EQ(outcome.status, 0);
    std::vector<std::string> lines;
    std::istringstream stream(outcome.out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 64u);
    const std::string meaning = "\xD0\xA1\xD0\xBC\xD1\x8B\xD1\x81\xD0\xBB ";
    const std::string heaven =
        "\xD0\x9D\xD0\xB5\xD0\xB1\xD0\xBE (\xD0\xA8'\xD0\x98\xD0\x95\xD0\x9D)";
    const std::string water = "\xD0\x92\xD0\xBE\xD0\xB4\xD0\xB0 (\xD0\x9A\xD0\x90\xD0\x9D)";
    // The number is right-aligned in two columns, with two spaces after it.
    EXPECT_EQ(lines[0].substr(0, 4), " 1  ");
    // The space after the 1 keeps a longer number that begins with 1 from matching.
    EXPECT_NE(lines[0].find(meaning + "1 "), std::string::npos) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(heaven + " below, " + heaven + " above")) << lines[0];
    EXPECT_EQ(lines[4].substr(0, 4), " 5  ");
    // Hexagrams 1 and 5 share the lower trigram and differ in the upper, so a swap of below and
    // above would show here.
    EXPECT_TRUE(lines[4].ends_with(heaven + " below, " + water + " above")) << lines[4];
    EXPECT_EQ(lines[63].substr(0, 4), "64  ");

    std::filesystem::remove(PathOf(20));
    const Outcome gap = Run({"--list"});
    EXPECT_EQ(gap.status, 2);
    EXPECT_EQ(gap.err, "tavel-read: " + PathOf(20) + ": No such file or directory (cause 2)\n");
    // The line for 20 is still listed although its file is gone; the line break in front ties the
    // number to the start of a line.
    EXPECT_NE(gap.out.find("\n20  "), std::string::npos);
}

TEST_F(TavelRead, HexagramReadsAllSectionsByDefault) {
    Write(5);
    const Outcome outcome = Run({"5"});
    EXPECT_EQ(outcome.status, 0);
    // With no section named, all seven are printed in order, 0 to 6.
    std::string expected = PrintedZero(5);
    for (int section = 1; section <= 6; ++section)
        expected += Printed(section);
    EXPECT_EQ(outcome.out, expected);
}

TEST_F(TavelRead, FormatByNameAndByNumber) {
    Write(5);
    // The reading itself ends in <p>; the LF after it closes the last line of the output.
    const std::string html = "<h2>\xD0\xB4 3</h2>\n\n<p>T3\n\n<p>\n";
    EXPECT_EQ(Run({"--format", "html-h2", "5", "3"}).out, html);
    EXPECT_EQ(Run({"--format=7", "5", "3"}).out, html);
    // A kind outside the table reads as plain.
    EXPECT_EQ(Run({"--format", "42", "5", "3"}).out, "\xD0\xB4 3\n\nT3\n\n");
}

// What could not be read is told on standard error and by status 2; the
// rest is printed. --raw keeps the program's own texts in their place.
TEST_F(TavelRead, MissingSectionIsToldOnStandardError) {
    Write(5);
    // After -- nothing is taken for an option, so -1 arrives as a section number. Without it the
    // same argument is an unknown option.
    const Outcome outcome = Run({"--", "5", "-1", "2"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, Printed(2));
    EXPECT_EQ(outcome.err, "tavel-read: " + PathOf(5) + ": no section -1\n");

    const Outcome raw = Run({"--raw", "--format", "0", "--", "5", "-1", "2"});
    EXPECT_EQ(raw.status, 2);
    // The program's own message stands where the missing section would be and names the file with
    // a backslash, while standard error gives the real path. Format 0 leaves the heading letter in
    // lower case.
    EXPECT_EQ(raw.out, "Section -1 not found in file TQ\\tq05.txt!!!\r\n\xE4 2\r\n\r\nT2\r\n\r\n");
    EXPECT_EQ(raw.err, outcome.err);
}

struct UnreadableCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const UnreadableCase& row, std::ostream* out) {
    *out << row.name;
}

class TavelReadUnreadable : public TavelRead, public testing::WithParamInterface<UnreadableCase> {};

// The file is missing: one line on standard error, whatever was asked.
TEST_P(TavelReadUnreadable, MissingFile) {
    // Writes the relating hexagram's file but not that of 13, so the cast rows also show that
    // nothing is printed when only the second file can be read.
    Write(39);
    const Outcome outcome = Run(GetParam().arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tavel-read: " + PathOf(13) + ": No such file or directory (cause 2)\n");
}

INSTANTIATE_TEST_SUITE_P(TavelRead, TavelReadUnreadable,
                         testing::Values(UnreadableCase{"Sections", {"13", "0", "3"}},
                                         UnreadableCase{"Dialog", {"--dialog", "--cast", "987979"}},
                                         UnreadableCase{"Json", {"--json", "--cast", "987979"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TavelRead, MissingFolderKeepsTheProgramsTextWithRaw) {
    // No TQ folder exists at all, which gives cause 3, where a file missing from an existing
    // folder gives cause 2.
    const Outcome outcome = Run({"--raw", "7", "0", "3"});
    EXPECT_EQ(outcome.status, 2);
    const std::string error = "Can't open file TQ\\tq07.txt, error = 3!!!\r\n";
    // Both sections asked for get the text in their place, yet standard error tells of the failure
    // once.
    EXPECT_EQ(outcome.out, error + error);
    EXPECT_EQ(outcome.err, "tavel-read: " + PathOf(7) + ": No such file or directory (cause 3)\n");
}

TEST_F(TavelRead, EndlessSectionStopsAtTheLimit) {
    const std::string path = folder.Write("TQ/tq05.txt", "Tavel\r\n#0. 5. X. Y\r\n\r\n");
    // Stretches the small file to 8 GiB. The added part reads as NUL bytes and holds no marker, so
    // section 0 has no end within reach; on common file systems it takes no disk space. The shift
    // is done in off_t, as the result does not fit an int.
    ASSERT_EQ(truncate(path.c_str(), off_t{8} << 30), 0);
    const Outcome outcome = Run({"5", "0"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tavel-read: " + path +
                               ": holds a section or marker line longer than 1048576 "
                               "characters (reading section 0)\n");

    // The whole text meets the stretch in every section: told once.
    const Outcome whole = Run({"5"});
    EXPECT_EQ(whole.status, 2);
    EXPECT_EQ(whole.err, outcome.err);
}

TEST_F(TavelRead, FileHeldPastTheWaitIsASharingViolation) {
    const std::string path = Write(5);
    // O_CLOEXEC closes the copy that the fork gives the child as soon as the program is executed,
    // so the lock stays with the test alone.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(descriptor, LOCK_EX), 0);
    const Outcome outcome = Run({"5", "0"});
    // Closing releases the lock, so it has to come after Run: the file must be held for as long as
    // the program is willing to wait.
    close(descriptor);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "tavel-read: " + path + ": held open by another process (cause 11)\n");
}

struct OutputCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const OutputCase& row, std::ostream* out) {
    *out << row.name;
}

class TavelReadOutput : public TavelRead, public testing::WithParamInterface<OutputCase> {};

// A write that fails is status 3: told on standard error for a full disk,
// quietly for a pipe whose reader has gone, and never a death by SIGPIPE.
TEST_P(TavelReadOutput, FailedWriteIsStatusThree) {
    // The rows include --list, --check and --toss, which between them may ask for any of the
    // files.
    WriteLibrary();
    // /dev/full can be opened like any file, but each write to it fails for lack of space.
    const Outcome full = Run(GetParam().arguments, Into::devFull);
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.err, "tavel-read: standard output: No space left on device\n");
    // Run starts the child with SIGPIPE at its default, so the program has to deal with the signal
    // itself to end with 3.
    const Outcome closed = Run(GetParam().arguments, Into::closedPipe);
    EXPECT_EQ(closed.status, 3);
    EXPECT_EQ(closed.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    TavelRead, TavelReadOutput,
    testing::Values(OutputCase{"Sections", {"1"}}, OutputCase{"Raw", {"--raw", "1"}},
                    OutputCase{"Cast", {"--cast", "987979"}},
                    OutputCase{"Json", {"--json", "--toss"}}, OutputCase{"List", {"--list"}},
                    OutputCase{"Check", {"--check"}}, OutputCase{"Help", {"--help"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TavelRead, CheckListsEveryProblem) {
    for (int number = 1; number <= 64; ++number)
        Write(number);
    const Outcome sound = Run({"--check"});
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.out, folder.Path() + "TQ/: 64 files, no problems\n");

    std::filesystem::remove(folder.Path() + "TQ/tq64.txt");
    // Holds section 0 and no other, so each of sections 1 to 6 has to be reported.
    folder.Write("TQ/tq02.txt", "Tavel\r\n#0. x\r\n");
    const Outcome broken = Run({"--check"});
    EXPECT_EQ(broken.status, 2);
    std::string expected;
    for (int section = 1; section <= 6; ++section)
        expected +=
            folder.Path() + "TQ/tq02.txt: section " + std::to_string(section) + ": missing\n";
    // Problems come in the order of the file numbers, 2 before 64, and go to standard output, as
    // they are the result asked for.
    expected += folder.Path() + "TQ/tq64.txt: cannot be opened, error = 2\n";
    EXPECT_EQ(broken.out, expected);
}

// Wrapping is for terminals: --width asks for it, a terminal gets its own
// width, and a file or a pipe gets the lines whole.
TEST_F(TavelRead, WrapsToTheTerminalOrTheWidthAskedFor) {
    folder.Write("TQ/tq05.txt",
                 "p\r\n#0. H\r\n\r\none two three four five six seven eight nine ten\r\n");
    EXPECT_EQ(Run({"5", "0"}).out, "H\n\none two three four five six seven eight nine ten\n");
    // "one two three four" has 18 characters and the next word would make 23. "five six seven
    // eight" is exactly 20 and stays on one line, so a line may fill the whole width.
    EXPECT_EQ(Run({"--width", "20", "5", "0"}).out,
              "H\n\none two three four\nfive six seven eight\nnine ten\n");
    EXPECT_EQ(Run({"--width=0", "5", "0"}).out, Run({"5", "0"}).out);

    int terminal = -1;
    winsize size{};
    // At 25 columns the first line ends after "five", at 23 characters, since "six" would make 27;
    // the remaining words take 24.
    size.ws_col = 25;
    size.ws_row = 24;
    // The child gets a new terminal of the given size as its standard input, output and error; the
    // parent reads what is shown there through the other end.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A terminal turns LF into CR LF; the test wants the bytes as written.
        termios mode{};
        tcgetattr(STDOUT_FILENO, &mode);
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
        Exec({"5", "0"}, {{"LC_ALL", "C.UTF-8"}});
    }
    std::string shown;
    char buffer[256];
    // On Linux the read fails with an error, and does not return 0, once the child's side is
    // closed; testing for more than 0 ends the loop either way. Reading comes before waitpid so
    // that the child cannot block on a full terminal buffer.
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(shown, "H\n\none two three four five\nsix seven eight nine ten\n");
}

// The program's character set is Windows-1251; a terminal gets its locale's.
TEST_F(TavelRead, WritesInTheLocalesCharacterSet) {
    // The second letter of the heading is in lower case, E0, and has to come out as its capital in
    // each form.
    folder.Write("TQ/tq05.txt", "p\r\n#0. \xC4\xE0\r\n");
    const std::string utf8 = "\xD0\x94\xD0\x90\n";
    EXPECT_EQ(Run({"5", "0"}, Into::file, {{"LC_ALL", "C.UTF-8"}}).out, utf8);
    // The C locale names no character set beyond ASCII; UTF-8 stands in.
    EXPECT_EQ(Run({"5", "0"}, Into::file, {{"LC_ALL", "C"}}).out, utf8);
    // --raw writes the bytes without conversion even in a UTF-8 locale, and adds no line end.
    EXPECT_EQ(Run({"--raw", "5", "0"}, Into::file, {{"LC_ALL", "C.UTF-8"}}).out, "\xC4\xC0");
}

// Many readers of one file at once, the tool and the program's own reading
// alike, all started together: none fails because another held the file.
TEST_F(TavelRead, ConcurrentReadersNeverFailOneAnother) {
    Write(1);
    constexpr int kTools = 48;
    constexpr int kPrograms = 16;
    constexpr int kProgramReadings = 20;
    // The yardstick is one run with no other reader about. It is checked to be non-empty, as
    // otherwise tools that printed nothing would pass.
    const std::string expected = Run({"--dialog", "--cast", "999999"}).out;
    ASSERT_NE(expected, "");

    // Serves as the starting signal. Nothing is ever written to it: the children block in read
    // until the last write end is closed, and then all go on together.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    // out is the path of a tool's output and is empty for a child that reads through the library
    // itself.
    struct Child {
        pid_t pid;
        std::string out;
    };
    std::vector<Child> children;
    for (int index = 0; index < kTools + kPrograms; ++index) {
        const bool tool = index < kTools;
        const std::string out = folder.Path() + "out" + std::to_string(index);
        const pid_t child = fork();
        if (child == 0) {
            // Each child inherits the write end; one that kept it open would keep the pipe from
            // ever reaching its end.
            close(start[1]);
            char ignored;
            [[maybe_unused]] const ssize_t got = read(start[0], &ignored, 1);
            if (tool) {
                if (!freopen(out.c_str(), "wb", stdout) ||
                    !freopen((out + ".err").c_str(), "wb", stderr))
                    _exit(127);
                Exec({"--dialog", "--cast", "999999"}, {{"LC_ALL", "C.UTF-8"}});
            }
            // The dialog's reading of the same cast, over and over.
            const std::int32_t lines[] = {9, 9, 9, 9, 9, 9};
            for (int reading = 0; reading < kProgramReadings; ++reading) {
                // An incomplete reading is passed on as exit status 1, since a failed assertion in
                // a forked child would not be counted in the parent.
                if (!interp::AssembleReadingIn(folder.Path(), 1, lines).bComplete)
                    _exit(1);
            }
            // Keeps the child from running on into the loop and forking children of its own, and
            // from going through the fixture's clean-up.
            _exit(0);
        }
        children.push_back({child, tool ? out : ""});
    }
    close(start[0]);
    // Has to come before the waiting below: while the parent holds the write end no child can
    // start, and none would end.
    close(start[1]); // everyone starts
    for (const Child& child : children) {
        int status = 0;
        waitpid(child.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (child.out.empty() ? "a reading of the program's" : child.out)
            << " failed: " << (child.out.empty() ? "" : Slurp(child.out + ".err"));
        // Only the tools leave output to compare; for the others the exit status is the whole
        // result.
        if (!child.out.empty()) {
            EXPECT_EQ(Slurp(child.out), expected);
        }
    }
}

} // namespace
