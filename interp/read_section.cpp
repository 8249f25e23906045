/*
 * Finds one numbered section in an interpretation file and formats it for display. ReadSectionIn
 * builds the path and opens the file; ReadSectionFrom scans the stream from marker line to marker
 * line, then puts the heading and text together and passes them through Normalise. Failures come
 * back as a SectionReading too, with a status for the program and a one-line text for the reader.
 * Texts stay in Windows-1251 throughout, while paths are UTF-8.
 */
#include "interp/read_section.h"

#include "kit/base/codepage.h"
#include "kit/base/module_path.h"
#include "kit/base/stdiofile.h"
#include "kit/base/textscan.h"

#include <algorithm>
#include <array>

namespace interp {
namespace {

struct FormatInfo {
    const char* pszName;
    const char* pszBefore;
    const char* pszAfter;
};

// A row's position is its SectionFormat value, so the order must follow the enum: both the lookup
// by name and the choice of markup depend on it. The rows with empty markup for "upper" and
// "with-path" get their effect in ReadSectionFrom.
constexpr std::array<FormatInfo, kFormatCount> kFormats = {{
    {"plain", "", ""},
    {"upper", "", ""},
    {"latex-section", "\\section{", "}"},
    {"latex-subsection", "\\subsection{", "}"},
    {"latex-subsubsection", "\\subsubsection{", "}"},
    {"latex-bold", "{\\bf ", "}"},
    {"html-h1", "<h1>", "</h1>"},
    {"html-h2", "<h2>", "</h2>"},
    {"html-h3", "<h3>", "</h3>"},
    {"html-bold", "<b>", "</b>"},
    {"with-path", "", ""},
}};

bool IsKnown(SectionFormat nFormat) {
    return nFormat >= 0 && nFormat < kFormatCount;
}

// The cast matters where char is signed: a byte of 0x80 or more would be negative there and pass
// the test.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// The heading is the marker line less its first four characters: '#', the
// number and the separators, when the number has one or two digits.
CString Heading(const CString& marker) {
    // "#5. Name" gives "Name" directly; "#12. Name" gives " Name", which is why the trim follows.
    CString heading = marker.Mid(4);
    heading.Trim(" ");
    return heading;
}

void Normalise(CString& text, SectionFormat nFormat) {
    const bool html = nFormat >= fmtHtmlH1 && nFormat <= fmtHtmlBold;
    // The order of these steps matters. "@@" holds the place of a paragraph break while the
    // remaining single LFs become spaces: "a\nb\n\nc" goes through "a\nb@@c" and "a b@@c" to "a
    // b", a break, and "c". Doubled spaces are reduced after that, since an LF beside a space
    // makes two.
    text.Replace("\n\n", "@@");
    text.Replace("\n", " ");
    text.Replace("@@", html ? "\r\n\r\n<p>" : "\r\n\r\n");
    text.Replace("  ", " ");
    text.TrimRight(" ");
    text.TrimLeft(" ");
    text.Replace("\r\n\r\n ", "\r\n\r\n");
}

SectionReading Unreadable(int nSection, const CString& strFile, const std::string& path, int cause,
                          int osError) {
    SectionReading reading;
    reading.nSection = nSection;
    reading.status = SectionStatus::unreadable;
    reading.nCause = cause;
    reading.nOsError = osError;
    reading.strPath = path;
    reading.strText.Format("Can't open file %s, error = %u!!!\r\n", strFile.GetString(),
                           static_cast<unsigned>(cause));
    return reading;
}

SectionReading TooLong(int nSection, const CString& strFile, const std::string& path) {
    SectionReading reading;
    reading.nSection = nSection;
    reading.status = SectionStatus::tooLong;
    reading.strPath = path;
    reading.strText.Format(
        "File %s holds a section or marker line longer than %zu characters!!!\r\n",
        strFile.GetString(), kMaxSectionLength);
    return reading;
}

} // namespace

const char* SectionFormatName(SectionFormat nFormat) {
    return IsKnown(nFormat) ? kFormats[static_cast<std::size_t>(nFormat)].pszName : nullptr;
}

// The match is exact, case included. The row found is the value itself: "html-h1" stands at index
// 6, which is fmtHtmlH1.
std::optional<SectionFormat> SectionFormatFromName(std::string_view name) {
    for (std::size_t kind = 0; kind < kFormats.size(); ++kind) {
        if (name == kFormats[kind].pszName)
            return static_cast<SectionFormat>(kind);
    }
    return std::nullopt;
}

std::string InterpretationPath(const std::string& folder, const CString& strFile) {
    CString name = strFile;
    name.Replace("\\", "/");
    // The folder is joined as it is, so it must end in '/'. Plain ASCII is the same in both
    // encodings and skips the conversion.
    return folder + (IsAscii(name.View()) ? name.Str() : kit::Utf8FromCp1251(name.View()));
}

SectionReading ReadSectionIn(const std::string& folder, int nSection, const CString& strFile,
                             SectionFormat nFormat) {
    const std::string path = InterpretationPath(folder, strFile);
    CStdioFile file;
    CFileException error;
    if (!file.Open(path.c_str(),
                   CStdioFile::modeRead | CStdioFile::shareExclusive | CStdioFile::typeText,
                   &error))
        return Unreadable(nSection, strFile, path, error.m_cause, error.m_lOsError);
    return ReadSectionFrom(file, nSection, strFile, path, nFormat);
}

SectionReading ReadSectionFrom(CStdioFile& file, int nSection, const CString& strFile,
                               const std::string& path, SectionFormat nFormat) {
    // Each round reads the stretch up to the next '#', dropped unread, and
    // the marker line from that '#' to its LF. An empty stretch (a file that
    // begins with '#') is an empty preamble, not the end of the scan. Every
    // stretch and marker line, kept or dropped, is bounded by
    // kMaxSectionLength, where the first reader's buffers were fixed and this
    // one's grew without end.
    CString marker;
    CString text;
    bool found = false;
    while (!found) {
        const kit::ScanResult skipped = kit::ScanUntil(file, '#', nullptr, kMaxSectionLength);
        if (skipped == kit::ScanResult::endOfFile)
            break;
        if (skipped == kit::ScanResult::tooLong)
            return TooLong(nSection, strFile, path);
        marker.Empty();
        const kit::ScanResult markerRead = kit::ScanUntil(file, '\n', &marker, kMaxSectionLength);
        if (markerRead == kit::ScanResult::tooLong)
            return TooLong(nSection, strFile, path);
        if (markerRead != kit::ScanResult::stored)
            break;
        int number = 0;
        // The substr steps over the '#'. ScanDecimal must succeed as well, since number starts at
        // 0 and a marker line without a number would otherwise match section 0. The first section
        // with the wanted number ends the search.
        if (kit::ScanDecimal(marker.View().substr(1), number) && number == nSection) {
            // Only tooLong is refused: the last section of a file has no '#' after it, and its
            // text still counts.
            if (kit::ScanUntil(file, '#', &text, kMaxSectionLength) == kit::ScanResult::tooLong)
                return TooLong(nSection, strFile, path);
            found = true;
        }
    }
    // Asked before found is looked at, because a read that failed midway could otherwise pass for
    // a missing section or a shorter text.
    if (file.ReadError() != CFileException::none)
        return Unreadable(nSection, strFile, path, file.ReadError(), file.ReadOsError());
    // The caller's stream is closed from here on, also when the section turns out to be missing.
    file.Close();

    SectionReading reading;
    reading.nSection = nSection;
    reading.strPath = path;
    if (!found) {
        reading.status = SectionStatus::missing;
        reading.strText.Format("Section %d not found in file %s!!!\r\n", nSection,
                               strFile.GetString());
        return reading;
    }

    const FormatInfo& kind = kFormats[IsKnown(nFormat) ? static_cast<std::size_t>(nFormat) : 0];
    reading.strHeading = Heading(marker);
    CString& result = reading.strText;
    if (nFormat == fmtWithPath) {
        // The path is turned back into Windows-1251 to match the rest of the text. The blank line
        // after it becomes a paragraph break in Normalise.
        result = IsAscii(path) ? CString(path) : CString(kit::Cp1251FromUtf8(path));
        result += "\n\n";
    }
    result += kind.pszBefore;
    result += reading.strHeading;
    result += kind.pszAfter;
    // This has to come before the text is appended, so that the heading alone is upper-cased.
    if (nFormat == fmtUpperHeading)
        result.MakeUpper();
    result += text;
    Normalise(result, nFormat);
    // Moved only now, after its copy into the display text; strBody keeps the section as read,
    // without Normalise.
    reading.strBody = std::move(text);
    return reading;
}

CString ParagraphsOf(const CString& strBody) {
    CString text = strBody;
    Normalise(text, fmtPlain);
    // Normalise trims spaces only, so breaks left at either end are removed here.
    text.Trim(" \r\n");
    return text;
}

CString MeaningOf(const CString& heading) {
    const std::string_view text = heading.View();
    // The last ". " counts, not the first: "13. A. B" gives "B", where the first would give "A.
    // B".
    const std::size_t stop = text.rfind(". ");
    CString meaning = stop == std::string_view::npos ? heading : CString(text.substr(stop + 2));
    meaning.Trim(" ");
    return meaning;
}

} // namespace interp

// The status is dropped here; a failure reaches the caller only as its one-line text.
CString ReadSection(int nSection, const CString& strFile, SectionFormat nFormat) {
    return interp::ReadSectionIn(kit::ProgramFolder(), nSection, strFile, nFormat).strText;
}
