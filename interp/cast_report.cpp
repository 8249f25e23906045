/*
 * Reads the texts that belong to a cast and renders them as Windows-1251 text or UTF-8 JSON.
 * ReadCast does the reading and fills a CastReading; the summary, text, JSON and failure functions
 * then work from that record alone and open no files. Its hexagram pointers refer to the static
 * tables, so they stay valid for the whole run. The list of all 64 hexagrams is split the same
 * way, with ListHexagrams reading and ListText laying out the columns.
 */
#include "interp/cast_report.h"

#include "core/cp1251_literal.h"
#include "kit/base/codepage.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace interp {
namespace {

using core::Cp1251;

// The images of the eight trigrams, in the order of g_trigrams.
const std::array<const char*, kTrigramCount> kTrigramImages = {
    Cp1251<u8"Небо">(), Cp1251<u8"Земля">(), Cp1251<u8"Гром">(),  Cp1251<u8"Вода">(),
    Cp1251<u8"Гора">(), Cp1251<u8"Ветер">(), Cp1251<u8"Огонь">(), Cp1251<u8"Озеро">(),
};

const char* LineDrawing(std::int32_t value) {
    switch (value) {
    case 6:
        return "---- x ----";
    case 7:
        return "-----------";
    case 8:
        return "----   ----";
    // 9 is drawn here, and so is any value outside 6 to 9.
    default:
        return "-----o-----";
    }
}

// The meaning comes from the heading of a reading's first piece. It is empty when the reading has
// no pieces or that piece was not found, and Naming then leaves out the colon as well.
CString Meaning(const Reading& reading) {
    if (reading.aPieces.empty() || reading.aPieces.front().status != SectionStatus::found)
        return {};
    return MeaningOf(reading.aPieces.front().strHeading);
}

// "13, Т'УНГ ЖЕН: Содружество", the meaning left out when it is unknown.
CString Naming(const HexagramInfo& hexagram, const CString& meaning) {
    CString text;
    text.Format("%d, %s", hexagram.nKingWen, hexagram.pszName);
    if (!meaning.IsEmpty()) {
        text += ": ";
        text += meaning;
    }
    return text;
}

std::string Utf8(const CString& text) {
    return kit::Utf8FromCp1251(text.View());
}

nlohmann::ordered_json SectionJson(const SectionReading& piece) {
    // A braced list made up of string-keyed pairs becomes a JSON object, and ordered_json keeps
    // the keys in the order written here.
    return {{"section", piece.nSection},
            {"heading", Utf8(piece.strHeading)},
            {"text", Utf8([&] {
                 // The text is reshaped while still in Windows-1251 and converted last; JSON gets
                 // bare LF line ends where the printed text has CR LF.
                 CString text = ParagraphsOf(piece.strBody);
                 text.Replace("\r\n", "\n");
                 return text;
             }())}};
}

nlohmann::ordered_json HexagramJson(const HexagramInfo& hexagram, const Reading& reading) {
    return {{"number", hexagram.nKingWen},
            {"name", Utf8(hexagram.pszName)},
            {"meaning", Utf8(Meaning(reading))}};
}

// Pads Windows-1251 text, one byte to a column, to `width` columns.
CString Padded(const CString& text, int width) {
    // Text already at or over the width comes back whole, never cut. Counting bytes as columns
    // works only before a conversion to UTF-8, where a Cyrillic letter takes two bytes.
    CString padded = text;
    while (padded.GetLength() < width)
        padded += ' ';
    return padded;
}

CString TrigramNaming(const TrigramInfo& trigram) {
    CString text;
    // nIndex goes straight into the image array, so it must be 0 to 7 and follow the order of
    // g_trigrams.
    text.Format("%s (%s)", kTrigramImages[trigram.nIndex], trigram.pszName);
    return text;
}

} // namespace

const HexagramInfo& HexagramByKingWen(int nKingWen) {
    // The table is ordered by line position, not by King Wen number, hence the search. A number
    // that no record carries yields the first record, so a caller that must tell the difference
    // has to check the range itself.
    const auto* found =
        std::find_if(std::begin(g_hexagrams), std::end(g_hexagrams),
                     [&](const HexagramInfo& info) { return info.nKingWen == nKingWen; });
    return found != std::end(g_hexagrams) ? *found : g_hexagrams[0];
}

CastReading ReadCast(const std::string& folder, const core::LineValues& lines,
                     SectionFormat nFormat, bool withRelating) {
    CastReading cast;
    cast.lines = lines;
    cast.pHexagram = &core::HexagramOf(lines);
    cast.reading = AssembleReadingIn(folder, cast.pHexagram->nKingWen, lines, nFormat);
    // pRelating stays null both when no line changes and when the caller declined the relating
    // hexagram; the outputs show the two cases alike.
    if (const auto relating = core::RelatingLines(lines); relating && withRelating) {
        cast.pRelating = &core::HexagramOf(*relating);
        const int sectionZero[] = {0};
        cast.relating = AssembleSectionsIn(folder, cast.pRelating->nKingWen, sectionZero, nFormat);
    }
    return cast;
}

// The pointers lead into `cast`, which must outlive the result and keep its pieces unchanged. A
// relating reading that was never filled has no pieces and adds nothing.
std::vector<const SectionReading*> Failures(const CastReading& cast) {
    std::vector<const SectionReading*> failures;
    for (const Reading* reading : {&cast.reading, &cast.relating}) {
        for (const SectionReading& piece : reading->aPieces) {
            if (piece.status != SectionStatus::found)
                failures.push_back(&piece);
        }
    }
    return failures;
}

CString LinesDrawing(const core::LineValues& lines) {
    CString text;
    for (int line = kLineCount; line >= 1; --line) {
        const std::int32_t value = lines[static_cast<std::size_t>(line - 1)];
        // A 9 on the bottom line prints as "  1  -----o-----  9".
        text.AppendFormat("  %d  %s  %d\r\n", line, LineDrawing(value), value);
    }
    return text;
}

CString CastSummary(const CastReading& cast) {
    CString text = LinesDrawing(cast.lines);
    text += "\r\nHexagram ";
    text += Naming(*cast.pHexagram, Meaning(cast.reading));
    text += "\r\nChanging lines: ";
    const std::vector<int> changing = core::ChangingLines(cast.lines);
    for (std::size_t index = 0; index < changing.size(); ++index)
        text.AppendFormat("%s%d", index == 0 ? "" : ", ", changing[index]);
    if (changing.empty())
        text += "none";
    text += "\r\nRelating hexagram: ";
    if (cast.pRelating != nullptr)
        text += Naming(*cast.pRelating, Meaning(cast.relating));
    else
        text += "none";
    text += "\r\n\r\n";
    return text;
}

CString CastText(const CastReading& cast) {
    CString text = CastSummary(cast);
    text += cast.reading.strText;
    // The loop below ends after two passes at most: text without a final line end gets two CR LF
    // pairs, text with one gets a second, and text that already ends in a blank line gets none.
    if (!cast.relating.strText.IsEmpty()) {
        // The pieces of a reading run on from one to the next; the relating
        // hexagram's reading is another, so it starts a paragraph of its own.
        while (!text.View().ends_with("\r\n\r\n") && !text.View().ends_with("\r\n\r\n<p>"))
            text += "\r\n";
        text += cast.relating.strText;
    }
    return text;
}

std::string CastJson(const CastReading& cast) {
    nlohmann::ordered_json json;
    json["hexagram"] = HexagramJson(*cast.pHexagram, cast.reading);
    json["lines"] = cast.lines;
    json["changing"] = core::ChangingLines(cast.lines);
    if (cast.pRelating != nullptr) {
        nlohmann::ordered_json relating = HexagramJson(*cast.pRelating, cast.relating);
        // A default-constructed value is JSON null, so the "reading" key is present even when
        // there is no piece to show.
        relating["reading"] = cast.relating.aPieces.empty()
                                  ? nlohmann::ordered_json()
                                  : SectionJson(cast.relating.aPieces.front());
        json["relating"] = std::move(relating);
    } else {
        json["relating"] = nullptr;
    }
    // Set to an empty array first, so that a reading without pieces gives [] and not null.
    json["sections"] = nlohmann::ordered_json::array();
    for (const SectionReading& piece : cast.reading.aPieces)
        json["sections"].push_back(SectionJson(piece));
    // dump throws on a string that is not valid UTF-8, so every name, heading and text has to pass
    // through Utf8 before it is stored.
    return json.dump(2) + "\n";
}

std::vector<ListedHexagram> ListHexagrams(const std::string& folder) {
    std::vector<ListedHexagram> list;
    for (int nKingWen = 1; nKingWen <= static_cast<int>(kHexagramCount); ++nKingWen) {
        // A hexagram whose section 0 cannot be read still gets its entry, with the failure in the
        // section's status; ListText prints "?" for its meaning.
        list.push_back({nKingWen, &HexagramByKingWen(nKingWen),
                        ReadSectionIn(folder, 0, InterpretationFileName(nKingWen), fmtPlain)});
    }
    return list;
}

CString ListText(const std::vector<ListedHexagram>& hexagrams) {
    // The first pass collects the meanings and the widest name and meaning; the second can then
    // pad each row to common columns. meanings runs parallel to hexagrams.
    std::vector<CString> meanings;
    int nameWidth = 0;
    int meaningWidth = 0;
    for (const ListedHexagram& entry : hexagrams) {
        meanings.push_back(entry.section0.status == SectionStatus::found
                               ? MeaningOf(entry.section0.strHeading)
                               : CString("?"));
        nameWidth = std::max(nameWidth, CString(entry.pHexagram->pszName).GetLength());
        meaningWidth = std::max(meaningWidth, meanings.back().GetLength());
    }
    CString text;
    for (std::size_t index = 0; index < hexagrams.size(); ++index) {
        const HexagramInfo& hexagram = *hexagrams[index].pHexagram;
        text.AppendFormat("%2d  ", hexagrams[index].nKingWen);
        text += Padded(hexagram.pszName, nameWidth);
        text += "  ";
        text += Padded(meanings[index], meaningWidth);
        text += "  ";
        text += TrigramNaming(core::LowerTrigram(hexagram));
        text += " below, ";
        text += TrigramNaming(core::UpperTrigram(hexagram));
        text += " above\r\n";
    }
    return text;
}

} // namespace interp
