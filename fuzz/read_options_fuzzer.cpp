// Feeds tavel-read's command line parser arbitrary arguments: the input is
// split at NUL bytes into the words after the program's name. Parsing must
// end in options or a UsageError, never a crash, and what it accepts must
// hold together: six line values 6 to 9 for a cast, a King Wen number 1 to
// 64 and at least one section for a reading, and a width of 0 or more.

#include "interp/read_options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "accepted a command line whose %s does not hold\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    std::vector<const char*> arguments;
    for (const std::string& word : words)
        arguments.push_back(word.c_str());

    interp::ReadOptions options;
    try {
        options = interp::ParseReadArguments(arguments);
    } catch (const interp::UsageError& error) {
        if (error.message.empty())
            Fail("message");
        return 0;
    }
    // --help and --version end the parse wherever they stand, as GNU tools
    // do, so what came before them need not hold together.
    if (options.action == interp::ReadAction::help || options.action == interp::ReadAction::version)
        return 0;
    if (options.width && *options.width < 0)
        Fail("width");
    switch (options.action) {
    case interp::ReadAction::cast:
        for (const std::int32_t value : options.lines) {
            if (value < 6 || value > 9)
                Fail("line values");
        }
        if (interp::ParseLineValues(interp::LineValuesText(options.lines)) != options.lines)
            Fail("line values' text");
        break;
    case interp::ReadAction::sections:
        if (options.nKingWen < 1 || options.nKingWen > 64)
            Fail("hexagram number");
        if (options.sections.empty())
            Fail("sections");
        break;
    default:
        break;
    }
    if (options.bJson && (options.bRaw || options.bDialog || options.width))
        Fail("--json");
    return 0;
}
