#pragma once

// The command line of tavel-read: what it is asked to do, read from its
// arguments in the GNU manner. Nothing here prints or exits; a bad command
// line is a UsageError that says what is wrong.

#include "core/cast_lines.h"
#include "interp/read_section.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace interp {

enum class ReadAction {
    sections, // the given sections of one hexagram's file
    cast,     // the reading of the given line values
    toss,     // the reading of a cast tossed now
    list,     // the 64 hexagrams
    check,    // the library beside the program
    help,
    version,
};

struct ReadOptions {
    ReadAction action = ReadAction::sections;
    SectionFormat nFormat = fmtUpperHeading;
    bool bRaw = false;
    bool bJson = false;
    bool bDialog = false;      // the cast's reading alone, as the dialog shows it
    std::optional<int> width;  // --width; 0 means no wrapping
    core::LineValues lines{};  // for cast
    int nKingWen = 0;          // for sections
    std::vector<int> sections; // for sections: by default 0 to 6
};

struct UsageError {
    std::string message;
};

// The arguments after the program's name.
ReadOptions ParseReadArguments(std::span<const char* const> arguments);

// The values of the options and arguments, each throwing a UsageError that
// names what it was given.
std::optional<int> ParseInteger(std::string_view text);
core::LineValues ParseLineValues(std::string_view text);
SectionFormat ParseFormat(std::string_view text);
int ParseHexagramNumber(std::string_view text);
int ParseSection(std::string_view text);
int ParseWidth(std::string_view text);

// "987979": the values as --cast takes them.
std::string LineValuesText(const core::LineValues& lines);

} // namespace interp
