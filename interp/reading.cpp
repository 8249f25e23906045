#include "interp/reading.h"

#include "interp/read_section.h"
#include "kit/base/module_path.h"

namespace interp {

CString InterpretationFileName(int nKingWen) {
    CString name;
    name.Format("TQ\\tq%02d.txt", nKingWen);
    return name;
}

Reading AssembleReadingIn(const std::string& folder, int nKingWen,
                          std::span<const std::int32_t, kReadingLines> aLineSum) {
    const CString file = InterpretationFileName(nKingWen);
    Reading reading;
    const auto append = [&](int section) {
        const SectionReading piece = ReadSectionIn(folder, section, file, fmtUpperHeading);
        reading.strText += piece.strText;
        reading.bComplete = reading.bComplete && piece.status == SectionStatus::found;
    };
    append(0);
    for (int line = 1; line <= kReadingLines; ++line) {
        const std::int32_t value = aLineSum[static_cast<std::size_t>(line - 1)];
        if (value == 6 || value == 9)
            append(line);
    }
    return reading;
}

} // namespace interp

CString AssembleReading(int nKingWen,
                        std::span<const std::int32_t, interp::kReadingLines> aLineSum) {
    return interp::AssembleReadingIn(kit::ProgramFolder(), nKingWen, aLineSum).strText;
}
