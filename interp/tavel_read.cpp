// tavel-read: the readings of the interpretation library beside the program,
// in a terminal, or as LaTeX, HTML or JSON for a document or a script; and a
// cast of three coins per line, for anyone without the desktop program.

#include "core/cast_lines.h"
#include "interp/cast_report.h"
#include "interp/library_check.h"
#include "interp/read_options.h"
#include "interp/read_section.h"
#include "interp/reading.h"
#include "interp/terminal_output.h"
#include "kit/base/codepage.h"
#include "kit/base/module_path.h"
#include "kit/base/stdiofile.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// These values are promised to scripts by the exit status paragraph in kUsage; keep the two in
// step.
constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 1;
constexpr int kExitUnreadable = 2;
constexpr int kExitOutput = 3;

// The kinds listed under --format repeat the names in kFormats, and the limits repeat those the
// Parse functions enforce, so a change there needs one here.
constexpr const char* kUsage = R"(Usage: tavel-read [OPTION...] [--] N [SECTION...]
       tavel-read [OPTION...] --cast VVVVVV
       tavel-read [OPTION...] --toss
       tavel-read --list | --check | --help | --version
Prints readings from the interpretation library, the TQ folder beside this
program: sections SECTION... (by default 0 to 6) of the file of the hexagram
of King Wen number N (1 to 64), or the reading of a cast.

  --cast VVVVVV   a cast: six line values 6 to 9, bottom line first (for
                  example 987979); prints its lines, the hexagram, the
                  changing lines (6 and 9) and the relating hexagram, then
                  the reading as the program's "Text..." button shows it
                  (section 0, then each changing line) and the relating
                  hexagram's section 0
  --toss          a cast made now, three coins for each line, from the
                  system's random source; printed as --cast prints one
  --dialog        with --cast or --toss: the reading alone, exactly as the
                  program's reading dialog shows it
  --json          with --cast or --toss: one JSON object in UTF-8
  --list          the 64 hexagrams by number: name, meaning and trigrams
  --format KIND   plain, upper (the default), latex-section, latex-subsection,
                  latex-subsubsection, latex-bold, html-h1, html-h2, html-h3,
                  html-bold, with-path, or a number 0 to 10
  --raw           the text as read: Windows-1251 with CR LF line ends, and
                  the program's own error texts in place of what failed
  --width N       wrap lines at N columns (0: never); by default the
                  terminal's width, and no wrapping when not a terminal
  --check         check the library: all 64 files open, sections 0 to 6 once
                  each, every marker line numbered, text that decodes
  --              ends the options, so that a section may be negative
  -h, --help      shows this text
      --version   shows the version

Exit status: 0 on success, 1 for bad usage, 2 when a reading could not be
read (or --check found a problem), 3 when the output could not be written.
)";

// Why a piece could not be read, for standard error.
std::string Reason(const interp::SectionReading& piece) {
    // Missing and overlong sections name the section asked for. An unreadable file is explained
    // below by its cause instead, without a section number, which lets ReportFailures fold its
    // repeats into one line.
    switch (piece.status) {
    case interp::SectionStatus::missing:
        return "no section " + std::to_string(piece.nSection);
    case interp::SectionStatus::tooLong:
        return "holds a section or marker line longer than " +
               std::to_string(interp::kMaxSectionLength) + " characters (reading section " +
               std::to_string(piece.nSection) + ")";
    default:
        break;
    }
    std::string reason;
    // The sharing violation is tested first, so that its own wording wins over whatever errno came
    // with it. The errno text comes next, and the remaining causes are worded only when there is
    // no errno.
    if (piece.nCause == CFileException::sharingViolation)
        reason = "held open by another process";
    else if (piece.nOsError != 0)
        reason = std::strerror(piece.nOsError);
    else if (piece.nCause == CFileException::invalidFile)
        reason = "not a regular file";
    else
        reason = "cannot be read";
    return reason + " (cause " + std::to_string(piece.nCause) + ")";
}

// Each problem once, in the order met: a file that will not open fails the
// same way for every section, and a file with an overlong stretch is told
// about where it was first met.
void ReportFailures(const std::vector<const interp::SectionReading*>& failures) {
    // Repeats are found by comparing whole lines: a file that will not open, asked for seven
    // sections, gives the same line seven times and is told once, while missing sections 3 and 4
    // give two lines. Overlong files need the second list, by path, because their line holds the
    // section number and would differ each time.
    std::vector<std::string> told;
    std::vector<std::string> tooLong;
    for (const interp::SectionReading* piece : failures) {
        if (piece->status == interp::SectionStatus::tooLong) {
            if (std::find(tooLong.begin(), tooLong.end(), piece->strPath) != tooLong.end())
                continue;
            tooLong.push_back(piece->strPath);
        }
        const std::string line = "tavel-read: " + piece->strPath + ": " + Reason(*piece) + "\n";
        if (std::find(told.begin(), told.end(), line) == told.end()) {
            std::fputs(line.c_str(), stderr);
            told.push_back(line);
        }
    }
}

// Outside --raw, what failed is told on standard error alone.
void DropFailures(interp::Reading& reading) {
    // Rebuilds the joined text from the pieces that were found. The pieces themselves are left
    // alone, so pointers to them gathered earlier stay valid.
    reading.strText.Empty();
    for (const interp::SectionReading& piece : reading.aPieces) {
        if (piece.status == interp::SectionStatus::found)
            reading.strText += piece.strText;
    }
}

// Carries out one parsed command and returns its exit status. It keeps references to the options
// and the output, so both must outlive it. A failed write is not part of the status it returns;
// main asks the Output for that afterwards.
class Run {
public:
    Run(const interp::ReadOptions& options, interp::Output& out)
        : m_options(options)
        , m_out(out) {}

    int operator()() {
        switch (m_options.action) {
        case interp::ReadAction::help:
            m_out.Write(kUsage);
            return kExitSuccess;
        case interp::ReadAction::version:
            m_out.Write("tavel-read (Tavel) " TAVEL_VERSION "\n"
                        "Copyright (c) 2026 The Tavel developers\n"
                        "MIT License: this is free software; you are free to change and "
                        "redistribute it.\n");
            return kExitSuccess;
        case interp::ReadAction::check:
            return Check();
        case interp::ReadAction::list:
            return List();
        case interp::ReadAction::sections:
            return Sections();
        case interp::ReadAction::cast:
            return Cast(m_options.lines, false);
        case interp::ReadAction::toss:
            return Cast(Toss(), true);
        }
        // Each action returns above, so only a value outside the enum would get here.
        return kExitSuccess;
    }

private:
    const interp::ReadOptions& m_options;
    interp::Output& m_out;
    const std::string m_folder = kit::ProgramFolder();

    static core::LineValues Toss() {
        // getentropy is getrandom underneath; the default source is the
        // fallback for a library that lacks it.
        try {
            std::random_device device("getentropy");
            return core::TossLines(device);
        } catch (const std::exception&) {
            std::random_device device;
            // An exception from the draw itself, not only from opening the source, also ends up
            // here, and the lines are then all tossed anew.
            return core::TossLines(device);
        }
    }

    // With --raw the bytes go out as read. Otherwise the text is converted to the output's codeset
    // and wrapped; a given --width wins over the terminal's, and 0 is a given value that means no
    // wrapping.
    void Emit(const CString& text) {
        if (m_options.bRaw) {
            m_out.Write(text.View());
            return;
        }
        const int width = m_options.width.value_or(interp::TerminalWidth(STDOUT_FILENO));
        m_out.Write(interp::TerminalText(text, interp::OutputCodeset(), width));
    }

    // Any failure makes the status 2, even when other sections were printed.
    int Outcome(const std::vector<const interp::SectionReading*>& failures) {
        ReportFailures(failures);
        return failures.empty() ? kExitSuccess : kExitUnreadable;
    }

    int Check() {
        // The problems are this command's result, so they go to standard output. They are written
        // without Emit, being UTF-8 already, and are neither converted nor wrapped.
        const std::vector<std::string> problems = interp::CheckLibrary(m_folder);
        std::string text;
        for (const std::string& problem : problems)
            text += problem + "\n";
        if (problems.empty())
            text = m_folder + "TQ/: 64 files, no problems\n";
        m_out.Write(text);
        return problems.empty() ? kExitSuccess : kExitUnreadable;
    }

    int List() {
        const std::vector<interp::ListedHexagram> list = interp::ListHexagrams(m_folder);
        Emit(interp::ListText(list));
        // Points into list, which must stay unchanged until Outcome has reported.
        std::vector<const interp::SectionReading*> failures;
        for (const interp::ListedHexagram& entry : list) {
            if (entry.section0.status != interp::SectionStatus::found)
                failures.push_back(&entry.section0);
        }
        return Outcome(failures);
    }

    int Sections() {
        interp::Reading reading = interp::AssembleSectionsIn(m_folder, m_options.nKingWen,
                                                             m_options.sections, m_options.nFormat);
        // Gathered before DropFailures and used after it; this works because only the joined text
        // is rebuilt, not aPieces.
        std::vector<const interp::SectionReading*> failures;
        for (const interp::SectionReading& piece : reading.aPieces) {
            if (piece.status != interp::SectionStatus::found)
                failures.push_back(&piece);
        }
        // With --raw the joined text keeps the error texts in the places of the failed sections,
        // and the failures are reported on standard error as well.
        if (!m_options.bRaw)
            DropFailures(reading);
        Emit(reading.strText);
        return Outcome(failures);
    }

    int Cast(const core::LineValues& lines, bool tossed) {
        if (m_options.bJson) {
            // The format is fixed to plain because the parser refuses --format together with
            // --json.
            const interp::CastReading cast = interp::ReadCast(m_folder, lines, fmtPlain, true);
            const auto failures = interp::Failures(cast);
            // Half an object would pass for a whole one: a script gets all or nothing.
            if (failures.empty())
                m_out.Write(interp::CastJson(cast));
            return Outcome(failures);
        }
        // Not const, unlike the JSON branch, because DropFailures rewrites the joined texts of
        // both readings.
        interp::CastReading cast =
            interp::ReadCast(m_folder, lines, m_options.nFormat, !m_options.bDialog);
        // Collected first, so that the report still covers what DropFailures takes out of the
        // text.
        const auto failures = interp::Failures(cast);
        if (!m_options.bRaw) {
            DropFailures(cast.reading);
            DropFailures(cast.relating);
        }
        CString text;
        if (m_options.bDialog) {
            text = cast.reading.strText;
        } else {
            // The tossed values are shown in the form --cast takes, such as 987979, so the same
            // cast can be printed again. With --dialog this line is left out, as that output is
            // the reading alone.
            if (tossed)
                text.Format("Tossed %s\r\n\r\n", interp::LineValuesText(lines).c_str());
            text += interp::CastText(cast);
        }
        Emit(text);
        return Outcome(failures);
    }
};

} // namespace

// Parses the arguments, checks the converter, runs the command, and last of all looks at the
// output. Usage errors and a missing converter end the program before anything is written to
// standard output.
int main(int argc, char** argv) {
    // A closed pipe is a failed write, told by the exit status, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // A program starts in the "C" locale; this takes the user's from the environment. It comes
    // before any message is made, since strerror words its texts by the locale.
    std::setlocale(LC_ALL, "");

    interp::ReadOptions options;
    try {
        options = interp::ParseReadArguments({argv + 1, static_cast<std::size_t>(argc - 1)});
    } catch (const interp::UsageError& error) {
        std::fprintf(stderr, "tavel-read: %s (try --help)\n", error.message.c_str());
        return kExitUsage;
    }

    // Without the code-page converter every Russian letter would come out as
    // '?'; only --raw, which prints the bytes as read, and the tool's own
    // English texts can do without it.
    const bool needsConverter = !options.bRaw && options.action != interp::ReadAction::help &&
                                options.action != interp::ReadAction::version;
    // This returns the status of an unreadable library, since without the converter no reading
    // could be shown.
    if (const std::string problem = kit::CodePageProblem(); !problem.empty() && needsConverter) {
        std::fprintf(stderr, "tavel-read: %s\n", problem.c_str());
        return kExitUnreadable;
    }

    interp::Output out(STDOUT_FILENO);
    const int status = Run(options, out)();
    // A failed write overrides the command's own status: the result is 3 even if sections were
    // missing too.
    if (out.Error() != 0) {
        // Whoever closed the pipe has all it wanted; anything else is told.
        if (out.Error() != EPIPE)
            std::fprintf(stderr, "tavel-read: standard output: %s\n", std::strerror(out.Error()));
        return kExitOutput;
    }
    return status;
}
