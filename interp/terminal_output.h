#pragma once

// How tavel-read's text reaches its standard output: the program's
// Windows-1251 with CR LF line ends becomes the terminal's character set with
// LF line ends, wrapped to a width where one is asked for, and is written
// with every failure told apart from success.

#include "kit/base/cstring.h"

#include <string>
#include <string_view>

namespace interp {

// The character set of the user's locale (LC_CTYPE, as set by setlocale),
// for kit::FromCp1251. The C and POSIX locales name none beyond ASCII, which
// would turn every Russian letter into '?': there the text goes out as UTF-8.
std::string OutputCodeset();

// The width of the terminal behind `descriptor`, or 0 when it is not a
// terminal, so that output to a file or a pipe is never wrapped.
int TerminalWidth(int descriptor);

// Lines of Windows-1251 text (one byte, one column) longer than `width`
// broken at spaces, the spaces at a break dropped; a word longer than the
// width stands alone on its line. A width of 0 leaves the text as it is.
std::string WrapLines(std::string_view text, int width);

// Display text as the terminal shows it: LF line ends, wrapped to `width`,
// in `codeset`, and ending with a line break.
std::string TerminalText(const CString& text, const std::string& codeset, int width);

// Writes to a descriptor without buffering, and remembers the first failure
// (ENOSPC from a full disk, EPIPE from a closed pipe, ...); after one, it
// writes nothing more.
class Output {
public:
    explicit Output(int descriptor)
        : m_descriptor(descriptor) {}

    bool Write(std::string_view bytes);
    int Error() const { return m_error; }

private:
    int m_descriptor;
    int m_error = 0;
};

} // namespace interp
