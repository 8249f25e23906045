// tavel-read: the readings of the interpretation library beside the program,
// in a terminal, or as LaTeX or HTML for a document.

#include "core/tables.h"
#include "interp/library_check.h"
#include "interp/read_section.h"
#include "interp/reading.h"
#include "kit/base/codepage.h"
#include "kit/base/module_path.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitIncomplete = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage = R"(Usage: tavel-read [--format KIND] [--raw] [--] N [SECTION...]
       tavel-read [--format KIND] [--raw] --cast VVVVVV
       tavel-read --check
Prints readings from the interpretation library, the TQ folder beside this
program: sections SECTION... (by default 0 to 6) of the file of the hexagram
of King Wen number N (1 to 64).

  --cast VVVVVV   the reading of a cast, as the program's "Text..." button
                  shows it: six line values 6 to 9, bottom line first (for
                  example 987979); section 0, then each changing line (6 or 9)
  --format KIND   plain, upper (the default), latex-section, latex-subsection,
                  latex-subsubsection, latex-bold, html-h1, html-h2, html-h3,
                  html-bold, with-path, or a number 0 to 10
  --raw           the text as read: Windows-1251 with CR LF line ends
                  (otherwise UTF-8 with LF line ends)
  --check         check the library: all 64 files open, sections 0 to 6 once
                  each, every marker line numbered, text that decodes
  --              ends the options, so that a section may be negative
  --help          shows this text

Exit status: 0 on success, 1 when a file could not be read or a section was
missing (what could be read is still printed), 2 for bad usage.
)";

struct Options {
    SectionFormat nFormat = fmtUpperHeading;
    bool bRaw = false;
    bool bCheck = false;
    std::optional<std::string> cast;
    std::vector<std::string> positional;
};

struct UsageError {
    std::string message;
};

std::optional<int> ParseInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

SectionFormat ParseFormat(std::string_view text) {
    if (const auto named = interp::SectionFormatFromName(text))
        return *named;
    if (const auto number = ParseInteger(text))
        return static_cast<SectionFormat>(*number);
    throw UsageError{"unknown format '" + std::string(text) + "'"};
}

// Options may stand anywhere before "--".
Options ParseArguments(int argc, char** argv) {
    Options options;
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.positional.emplace_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const auto value = [&]() -> std::string_view {
            if (equals != std::string_view::npos)
                return argument.substr(equals + 1);
            if (index + 1 >= argc)
                throw UsageError{std::string(name) + " needs a value"};
            return argv[++index];
        };
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(kExitSuccess);
        } else if (argument == "--raw") {
            options.bRaw = true;
        } else if (argument == "--check") {
            options.bCheck = true;
        } else if (name == "--format") {
            options.nFormat = ParseFormat(value());
        } else if (name == "--cast") {
            options.cast = std::string(value());
        } else {
            throw UsageError{"unknown option " + std::string(argument)};
        }
    }
    if (options.bCheck && (options.cast || !options.positional.empty()))
        throw UsageError{"--check takes no hexagram number and no cast"};
    if (options.cast && !options.positional.empty())
        throw UsageError{"--cast takes no hexagram number and no sections"};
    if (!options.bCheck && !options.cast && options.positional.empty())
        throw UsageError{"missing hexagram number"};
    return options;
}

// Six line values 6 to 9, bottom line first.
std::array<std::int32_t, interp::kReadingLines> ParseCast(const std::string& text) {
    std::array<std::int32_t, interp::kReadingLines> values{};
    if (text.size() != values.size())
        throw UsageError{"--cast needs six line values 6 to 9, bottom line first, not '" + text +
                         "'"};
    for (std::size_t line = 0; line < values.size(); ++line) {
        if (text[line] < '6' || text[line] > '9')
            throw UsageError{"line value '" + std::string(1, text[line]) +
                             "' in --cast is not 6, 7, 8 or 9"};
        values[line] = text[line] - '0';
    }
    return values;
}

void Print(const CString& text, bool raw) {
    if (raw) {
        std::fwrite(text.GetString(), 1, static_cast<std::size_t>(text.GetLength()), stdout);
        return;
    }
    CString lines = text;
    lines.Replace("\r\n", "\n");
    std::string out = kit::Utf8FromCp1251(lines.View());
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int Check(const std::string& folder) {
    const std::vector<std::string> problems = interp::CheckLibrary(folder);
    for (const std::string& problem : problems)
        std::printf("%s\n", problem.c_str());
    if (!problems.empty())
        return kExitIncomplete;
    std::printf("%sTQ/: 64 files, no problems\n", folder.c_str());
    return kExitSuccess;
}

int Run(int argc, char** argv) {
    const Options options = ParseArguments(argc, argv);
    const std::string folder = kit::ProgramFolder();
    if (options.bCheck)
        return Check(folder);

    if (options.cast) {
        const auto values = ParseCast(*options.cast);
        // A hexagram's position in the table has bit k set when line k+1 is yang.
        std::size_t position = 0;
        for (std::size_t line = 0; line < values.size(); ++line)
            position |= static_cast<std::size_t>(values[line] % 2) << line;
        const interp::Reading reading =
            interp::AssembleReadingIn(folder, g_hexagrams[position].nKingWen, values);
        Print(reading.strText, options.bRaw);
        return reading.bComplete ? kExitSuccess : kExitIncomplete;
    }

    const std::string& hexagram = options.positional.front();
    const std::optional<int> nKingWen = ParseInteger(hexagram);
    if (!nKingWen || *nKingWen < 1 || *nKingWen > 64)
        throw UsageError{"hexagram number '" + hexagram + "' is not a number from 1 to 64"};
    std::vector<int> sections;
    for (std::size_t index = 1; index < options.positional.size(); ++index) {
        const std::optional<int> section = ParseInteger(options.positional[index]);
        if (!section)
            throw UsageError{"section '" + options.positional[index] + "' is not a number"};
        sections.push_back(*section);
    }
    if (sections.empty())
        sections = {0, 1, 2, 3, 4, 5, 6};

    const CString file = interp::InterpretationFileName(*nKingWen);
    CString text;
    bool complete = true;
    for (const int section : sections) {
        const interp::SectionReading piece =
            interp::ReadSectionIn(folder, section, file, options.nFormat);
        text += piece.strText;
        complete = complete && piece.status == interp::SectionStatus::found;
    }
    Print(text, options.bRaw);
    return complete ? kExitSuccess : kExitIncomplete;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tavel-read: %s (try --help)\n", error.message.c_str());
        return kExitUsage;
    }
}
