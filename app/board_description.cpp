/*
 * Puts the state of a cast into words. BoardDescription builds one string in stages: the toss
 * count, the finished lines, the coins of any unfinished line and, once every toss is made, the
 * hexagram with its changing lines. It reads no file itself: the caller fetches the meaning
 * through HexagramMeaning and passes it in.
 */
#include "app/board_description.h"

#include "core/tables.h"
#include "interp/reading.h"
#include "kit/base/module_path.h"

namespace {

const char* LineKind(int value) {
    switch (value) {
    case 6:
        return "old yin, changing";
    case 7:
        return "young yang";
    case 8:
        return "young yin";
    case 9:
        return "old yang, changing";
    default:
        // A toss stopped before the coin's first flip records a face of 0.
        return value % 2 != 0 ? "yang" : "yin";
    }
}

} // namespace

CString BoardDescription(const CastState& cast, const CString& meaning) {
    CString text;
    text.Format("%d of %d tosses made.", cast.m_nTosses, kTossCount);
    if (cast.m_bSpinning != 0)
        text += " The coin is spinning.";
    const int lines = cast.m_nTosses / kTossesPerLine;
    for (int line = 0; line < lines; ++line)
        text.AppendFormat(" Line %d: %d, %s.", line + 1, cast.m_aLineSum[line],
                          LineKind(cast.m_aLineSum[line]));
    if (const int made = cast.m_nTosses % kTossesPerLine; made != 0) {
        text.AppendFormat(" Line %d so far:", lines + 1);
        // The unfinished line's coins are the last `made` tosses: after 11 tosses these are
        // indexes 9 and 10, and the last one takes the full stop.
        for (int toss = cast.m_nTosses - made; toss < cast.m_nTosses; ++toss)
            text.AppendFormat(toss + 1 < cast.m_nTosses ? " %d," : " %d.", cast.m_aToss[toss]);
    }
    // The range check must come before g_hexagrams is indexed; an index outside the table leaves
    // the description without its hexagram part.
    if (cast.m_nTosses < kTossCount || cast.m_nHexagram < 0 ||
        cast.m_nHexagram >= static_cast<int>(kHexagramCount))
        return text;

    const HexagramInfo& hexagram = g_hexagrams[cast.m_nHexagram];
    text.AppendFormat(" Hexagram %d, %s", hexagram.nKingWen, hexagram.pszName);
    if (!meaning.IsEmpty())
        text += ": " + meaning;
    text += ".";
    CString changing;
    // Sums of 6 and 9 mark changing lines: 9, 6, 7, 8, 7, 9 gives "1, 2, 6".
    for (int line = 0; line < kLineCount; ++line)
        if (cast.m_aLineSum[line] == 6 || cast.m_aLineSum[line] == 9)
            changing.AppendFormat(changing.IsEmpty() ? "%d" : ", %d", line + 1);
    text +=
        changing.IsEmpty() ? CString(" No changing lines.") : " Changing lines: " + changing + ".";
    return text;
}

CString HexagramMeaning(int nKingWen) {
    const interp::SectionReading section0 = interp::ReadSectionIn(
        kit::ProgramFolder(), 0, interp::InterpretationFileName(nKingWen), fmtPlain);
    // Any status but found gives an empty string, and BoardDescription then drops the colon too.
    return section0.status == interp::SectionStatus::found ? interp::MeaningOf(section0.strHeading)
                                                           : CString();
}
