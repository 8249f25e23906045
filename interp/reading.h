#pragma once

// The reading of a cast, as "Text..." shows it: the hexagram's section 0,
// then the section of each changing line (value 6 or 9), bottom line first,
// joined with nothing between them.

#include "kit/base/cstring.h"

#include <cstdint>
#include <span>
#include <string>

namespace interp {

inline constexpr int kReadingLines = 6;

// "TQ\tq05.txt" for King Wen number 5: the file's name relative to the
// program folder, with '\' as the separator.
CString InterpretationFileName(int nKingWen);

struct Reading {
    CString strText;
    bool bComplete = true; // false when a file could not be read or a section was missing
};

// The reading over the program folder `folder` (ending in '/').
Reading AssembleReadingIn(const std::string& folder, int nKingWen,
                          std::span<const std::int32_t, kReadingLines> aLineSum);

} // namespace interp

// The reading over the program folder, for the hexagram of King Wen number
// nKingWen and the six line values aLineSum, line 1 first.
CString AssembleReading(int nKingWen,
                        std::span<const std::int32_t, interp::kReadingLines> aLineSum);
