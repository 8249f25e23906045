#pragma once

// The few scanf conversions that the interpretation reader is written with,
// as functions over a CStdioFile or a string. They keep scanf's results, but
// in place of scanf's fixed buffers they take a limit: a match may grow to it
// and no further, so a file without an end in sight can take neither the
// memory nor the time with it.

#include "kit/base/cstring.h"
#include "kit/base/stdiofile.h"

#include <cstddef>
#include <string_view>

namespace kit {

enum class ScanResult {
    stored,    // at least one character matched
    noMatch,   // the next character ends the conversion at once
    endOfFile, // nothing was left to read
    tooLong,   // the match runs past the limit; the rest is left unread
};

// The scanset conversion "%[^c]" with c = `stop`: every character up to, not
// including, the first `stop` or the end of the file. Skips no white space.
// The characters are appended to `into`, or dropped when it is null, as
// "%*[^c]" drops them. A match longer than `limit` characters stops after
// `limit` of them, appended or dropped, and gives tooLong.
ScanResult ScanUntil(CStdioFile& file, char stop, CString* into, std::size_t limit);

// The "%d" conversion over a string: white space skipped, an optional sign,
// then decimal digits up to the first other character. False when no digit
// follows, and when the number lies outside the range of int (where scanf
// would wrap it round into some other number).
bool ScanDecimal(std::string_view text, int& value);

} // namespace kit
