/*
 * Checks the trigram and hexagram tables against rules worked out again from their line values,
 * and some records against values written out by hand. A hexagram's position is a six-bit number
 * with one bit for each line, the bottom line lowest; its lower and upper halves are looked up
 * among the trigrams to give its row and column. Names are stored in Windows-1251 and decoded to
 * UTF-8 for comparison and for failure messages.
 */
#include "core/tables.h"

#include <cstring>
#include <gtest/gtest.h>
#include <iconv.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace {

// Decodes with iconv, independently of the compile-time conversion.
std::string Utf8FromCp1251(const char* text) {
    iconv_t converter = iconv_open("UTF-8", "WINDOWS-1251");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return "<iconv unavailable>";
    std::string in(text);
    // No character takes more than four bytes in UTF-8, so the output cannot run out of room.
    std::string out(in.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    const size_t converted = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<size_t>(-1))
        return "<invalid>";
    // iconv lowers outLeft by what it wrote; the rest is the NUL padding, which would spoil the
    // comparison with a literal.
    out.resize(out.size() - outLeft);
    return out;
}

// Finds the trigram made by three lines of the hexagram, starting at 0 for the lower half and at 3
// for the upper. Gives -1 if none matches.
int TrigramAt(const HexagramInfo& hexagram, int firstLine) {
    for (std::size_t t = 0; t < kTrigramCount; ++t) {
        if (std::equal(std::begin(g_trigrams[t].aLine), std::end(g_trigrams[t].aLine),
                       hexagram.aLine + firstLine))
            return static_cast<int>(t);
    }
    return -1;
}

TEST(Tables, IndexEqualsPosition) {
    for (std::size_t t = 0; t < kTrigramCount; ++t)
        EXPECT_EQ(g_trigrams[t].nIndex, t);
    for (std::size_t h = 0; h < kHexagramCount; ++h)
        EXPECT_EQ(g_hexagrams[h].nIndex, h);
}

TEST(Tables, PositionBitsAreTheYangLines) {
    for (std::size_t h = 0; h < kHexagramCount; ++h) {
        for (int k = 0; k < 6; ++k) {
            const bool yang = (h >> k) & 1;
            EXPECT_EQ(g_hexagrams[h].aLine[k], yang ? kYang : kYin)
                << "position " << h << " line " << k + 1;
        }
    }
}

TEST(Tables, CellIsUpperAndLowerTrigram) {
    std::set<std::pair<int, int>> cells;
    for (const HexagramInfo& hexagram : g_hexagrams) {
        const int lower = TrigramAt(hexagram, 0);
        const int upper = TrigramAt(hexagram, 3);
        // Checked before the cell, since a -1 would go on to be compared as row 0.
        ASSERT_NE(lower, -1) << "position " << int{hexagram.nIndex};
        ASSERT_NE(upper, -1) << "position " << int{hexagram.nIndex};
        EXPECT_EQ(hexagram.nColumn, upper + 1) << "position " << int{hexagram.nIndex};
        EXPECT_EQ(hexagram.nRow, lower + 1) << "position " << int{hexagram.nIndex};
        cells.emplace(hexagram.nColumn, hexagram.nRow);
    }
    EXPECT_EQ(cells.size(), 64u);
}

TEST(Tables, KingWenNumbersAreOneToSixtyFourOnce) {
    std::set<int> numbers;
    for (const HexagramInfo& hexagram : g_hexagrams)
        numbers.insert(hexagram.nKingWen);
    // Sixty-four different whole numbers with 1 as the least and 64 as the greatest leave no room
    // for a gap.
    EXPECT_EQ(numbers.size(), 64u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 64);
}

// The rows and columns checked above are places in this order plus one, so a change of order moves
// every cell.
TEST(Tables, TrigramOrder) {
    // All yang, all yin, one yang line (bottom, middle, top), one yin line
    // (bottom, middle, top).
    const int expected[kTrigramCount][3] = {{7, 7, 7}, {8, 8, 8}, {7, 8, 8}, {8, 7, 8},
                                            {8, 8, 7}, {8, 7, 7}, {7, 8, 7}, {7, 7, 8}};
    for (std::size_t t = 0; t < kTrigramCount; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(g_trigrams[t].aLine[k], expected[t][k]) << "trigram " << t;
}

TEST(Tables, NamesAreCapitalCyrillicWithApostropheAndSpace) {
    auto check = [](const char* name) {
        const std::size_t length = std::strlen(name);
        EXPECT_GE(length, 1u);
        EXPECT_LE(length, 9u) << Utf8FromCp1251(name);
        for (std::size_t i = 0; i < length; ++i) {
            // char may be signed, in which case bytes from 0xC0 up would be negative and fail the
            // range check. In Windows-1251 that range holds the capitals except Ё, which lies
            // outside it.
            const auto byte = static_cast<unsigned char>(name[i]);
            const bool capital = (byte >= 0xC0 && byte <= 0xDF);
            EXPECT_TRUE(capital || byte == '\'' || byte == ' ') << Utf8FromCp1251(name);
        }
    };
    for (const TrigramInfo& trigram : g_trigrams)
        check(trigram.pszName);
    for (const HexagramInfo& hexagram : g_hexagrams)
        check(hexagram.pszName);
}

struct NamedCase {
    int position;
    int kingWen;
    int column;
    int row;
    const char* utf8Name;
};

void PrintTo(const NamedCase& row, std::ostream* out) {
    *out << row.kingWen << ' ' << row.utf8Name;
}

class HexagramCase : public testing::TestWithParam<NamedCase> {};

TEST_P(HexagramCase, Record) {
    const NamedCase& c = GetParam();
    const HexagramInfo& hexagram = g_hexagrams[c.position];
    EXPECT_EQ(hexagram.nKingWen, c.kingWen);
    EXPECT_EQ(hexagram.nColumn, c.column);
    EXPECT_EQ(hexagram.nRow, c.row);
    EXPECT_EQ(Utf8FromCp1251(hexagram.pszName), c.utf8Name);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, HexagramCase,
    testing::Values(NamedCase{0, 2, 2, 2, "КУН"}, NamedCase{63, 1, 1, 1, "Ш'ИЕН"},
                    NamedCase{53, 37, 6, 7, "ЧИА ЖЕН"}, NamedCase{9, 51, 3, 3, "ЧЕН"},
                    NamedCase{18, 29, 4, 4, "ХСИ КА'Н"}, NamedCase{35, 41, 5, 8, "САН"},
                    NamedCase{54, 57, 6, 6, "САН"}, NamedCase{37, 22, 5, 7, "ПИ"},
                    NamedCase{56, 12, 1, 2, "ПИ"}, NamedCase{61, 13, 1, 7, "Т'УНГ ЖЕН"}),
    [](const testing::TestParamInfo<NamedCase>& info) {
        // Named by position because two of the names occur twice in the rows, and test names must
        // differ.
        return "Position" + std::to_string(info.param.position);
    });

TEST(Tables, TrigramNamesDecode) {
    const char* expected[kTrigramCount] = {"Ш'ИЕН", "КУН", "ШЕН", "КАН", "КЕН", "САН", "ЛИ", "ТУИ"};
    for (std::size_t t = 0; t < kTrigramCount; ++t)
        EXPECT_EQ(Utf8FromCp1251(g_trigrams[t].pszName), expected[t]);
}

} // namespace
