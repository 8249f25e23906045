#pragma once

// What tavel-read prints of a cast beyond the dialog's reading: a summary of
// its lines, the hexagram, the changing lines and the relating hexagram; the
// same as one JSON object; and the list of the 64 hexagrams.

#include "core/cast_lines.h"
#include "core/tables.h"
#include "interp/reading.h"
#include "kit/base/cstring.h"

#include <optional>
#include <string>
#include <vector>

namespace interp {

const HexagramInfo& HexagramByKingWen(int nKingWen);

struct CastReading {
    core::LineValues lines{};
    const HexagramInfo* pHexagram = nullptr;
    Reading reading; // section 0 and the changing lines, as the dialog assembles them
    const HexagramInfo* pRelating = nullptr; // null when no line changes
    Reading relating;                        // the relating hexagram's section 0
};

// Reads the cast's reading in the given kind, and the relating hexagram's
// section 0 unless `withRelating` is false.
CastReading ReadCast(const std::string& folder, const core::LineValues& lines,
                     SectionFormat nFormat, bool withRelating);

// Every piece of both readings that could not be read.
std::vector<const SectionReading*> Failures(const CastReading& cast);

// The six lines drawn as text, the top line first, changing lines marked:
// "  6  ----x----  6".
CString LinesDrawing(const core::LineValues& lines);

// The drawing, the hexagram, the changing lines and the relating hexagram,
// each hexagram with its number, name and meaning; CR LF line ends.
CString CastSummary(const CastReading& cast);

// The summary, the reading, then the relating hexagram's section 0.
CString CastText(const CastReading& cast);

// The cast as one JSON object in UTF-8 (read with fmtPlain): hexagram,
// lines, changing, relating and sections.
std::string CastJson(const CastReading& cast);

struct ListedHexagram {
    int nKingWen = 0;
    const HexagramInfo* pHexagram = nullptr;
    SectionReading section0; // for the meaning
};

// The 64 by King Wen number, each with its section 0 read for its meaning.
std::vector<ListedHexagram> ListHexagrams(const std::string& folder);

// One line for each: number, name, meaning, lower and upper trigram.
CString ListText(const std::vector<ListedHexagram>& hexagrams);

} // namespace interp
