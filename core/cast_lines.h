#pragma once

// What six line values say beyond the hexagram they make: which lines
// change, the relating hexagram they lead to, the two trigrams, and a cast
// made by tossing three coins for each line.

#include "core/cast.h"
#include "core/tables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace core {

// Line values 6 to 9, bottom line first.
using LineValues = std::array<std::int32_t, kLineCount>;

// 6 and 9, the values divisible by 3.
bool IsChangingLine(std::int32_t value);

// The hexagram the lines make: bit k of its position is set when line k+1
// is yang (odd).
const HexagramInfo& HexagramOf(const LineValues& lines);

// The positions (1 to 6, bottom first) of the changing lines.
std::vector<int> ChangingLines(const LineValues& lines);

// The lines with every changing line turned into its opposite at rest: 6
// becomes 7 and 9 becomes 8. None when no line changes.
std::optional<LineValues> RelatingLines(const LineValues& lines);

// Lines 1 to 3 and lines 4 to 6 of a hexagram.
const TrigramInfo& LowerTrigram(const HexagramInfo& hexagram);
const TrigramInfo& UpperTrigram(const HexagramInfo& hexagram);

// Six lines of three coins each, every coin 2 or 3 with even odds, from
// `generator`: the program passes the system's random source, the tests a
// seeded engine.
template <std::uniform_random_bit_generator Generator>
LineValues TossLines(Generator& generator) {
    std::bernoulli_distribution three;
    LineValues lines{};
    for (std::int32_t& line : lines) {
        for (int coin = 0; coin < kTossesPerLine; ++coin)
            line += three(generator) ? 3 : 2;
    }
    return lines;
}

} // namespace core
