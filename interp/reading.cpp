/*
 * Puts a cast's reading together: the line values choose the sections, and each section is read
 * from the hexagram's file and appended in order. A failed section does not stop the rest; its
 * error text takes its place and bComplete turns false.
 */
#include "interp/reading.h"

#include "kit/base/module_path.h"

namespace interp {

CString InterpretationFileName(int nKingWen) {
    CString name;
    // Padded to two digits: 5 gives "tq05", 13 gives "tq13".
    name.Format("TQ\\tq%02d.txt", nKingWen);
    return name;
}

// Values 9, 8, 7, 9, 7, 9 give sections 0, 1, 4 and 6.
std::vector<int> CastSections(std::span<const std::int32_t, kReadingLines> aLineSum) {
    std::vector<int> sections{0};
    for (int line = 1; line <= kReadingLines; ++line) {
        const std::int32_t value = aLineSum[static_cast<std::size_t>(line - 1)];
        if (value == 6 || value == 9)
            sections.push_back(line);
    }
    return sections;
}

Reading AssembleSectionsIn(const std::string& folder, int nKingWen, std::span<const int> sections,
                           SectionFormat nFormat) {
    const CString file = InterpretationFileName(nKingWen);
    Reading reading;
    for (const int section : sections) {
        SectionReading piece = ReadSectionIn(folder, section, file, nFormat);
        reading.strText += piece.strText;
        reading.bComplete = reading.bComplete && piece.status == SectionStatus::found;
        // Moved last, since the text and status are used above.
        reading.aPieces.push_back(std::move(piece));
    }
    return reading;
}

Reading AssembleReadingIn(const std::string& folder, int nKingWen,
                          std::span<const std::int32_t, kReadingLines> aLineSum,
                          SectionFormat nFormat) {
    return AssembleSectionsIn(folder, nKingWen, CastSections(aLineSum), nFormat);
}

} // namespace interp

CString AssembleReading(int nKingWen,
                        std::span<const std::int32_t, interp::kReadingLines> aLineSum) {
    return interp::AssembleReadingIn(kit::ProgramFolder(), nKingWen, aLineSum).strText;
}
