#pragma once

// The few scanf conversions that the interpretation reader is written with,
// as functions over a CStdioFile or a string. They keep scanf's results but
// have no fixed buffers: whatever they read is kept whole.

#include "kit/base/cstring.h"
#include "kit/base/stdiofile.h"

#include <string_view>

namespace kit {

enum class ScanResult {
    stored,    // at least one character matched
    noMatch,   // the next character ends the conversion at once
    endOfFile, // nothing was left to read
};

// The scanset conversion "%[^c]" with c = `stop`: every character up to, not
// including, the first `stop` or the end of the file. Skips no white space.
// The characters are appended to `into`, or dropped when it is null, as
// "%*[^c]" drops them.
ScanResult ScanUntil(CStdioFile& file, char stop, CString* into);

// The "%d" conversion over a string: white space skipped, an optional sign,
// then decimal digits up to the first other character. False when no digit
// follows, and when the number lies outside the range of int (where scanf
// would wrap it round into some other number).
bool ScanDecimal(std::string_view text, int& value);

} // namespace kit
