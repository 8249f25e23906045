#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// tavel-read copied into a scratch program folder of its own, for it reads
// the TQ folder beside its executable (with links resolved, so a link to the
// built one would read the build's folder).
class TavelRead : public testing::Test {
protected:
    TempFolder folder;
    std::string program = folder.Path() + "tavel-read";

    void SetUp() override {
        std::filesystem::copy_file(TAVEL_READ_PATH, program);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    Outcome Run(const std::vector<std::string>& arguments) const {
        const std::string out = folder.Path() + "out";
        const std::string err = folder.Path() + "err";
        const pid_t child = fork();
        if (child == 0) {
            if (!freopen(out.c_str(), "wb", stdout) || !freopen(err.c_str(), "wb", stderr))
                _exit(127);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
};

// Sections 0 to 6 with the Cyrillic heading "д k" and the text "Tk".
std::string Hexagram() {
    std::string file = "Tavel\r\n";
    for (int section = 0; section <= 6; ++section) {
        const std::string number = std::to_string(section);
        file += "#" + number + ". \xE4 " + number + "\r\n\r\nT" + number + "\r\n\r\n";
    }
    return file;
}

// Section k as tavel-read prints it by default: upper-cased, UTF-8, LF.
std::string Printed(int section) {
    const std::string number = std::to_string(section);
    return "\xD0\x94 " + number + "\n\nT" + number + "\n\n";
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
};

class TavelReadUsage : public TavelRead, public testing::WithParamInterface<UsageCase> {};

TEST_P(TavelReadUsage, FailsWithOneLineOnStandardError) {
    folder.Write("TQ/tq05.txt", Hexagram());
    const Outcome outcome = Run(GetParam().arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tavel-read: " + GetParam().message + " (try --help)\n");
}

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
        UsageCase{
            "CheckAndHexagram", {"--check", "5"}, "--check takes no hexagram number and no cast"},
        UsageCase{"UnknownFormat", {"--format", "bold", "5"}, "unknown format 'bold'"},
        UsageCase{"FormatWithoutValue", {"5", "--format"}, "--format needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TavelRead, HelpPrintsTheUsage) {
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind("Usage: tavel-read", 0), 0u);
    EXPECT_EQ(outcome.err, "");
}

// 987979: lines 1, 4 and 6 change, and the lines make hexagram 13.
TEST_F(TavelRead, CastReadsAsTheTextButtonDoes) {
    folder.Write("TQ/tq13.txt", Hexagram());
    const Outcome printed = Run({"--cast", "987979"});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, Printed(0) + Printed(1) + Printed(4) + Printed(6));
    EXPECT_EQ(printed.err, "");

    const Outcome raw = Run({"--raw", "--cast=987979"});
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(raw.out, "\xC4 0\r\n\r\nT0\r\n\r\n\xC4 1\r\n\r\nT1\r\n\r\n"
                       "\xC4 4\r\n\r\nT4\r\n\r\n\xC4 6\r\n\r\nT6\r\n\r\n");
}

TEST_F(TavelRead, HexagramReadsAllSectionsByDefault) {
    folder.Write("TQ/tq05.txt", Hexagram());
    const Outcome outcome = Run({"5"});
    EXPECT_EQ(outcome.status, 0);
    std::string expected;
    for (int section = 0; section <= 6; ++section)
        expected += Printed(section);
    EXPECT_EQ(outcome.out, expected);
}

TEST_F(TavelRead, MissingSectionIsPrintedAndFails) {
    folder.Write("TQ/tq05.txt", Hexagram());
    const Outcome outcome = Run({"--raw", "--format", "0", "--", "5", "-1", "2"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out,
              "Section -1 not found in file TQ\\tq05.txt!!!\r\n\xE4 2\r\n\r\nT2\r\n\r\n");
}

TEST_F(TavelRead, FormatByNameAndByNumber) {
    folder.Write("TQ/tq05.txt", Hexagram());
    const std::string html = "<h2>\xD0\xB4 3</h2>\n\n<p>T3\n\n<p>\n";
    EXPECT_EQ(Run({"--format", "html-h2", "5", "3"}).out, html);
    EXPECT_EQ(Run({"--format=7", "5", "3"}).out, html);
    // A kind outside the table reads as plain.
    EXPECT_EQ(Run({"--format", "42", "5", "3"}).out, "\xD0\xB4 3\n\nT3\n\n");
}

TEST_F(TavelRead, MissingFileIsPrintedAndFails) {
    const Outcome outcome = Run({"7", "0", "3"});
    EXPECT_EQ(outcome.status, 1);
    const std::string error = "Can't open file TQ\\tq07.txt, error = 3!!!\n";
    EXPECT_EQ(outcome.out, error + error);
}

TEST_F(TavelRead, CheckListsEveryProblem) {
    for (int number = 1; number <= 64; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "TQ/tq%02d.txt", number);
        folder.Write(name, Hexagram());
    }
    const Outcome sound = Run({"--check"});
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.out, folder.Path() + "TQ/: 64 files, no problems\n");

    std::filesystem::remove(folder.Path() + "TQ/tq64.txt");
    folder.Write("TQ/tq02.txt", "Tavel\r\n#0. x\r\n");
    const Outcome broken = Run({"--check"});
    EXPECT_EQ(broken.status, 1);
    std::string expected;
    for (int section = 1; section <= 6; ++section)
        expected +=
            folder.Path() + "TQ/tq02.txt: section " + std::to_string(section) + ": missing\n";
    expected += folder.Path() + "TQ/tq64.txt: cannot be opened, error = 2\n";
    EXPECT_EQ(broken.out, expected);
}

} // namespace
