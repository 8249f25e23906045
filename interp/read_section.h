#pragma once

// Reads one numbered section of an interpretation file and turns it into
// display text for a multi-line edit control: the text's own line breaks are
// dissolved, an empty line becomes a paragraph break (CR LF CR LF), and the
// heading is upper-cased or wrapped in LaTeX or HTML markup as asked.

#include "kit/base/cstring.h"

#include <cstddef>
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

class CStdioFile;

namespace interp {

inline constexpr int kFormatCount = 11;

// The names tavel-read knows the kinds by: "plain", "upper", "latex-section"...
// Null for a value outside 0..10.
const char* SectionFormatName(SectionFormat nFormat);
std::optional<SectionFormat> SectionFormatFromName(std::string_view name);

// The longest marker line and stretch of text the reader reads, far above any
// real reading: a longer one, the wanted section's or one passed over on the
// way, stops the read, so that memory and time stay bounded whatever the
// file holds.
inline constexpr std::size_t kMaxSectionLength = 1024 * 1024;

enum class SectionStatus {
    found,
    missing,    // the file holds no section of that number
    unreadable, // the file could not be opened or read
    tooLong,    // a marker line or stretch on the way is longer than kMaxSectionLength
};

struct SectionReading {
    int nSection = 0;
    // The display text; otherwise a one-line text that says what went wrong.
    CString strText;
    SectionStatus status = SectionStatus::found;
    int nCause = 0;      // the CFileException cause when unreadable
    int nOsError = 0;    // the errno behind it, 0 when there is none
    std::string strPath; // the full path of the file
    // Of a found section: its heading, spaces trimmed, and its text as read.
    CString strHeading;
    CString strBody;
};

// ReadSection over the program folder `folder` (ending in '/'), telling the
// outcomes apart.
SectionReading ReadSectionIn(const std::string& folder, int nSection, const CString& strFile,
                             SectionFormat nFormat);

// The scan and the formatting of ReadSectionIn over a stream that is already
// open; `strFile` and `path` only name the file in the texts.
SectionReading ReadSectionFrom(CStdioFile& file, int nSection, const CString& strFile,
                               const std::string& path, SectionFormat nFormat);

// A section's text as plain paragraphs: line breaks dissolved as in the
// display text, paragraphs separated by CR LF CR LF, and no break at either end.
CString ParagraphsOf(const CString& strBody);

// The meaning in the heading of a section 0, "13. Т'УНГ ЖЕН. Содружество":
// what follows its last ". ", or the whole heading when it has none.
CString MeaningOf(const CString& heading);

// The file system path of strFile inside `folder`: its '\' separators become
// '/', and its Windows-1251 bytes UTF-8.
std::string InterpretationPath(const std::string& folder, const CString& strFile);

} // namespace interp
