/*
 * Works out which hexagram six line values make and which one they lead to. Parity alone picks the
 * hexagram, while 6 and 9 mark the changing lines.
 */
#include "core/cast_lines.h"

namespace core {

bool IsChangingLine(std::int32_t value) {
    return value == 6 || value == 9;
}

const HexagramInfo& HexagramOf(const LineValues& lines) {
    std::size_t position = 0;
    // Values 7, 8, 8, 8, 8, 9 set bits 0 and 5, giving position 1 + 32 = 33.
    for (std::size_t line = 0; line < lines.size(); ++line)
        position |= static_cast<std::size_t>(lines[line] % 2 != 0 ? 1 : 0) << line;
    return g_hexagrams[position];
}

std::vector<int> ChangingLines(const LineValues& lines) {
    std::vector<int> changing;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (IsChangingLine(lines[line]))
            changing.push_back(static_cast<int>(line) + 1);
    }
    return changing;
}

std::optional<LineValues> RelatingLines(const LineValues& lines) {
    LineValues relating = lines;
    bool changed = false;
    for (std::int32_t& line : relating) {
        if (line == 6 || line == 9) {
            // Both replacements flip the line's parity, so the relating lines always give a
            // different position from the cast's own.
            line = line == 6 ? kYang : kYin;
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    return relating;
}

// The board's column is 1 + the upper trigram, its row 1 + the lower one.
const TrigramInfo& LowerTrigram(const HexagramInfo& hexagram) {
    return g_trigrams[hexagram.nRow - 1];
}

const TrigramInfo& UpperTrigram(const HexagramInfo& hexagram) {
    return g_trigrams[hexagram.nColumn - 1];
}

} // namespace core
