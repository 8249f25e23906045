#pragma once

// The eight trigrams and the 64 hexagrams of the I Ching, as fixed data.
// Records are found by position only. Names are zero-terminated Windows-1251.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kTrigramCount = 8;
inline constexpr std::size_t kHexagramCount = 64;

inline constexpr int kYang = 7;
inline constexpr int kYin = 8;

struct TrigramInfo {
    std::uint8_t nIndex;
    std::uint8_t aLine[3];
    const char* pszName;
};

struct HexagramInfo {
    std::uint8_t nIndex;
    std::uint8_t nKingWen;
    std::uint8_t nColumn;
    std::uint8_t nRow;
    std::uint8_t aLine[6];
    const char* pszName;
};

extern const TrigramInfo g_trigrams[kTrigramCount];
extern const HexagramInfo g_hexagrams[kHexagramCount];
