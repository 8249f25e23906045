/*
 * Turns the command line into a ReadOptions, or throws a UsageError. ParseReadArguments makes one
 * pass over the arguments, storing option values and setting the positional ones aside. Only then
 * does it check which options go together and read the positional arguments as a hexagram number
 * and sections, so the order of the options does not matter to those checks. The small Parse
 * functions each turn one text into a value; those that read numbers go through ParseInteger,
 * which returns nothing on bad text so that each caller can word its own error.
 */
#include "interp/read_options.h"

#include <charconv>

namespace interp {
namespace {

// Each action's option, for the messages; the section reading has none.
const char* ActionName(ReadAction action) {
    switch (action) {
    case ReadAction::cast:
        return "--cast";
    case ReadAction::toss:
        return "--toss";
    case ReadAction::list:
        return "--list";
    case ReadAction::check:
        return "--check";
    // Sections, help and version land here. None of them goes through setAction, so no message is
    // built from the empty name.
    default:
        return "";
    }
}

bool IsCasting(ReadAction action) {
    return action == ReadAction::cast || action == ReadAction::toss;
}

} // namespace

// The whole text must be one number. from_chars stops at the first character it cannot use, so
// "12a" leaves stop short of end, and a value too big for int sets error; both give nullopt. A
// leading '-' is accepted, a leading '+' or space is not.
std::optional<int> ParseInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

core::LineValues ParseLineValues(std::string_view text) {
    core::LineValues values{};
    // The length is settled first because the loop indexes text by the positions of values.
    if (text.size() != values.size())
        throw UsageError{"--cast needs six line values 6 to 9, bottom line first, not '" +
                         std::string(text) + "'"};
    for (std::size_t line = 0; line < values.size(); ++line) {
        if (text[line] < '6' || text[line] > '9')
            throw UsageError{"line value '" + std::string(1, text[line]) +
                             "' in --cast is not 6, 7, 8 or 9"};
        // "987979" becomes 9, 8, 7, 9, 7, 9, the first being the bottom line.
        values[line] = text[line] - '0';
    }
    return values;
}

SectionFormat ParseFormat(std::string_view text) {
    if (const auto named = SectionFormatFromName(text))
        return *named;
    // The number is not held to 0..10: the enum has a fixed underlying type, so any int can be
    // cast to it, and ReadSectionFrom treats an unknown kind as plain.
    if (const auto number = ParseInteger(text))
        return static_cast<SectionFormat>(*number);
    throw UsageError{"unknown format '" + std::string(text) + "'"};
}

int ParseHexagramNumber(std::string_view text) {
    const std::optional<int> number = ParseInteger(text);
    if (!number || *number < 1 || *number > 64)
        throw UsageError{"hexagram number '" + std::string(text) +
                         "' is not a number from 1 to 64"};
    return *number;
}

// Any int passes, negative ones too; a number the file does not hold shows up later as a missing
// section.
int ParseSection(std::string_view text) {
    const std::optional<int> section = ParseInteger(text);
    if (!section)
        throw UsageError{"section '" + std::string(text) + "' is not a number"};
    return *section;
}

int ParseWidth(std::string_view text) {
    const std::optional<int> width = ParseInteger(text);
    if (!width || *width < 0)
        throw UsageError{"--width needs a number of columns, 0 for none, not '" +
                         std::string(text) + "'"};
    return *width;
}

// The reverse of ParseLineValues; it relies on each value being a single digit.
std::string LineValuesText(const core::LineValues& lines) {
    std::string text;
    for (const std::int32_t value : lines)
        text += static_cast<char>('0' + value);
    return text;
}

// Options may stand anywhere before "--"; a value follows its option as the
// next argument or after '='.
ReadOptions ParseReadArguments(std::span<const char* const> arguments) {
    ReadOptions options;
    std::vector<std::string_view> positional;
    // Stays empty until an action option is met, which tells "none given" apart from the default,
    // sections.
    std::optional<ReadAction> action;
    bool formatGiven = false;
    bool optionsEnded = false;
    // Repeating one action is allowed, two different ones are not. With --cast given twice, the
    // later line values replace the earlier.
    const auto setAction = [&](ReadAction chosen) {
        if (action && *action != chosen)
            throw UsageError{std::string(ActionName(*action)) + " and " + ActionName(chosen) +
                             " cannot be used together"};
        action = chosen;
    };
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        // A lone "-" and an empty argument count as positional; the size test also guards
        // argument[0].
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        // Call this at most once per argument, since it may step index past the next one. That
        // next argument is taken whatever it looks like: "--width --raw" hands "--raw" to
        // ParseWidth, which rejects it.
        const auto value = [&]() -> std::string_view {
            if (equals != std::string_view::npos)
                return argument.substr(equals + 1);
            if (index + 1 >= arguments.size())
                throw UsageError{std::string(name) + " needs a value"};
            return arguments[++index];
        };
        const auto flag = [&](bool& set) {
            if (equals != std::string_view::npos)
                throw UsageError{std::string(name) + " takes no value"};
            set = true;
        };
        // A target for flag() where the option chooses an action and has no field of its own to
        // set.
        bool ignored = false;
        if (argument == "--") {
            optionsEnded = true;
        } else if (name == "--help" || name == "-h") {
            // Help and version return at once: arguments before them have been checked, later ones
            // have not, and no combination is examined.
            flag(ignored);
            options.action = ReadAction::help;
            return options;
        } else if (name == "--version") {
            flag(ignored);
            options.action = ReadAction::version;
            return options;
        } else if (name == "--raw") {
            flag(options.bRaw);
        } else if (name == "--json") {
            flag(options.bJson);
        } else if (name == "--dialog") {
            flag(options.bDialog);
        } else if (name == "--check") {
            flag(ignored);
            setAction(ReadAction::check);
        } else if (name == "--list") {
            flag(ignored);
            setAction(ReadAction::list);
        } else if (name == "--toss") {
            flag(ignored);
            setAction(ReadAction::toss);
        } else if (name == "--cast") {
            setAction(ReadAction::cast);
            options.lines = ParseLineValues(value());
        } else if (name == "--format") {
            options.nFormat = ParseFormat(value());
            // nFormat has a default, so its value alone cannot tell "--format upper" from no
            // --format.
            formatGiven = true;
        } else if (name == "--width") {
            options.width = ParseWidth(value());
        } else {
            throw UsageError{"unknown option " + std::string(argument)};
        }
    }

    if (action && !positional.empty())
        throw UsageError{std::string(ActionName(*action)) +
                         " takes no hexagram number and no sections"};
    if (!action && positional.empty())
        throw UsageError{"missing hexagram number"};
    options.action = action.value_or(ReadAction::sections);

    if (options.bJson && !IsCasting(options.action))
        throw UsageError{"--json needs --cast or --toss"};
    if (options.bDialog && !IsCasting(options.action))
        throw UsageError{"--dialog needs --cast or --toss"};
    if (options.bJson) {
        for (const auto& [given, option] :
             {std::pair{formatGiven, "--format"}, std::pair{options.bRaw, "--raw"},
              std::pair{options.bDialog, "--dialog"},
              std::pair{options.width.has_value(), "--width"}}) {
            if (given)
                throw UsageError{std::string("--json and ") + option + " cannot be used together"};
        }
    }
    // Presence counts here, not the value, so --width 0 is refused with --raw as well.
    if (options.bRaw && options.width)
        throw UsageError{"--raw writes the text as read and cannot be wrapped by --width"};
    if (options.action == ReadAction::check || options.action == ReadAction::list) {
        if (formatGiven || options.bRaw)
            throw UsageError{std::string(ActionName(options.action)) +
                             " prints no reading and takes no " +
                             (formatGiven ? "--format" : "--raw")};
    }

    if (options.action == ReadAction::sections) {
        // With no action set, the check above has ensured at least one positional argument, so
        // front() is valid.
        options.nKingWen = ParseHexagramNumber(positional.front());
        for (std::size_t index = 1; index < positional.size(); ++index)
            options.sections.push_back(ParseSection(positional[index]));
        if (options.sections.empty())
            options.sections = {0, 1, 2, 3, 4, 5, 6};
    }
    return options;
}

} // namespace interp
