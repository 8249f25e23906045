#pragma once

// Reads one numbered section of an interpretation file and turns it into
// display text for a multi-line edit control: the text's own line breaks are
// dissolved, an empty line becomes a paragraph break (CR LF CR LF), and the
// heading is upper-cased or wrapped in LaTeX or HTML markup as asked.

#include "kit/base/cstring.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What surrounds the heading and how paragraph breaks are written. Any value
// outside 1..10 behaves as fmtPlain.
enum SectionFormat : std::int32_t {
    fmtPlain = 0,
    fmtUpperHeading = 1,
    fmtLatexSection = 2,
    fmtLatexSubsection = 3,
    fmtLatexSubsubsection = 4,
    fmtLatexBold = 5,
    fmtHtmlH1 = 6,
    fmtHtmlH2 = 7,
    fmtHtmlH3 = 8,
    fmtHtmlBold = 9,
    fmtWithPath = 10,
};

// Section nSection of the file strFile, a name relative to the program folder
// such as "TQ\tq05.txt", as display text; or, when the file cannot be read or
// holds no such section, a one-line text that says so. Opens and scans the
// file afresh on every call.
CString ReadSection(int nSection, const CString& strFile, SectionFormat nFormat);

namespace interp {

inline constexpr int kFormatCount = 11;

// The names tavel-read knows the kinds by: "plain", "upper", "latex-section"...
// Null for a value outside 0..10.
const char* SectionFormatName(SectionFormat nFormat);
std::optional<SectionFormat> SectionFormatFromName(std::string_view name);

enum class SectionStatus {
    found,
    missing,    // the file holds no section of that number
    unreadable, // the file could not be opened or read
};

struct SectionReading {
    CString strText;
    SectionStatus status = SectionStatus::found;
    int nCause = 0; // the CFileException cause when unreadable
};

// ReadSection over the program folder `folder` (ending in '/'), telling the
// outcomes apart.
SectionReading ReadSectionIn(const std::string& folder, int nSection, const CString& strFile,
                             SectionFormat nFormat);

// The file system path of strFile inside `folder`: its '\' separators become
// '/', and its Windows-1251 bytes UTF-8.
std::string InterpretationPath(const std::string& folder, const CString& strFile);

} // namespace interp
