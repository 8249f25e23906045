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
constexpr int kSectionsPerFile = kReadingLines + 1;

struct Stretch {
    int nLine = 1;        // where it starts, counted in text-mode lines
    std::string strWhere; // "preamble", "section 3", "unnumbered section at line 9"
    std::string strText;
};

// The first byte that does not decode as Windows-1251 text: the unassigned
// 0x98, or a control character other than CR, LF and tab.
std::string FirstUndecodable(const Stretch& stretch) {
    int line = stretch.nLine;
    for (const char character : stretch.strText) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == '\n')
            ++line;
        const bool control = byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t';
        if (control || byte == 0x7F || byte == 0x98) {
            char text[96];
            std::snprintf(text, sizeof text, "line %d: byte 0x%02X is not %s", line, byte,
                          byte == 0x98 ? "a Windows-1251 character" : "text");
            return text;
        }
    }
    return {};
}

void CheckFile(const std::string& folder, int nKingWen, std::vector<std::string>& problems) {
    const std::string path = InterpretationPath(folder, InterpretationFileName(nKingWen));
    const auto report = [&](const std::string& where, const std::string& what) {
        problems.push_back(path + ": " + (where.empty() ? "" : where + ": ") + what);
    };

    CStdioFile file;
    CFileException error;
    if (!file.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::typeText, &error)) {
        report("", "cannot be opened, error = " + std::to_string(error.m_cause));
        return;
    }

    std::vector<Stretch> stretches{{1, "preamble", {}}};
    std::array<std::vector<int>, kSectionsPerFile> sectionLines;
    int line = 1;
    for (;;) {
        CString text;
        const kit::ScanResult scanned = kit::ScanUntil(file, '#', &text);
        stretches.back().strText += text.Str();
        line += static_cast<int>(std::count(text.View().begin(), text.View().end(), '\n'));
        if (scanned == kit::ScanResult::endOfFile || file.Buffered().empty())
            break;
        CString marker;
        kit::ScanUntil(file, '\n', &marker);
        int number = 0;
        Stretch section{line, {}, marker.Str()};
        if (kit::ScanDecimal(marker.View().substr(1), number)) {
            section.strWhere = "section " + std::to_string(number);
            if (number >= 0 && number < kSectionsPerFile)
                sectionLines[static_cast<std::size_t>(number)].push_back(line);
        } else {
            section.strWhere = "unnumbered section at line " + std::to_string(line);
            report("line " + std::to_string(line), "marker line without a section number");
        }
        stretches.push_back(std::move(section));
    }
    if (file.ReadError() != CFileException::none) {
        report("", "cannot be read, error = " + std::to_string(file.ReadError()));
        return;
    }

    for (int section = 0; section < kSectionsPerFile; ++section) {
        const std::vector<int>& lines = sectionLines[static_cast<std::size_t>(section)];
        const std::string where = "section " + std::to_string(section);
        if (lines.empty()) {
            report(where, "missing");
        } else if (lines.size() > 1) {
            std::string at;
            for (const int markerLine : lines)
                at += (at.empty() ? "" : ", ") + std::to_string(markerLine);
            report(where, "present " + std::to_string(lines.size()) + " times, on lines " + at);
        }
    }
    for (const Stretch& stretch : stretches) {
        const std::string fault = FirstUndecodable(stretch);
        if (!fault.empty())
            report(stretch.strWhere, fault);
    }
}

} // namespace

std::vector<std::string> CheckLibrary(const std::string& folder) {
    std::vector<std::string> problems;
    for (int nKingWen = 1; nKingWen <= kHexagramCount; ++nKingWen)
        CheckFile(folder, nKingWen, problems);
    return problems;
}

} // namespace interp
