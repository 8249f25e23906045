#pragma once

// The reading of a cast, as "Text..." shows it: the hexagram's section 0,
// then the section of each changing line (value 6 or 9), bottom line first,
// joined with nothing between them. tavel-read assembles its readings with
// the same functions.

#include "interp/read_section.h"
#include "kit/base/cstring.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace interp {

inline constexpr int kReadingLines = 6;

// "TQ\tq05.txt" for King Wen number 5: the file's name relative to the
// program folder, with '\' as the separator.
CString InterpretationFileName(int nKingWen);

struct Reading {
    CString strText;                     // the pieces joined, as the dialog shows them
    std::vector<SectionReading> aPieces; // one for each section asked for, in order
    bool bComplete = true; // false when a file could not be read or a section was missing
};

// The sections of a cast's reading: 0, then each line whose value is 6 or 9.
std::vector<int> CastSections(std::span<const std::int32_t, kReadingLines> aLineSum);

// The given sections of the file of the hexagram of King Wen number
// nKingWen, in the given order, over the program folder `folder` (ending in '/').
Reading AssembleSectionsIn(const std::string& folder, int nKingWen, std::span<const int> sections,
                           SectionFormat nFormat);

// The reading of a cast over the program folder `folder`.
Reading AssembleReadingIn(const std::string& folder, int nKingWen,
                          std::span<const std::int32_t, kReadingLines> aLineSum,
                          SectionFormat nFormat = fmtUpperHeading);

} // namespace interp

// The reading over the program folder, for the hexagram of King Wen number
// nKingWen and the six line values aLineSum, line 1 first.
CString AssembleReading(int nKingWen,
                        std::span<const std::int32_t, interp::kReadingLines> aLineSum);
