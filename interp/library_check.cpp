/*
 * Checks the 64 interpretation files of a folder and describes each problem in one string. A file
 * is read in turns: text up to a '#', then the marker line, whose number names the section that
 * the following text belongs to. Bad bytes and structural problems are gathered in separate lists
 * and merged at the end under one limit per file. Missing and repeated sections are judged only
 * once the whole file has been read.
 */
#include "interp/library_check.h"

#include "interp/read_section.h"
#include "interp/reading.h"
#include "kit/base/codepage.h"
#include "kit/base/stdiofile.h"
#include "kit/base/textscan.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace interp {
namespace {

constexpr int kHexagramCount = 64;
// Section 0 comes on top of one section for each line, so valid numbers run from 0 to
// kReadingLines.
constexpr int kSectionsPerFile = kReadingLines + 1;
// A file may be anything; the check keeps only a few marker lines of each
// section and stops listing a file's problems after this many.
constexpr std::size_t kLinesKeptPerSection = 10;
constexpr std::size_t kMostProblemsPerFile = 50;

// The first byte that does not decode as Windows-1251 text: the unassigned
// 0x98, or a control character other than CR, LF and tab. `line` is where
// the text starts, counted in text-mode lines.
std::string FirstUndecodable(std::string_view text, int line) {
    for (const char character : text) {
        // Plain char may be signed, and 0x98 would then compare as a negative number.
        const auto byte = static_cast<unsigned char>(character);
        if (byte == '\n')
            ++line;
        const bool control = byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t';
        if (control || byte == 0x7F || byte == 0x98) {
            char fault[96];
            std::snprintf(fault, sizeof fault, "line %d: byte 0x%02X is not %s", line, byte,
                          byte == 0x98 ? "a Windows-1251 character" : "text");
            return fault;
        }
    }
    return {};
}

struct SectionMarkers {
    // Counts every marker, also those whose lines are no longer kept, so the report can give the
    // true total.
    std::size_t nCount = 0;
    std::vector<int> aLines; // the first kLinesKeptPerSection of them
};

void CheckFile(const std::string& folder, int nKingWen, std::vector<std::string>& problems) {
    const std::string path = InterpretationPath(folder, InterpretationFileName(nKingWen));
    std::vector<std::string> found;
    std::vector<std::string> undecodable;
    const auto describe = [&](const std::string& where, const std::string& what) {
        return path + ": " + (where.empty() ? "" : where + ": ") + what;
    };
    const auto finish = [&] {
        // With 30 structural problems and 40 bad bytes, the 70 are cut to 50 and the closing note
        // makes 51. Structural problems go first and so survive the cut; the second list is
        // cleared because its entries have already been moved over.
        if (found.size() + undecodable.size() > kMostProblemsPerFile) {
            found.insert(found.end(), undecodable.begin(), undecodable.end());
            found.resize(kMostProblemsPerFile);
            found.push_back(describe("", "further problems not listed"));
            undecodable.clear();
        }
        problems.insert(problems.end(), found.begin(), found.end());
        problems.insert(problems.end(), undecodable.begin(), undecodable.end());
    };

    CStdioFile file;
    CFileException error;
    if (!file.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::typeText, &error)) {
        // Nothing else has been gathered yet, so this single problem bypasses finish, and
        // CheckLibrary goes on with the next file.
        problems.push_back(
            describe("", "cannot be opened, error = " + std::to_string(error.m_cause)));
        return;
    }

    // Each stretch of text is checked as it is read and then dropped.
    std::array<SectionMarkers, kSectionsPerFile> sections;
    // Names the section being read in later messages; each marker line replaces it.
    std::string where = "preamble";
    int line = 1;
    int stretchLine = 1;
    bool faulted = false; // one undecodable byte is reported for each stretch
    bool cutShort = false;
    const auto checkText = [&](std::string_view text, int from) {
        // The list may grow to one more than the limit, which is how finish can tell that
        // something has to be left out.
        if (faulted || undecodable.size() > kMostProblemsPerFile)
            return;
        if (const std::string fault = FirstUndecodable(text, from); !fault.empty()) {
            undecodable.push_back(describe(where, fault));
            faulted = true;
        }
    };
    for (;;) {
        CString text;
        const kit::ScanResult scanned = kit::ScanUntil(file, '#', &text, kMaxSectionLength);
        if (scanned == kit::ScanResult::tooLong) {
            found.push_back(describe(where, "longer than " + std::to_string(kMaxSectionLength) +
                                                " characters"));
            cutShort = true;
            break;
        }
        checkText(text.View(), stretchLine);
        // Only the stretches of text advance the line count. This relies on ScanUntil leaving the
        // LF that ends a marker line to the next stretch, which is therefore counted from the
        // marker's own line.
        line += static_cast<int>(std::count(text.View().begin(), text.View().end(), '\n'));
        if (scanned == kit::ScanResult::endOfFile || file.Buffered().empty())
            break;
        CString marker;
        if (kit::ScanUntil(file, '\n', &marker, kMaxSectionLength) == kit::ScanResult::tooLong) {
            found.push_back(describe("line " + std::to_string(line),
                                     "marker line longer than " +
                                         std::to_string(kMaxSectionLength) + " characters"));
            cutShort = true;
            break;
        }
        stretchLine = line;
        faulted = false;
        int number = 0;
        // The marker's first character, the '#', is dropped before the number is read.
        if (kit::ScanDecimal(marker.View().substr(1), number)) {
            where = "section " + std::to_string(number);
            // A number outside the range still names its text in messages but is not counted as a
            // section.
            if (number >= 0 && number < kSectionsPerFile) {
                SectionMarkers& markers = sections[static_cast<std::size_t>(number)];
                ++markers.nCount;
                if (markers.aLines.size() < kLinesKeptPerSection)
                    markers.aLines.push_back(line);
            }
        } else {
            where = "unnumbered section at line " + std::to_string(line);
            if (found.size() <= kMostProblemsPerFile)
                found.push_back(describe("line " + std::to_string(line),
                                         "marker line without a section number"));
        }
        // Runs after `where` has changed, so a bad byte in the marker line is reported under the
        // section it opens. It also uses up the one report that this section's text would have
        // had.
        checkText(marker.View(), line);
    }
    // A file that was not read to its end skips the section count, since sections beyond that
    // point would wrongly be called missing. When a scan was cut short, its own problem is already
    // in the list.
    if (file.ReadError() != CFileException::none || cutShort) {
        if (!cutShort)
            found.push_back(
                describe("", "cannot be read, error = " + std::to_string(file.ReadError())));
        finish();
        return;
    }

    std::vector<std::string> sectionProblems;
    for (int section = 0; section < kSectionsPerFile; ++section) {
        const SectionMarkers& markers = sections[static_cast<std::size_t>(section)];
        const std::string name = "section " + std::to_string(section);
        if (markers.nCount == 0) {
            sectionProblems.push_back(describe(name, "missing"));
        } else if (markers.nCount > 1) {
            std::string at;
            for (const int markerLine : markers.aLines)
                at += (at.empty() ? "" : ", ") + std::to_string(markerLine);
            // Twelve markers for one section list the first ten lines, then ", ...".
            if (markers.nCount > markers.aLines.size())
                at += ", ...";
            sectionProblems.push_back(describe(name, "present " + std::to_string(markers.nCount) +
                                                         " times, on lines " + at));
        }
    }
    found.insert(found.end(), sectionProblems.begin(), sectionProblems.end());
    finish();
}

} // namespace

// Problems come in King Wen order, and an empty result means that none were found.
std::vector<std::string> CheckLibrary(const std::string& folder) {
    std::vector<std::string> problems;
    for (int nKingWen = 1; nKingWen <= kHexagramCount; ++nKingWen)
        CheckFile(folder, nKingWen, problems);
    return problems;
}

} // namespace interp
