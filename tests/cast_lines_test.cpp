#include "core/cast_lines.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using core::LineValues;

struct RelatingCase {
    const char* name;
    LineValues lines;
    int nKingWen;
    std::vector<int> changing;
    int nRelating; // 0: none
};

void PrintTo(const RelatingCase& row, std::ostream* out) {
    *out << row.name;
}

class RelatingHexagram : public testing::TestWithParam<RelatingCase> {};

// King Wen numbers from the trigrams: 987979 is Fire below Heaven (13), and
// with its changing lines turned Mountain below Water (39).
TEST_P(RelatingHexagram, TurnsEveryChangingLine) {
    const RelatingCase& row = GetParam();
    EXPECT_EQ(core::HexagramOf(row.lines).nKingWen, row.nKingWen);
    EXPECT_EQ(core::ChangingLines(row.lines), row.changing);
    const std::optional<LineValues> relating = core::RelatingLines(row.lines);
    ASSERT_EQ(relating.has_value(), row.nRelating != 0);
    if (relating) {
        EXPECT_EQ(core::HexagramOf(*relating).nKingWen, row.nRelating);
        for (const std::int32_t value : *relating)
            EXPECT_TRUE(value == 7 || value == 8) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CastLines, RelatingHexagram,
    testing::Values(RelatingCase{"IssueExample", {9, 8, 7, 9, 7, 9}, 13, {1, 4, 6}, 39},
                    RelatingCase{"NoChangingLine", {7, 7, 7, 7, 7, 7}, 1, {}, 0},
                    RelatingCase{"NoChangingLineYin", {7, 8, 7, 8, 7, 8}, 63, {}, 0},
                    RelatingCase{"AllNines", {9, 9, 9, 9, 9, 9}, 1, {1, 2, 3, 4, 5, 6}, 2},
                    RelatingCase{"AllSixes", {6, 6, 6, 6, 6, 6}, 2, {1, 2, 3, 4, 5, 6}, 1},
                    RelatingCase{"SixAndNineAtTheBottom", {6, 9, 7, 8, 7, 8}, 48, {1, 2}, 63},
                    RelatingCase{"TopLineOnly", {7, 8, 8, 7, 8, 9}, 21, {6}, 51},
                    RelatingCase{"ThirdLineSix", {7, 7, 6, 7, 7, 7}, 10, {3}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CastLines, TrigramsAreTheLowerAndUpperThreeLines) {
    for (const HexagramInfo& hexagram : g_hexagrams) {
        const TrigramInfo& lower = core::LowerTrigram(hexagram);
        const TrigramInfo& upper = core::UpperTrigram(hexagram);
        for (int line = 0; line < 3; ++line) {
            EXPECT_EQ(lower.aLine[line], hexagram.aLine[line]) << hexagram.nKingWen;
            EXPECT_EQ(upper.aLine[line], hexagram.aLine[line + 3]) << hexagram.nKingWen;
        }
    }
}

// Three fair coins make 6, 7, 8 and 9 in the odds 1:3:3:1. A seeded engine
// makes the test repeatable; the bound is the 99.9th percentile of the
// chi-squared distribution with three degrees of freedom.
TEST(Toss, LineValuesComeInTheOddsOfThreeCoins) {
    std::mt19937_64 engine(20261222);
    constexpr int kCasts = 20000;
    std::array<double, 4> counts{};
    for (int cast = 0; cast < kCasts; ++cast) {
        for (const std::int32_t value : core::TossLines(engine)) {
            ASSERT_TRUE(value >= 6 && value <= 9) << value;
            ++counts[static_cast<std::size_t>(value - 6)];
        }
    }
    const double lines = kCasts * 6.0;
    const std::array<double, 4> odds = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
    double chiSquared = 0;
    for (std::size_t value = 0; value < counts.size(); ++value) {
        const double expected = lines * odds[value];
        chiSquared += (counts[value] - expected) * (counts[value] - expected) / expected;
    }
    EXPECT_LT(chiSquared, 16.27) << "6: " << counts[0] << ", 7: " << counts[1]
                                 << ", 8: " << counts[2] << ", 9: " << counts[3];
}

// The system's own source, for the shape of what it gives alone: in 1,000
// casts every value turns up (a missing one would have odds below 1e-300).
TEST(Toss, TheSystemsSourceGivesEveryValue) {
    std::random_device device("getentropy");
    std::array<int, 4> counts{};
    for (int cast = 0; cast < 1000; ++cast) {
        for (const std::int32_t value : core::TossLines(device)) {
            ASSERT_TRUE(value >= 6 && value <= 9) << value;
            ++counts[static_cast<std::size_t>(value - 6)];
        }
    }
    for (const int count : counts)
        EXPECT_GT(count, 0);
}

} // namespace
