/*
 * Drives the casting machine by hand through its two events, OnDice for a press and OnTimer for a
 * tick, then checks the fields of CastState and the calls made on its host. One press starts a
 * spin, ticks turn the coin over, and the next press stops the spin and records the face showing.
 * Three faces add up to a line, and eighteen tosses complete the cast. The fixture resets the
 * state before each test and wraps these events into whole spins and tosses.
 */
#include "core/cast.h"
#include "core/tables.h"
#include "tests/cast_fixtures.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records the outward calls of the casting machine, in order.
class RecordingHost : public CastHost {
public:
    std::vector<std::string> calls;
    void StartSpinTimer() override { calls.push_back("start"); }
    void StopSpinTimer() override { calls.push_back("stop"); }
    void RedrawBoard(bool withDisc) override {
        calls.push_back(withDisc ? "redraw+disc" : "redraw");
    }
};

// Googletest builds a new fixture object for every test, so neither the cast nor the recorded
// calls carry over from one test to the next.
class Cast : public testing::Test {
protected:
    CastState cast;
    RecordingHost host;

    void SetUp() override { cast.ResetCast(); }

    // The face recorded depends on the one left by the spin before, since only the number of ticks
    // is fixed here. Toss instead ticks until the wanted face shows.
    void Spin(int ticks) {
        cast.OnDice(host);
        for (int i = 0; i < ticks; ++i)
            cast.OnTimer(host);
        cast.OnDice(host);
    }
    // One toss that records the given face (3 or 2), with one or two ticks.
    void Toss(int face) { fixtures::TossFace(cast, host, face); }
    void TossAll(std::initializer_list<int> faces) {
        for (int face : faces)
            Toss(face);
    }
};

TEST_F(Cast, ResetGivesTheInitialValues) {
    // SetUp has already reset the cast, so without these writes a reset that did nothing would
    // still pass.
    cast.m_nCoin = 3;
    cast.m_nTosses = 7;
    cast.m_aToss[4] = 2;
    cast.ResetCast();
    EXPECT_EQ(cast.m_nCoin, 0);
    EXPECT_EQ(cast.m_nHexagram, -1);
    EXPECT_EQ(cast.m_nRadius, 50);
    EXPECT_EQ(cast.m_nStep, 1);
    EXPECT_EQ(cast.m_bSpinning, 0);
    EXPECT_EQ(cast.m_nTosses, 0);
    EXPECT_EQ(cast.m_aToss[4], 0);
    EXPECT_TRUE(host.calls.empty()) << "a reset neither stops a timer nor redraws";
}

TEST_F(Cast, WorkedCastGivesFamily) {
    TossAll(fixtures::kFamilyFaces);
    const int sums[] = {9, 6, 7, 8, 7, 9};
    const int yang[] = {1, 0, 1, 0, 1, 1};
    // The parity of the sum decides the line: 3+3+3 = 9 is odd and gives yang 1, 2+2+2 = 6 is even
    // and gives 0.
    for (int k = 0; k < kLineCount; ++k) {
        EXPECT_EQ(cast.m_aLineSum[k], sums[k]) << "line " << k + 1;
        EXPECT_EQ(cast.m_aYang[k], yang[k]) << "line " << k + 1;
    }
    EXPECT_EQ(cast.m_nTosses, 18);
    // Line k adds yang << k to the position: 1 + 4 + 16 + 32 = 53. The assertion stops the test
    // before a position of -1 could index g_hexagrams.
    ASSERT_EQ(cast.m_nHexagram, 53);
    EXPECT_EQ(g_hexagrams[cast.m_nHexagram].nKingWen, 37);
    EXPECT_EQ(cast.m_bSpinning, 0);
}

TEST_F(Cast, HexagramAppearsOnlyAtTheLastToss) {
    TossAll({3, 2, 2, 3});
    EXPECT_EQ(cast.m_aLineSum[0], 7);
    for (int k = 1; k < kLineCount; ++k)
        EXPECT_EQ(cast.m_aLineSum[k], 0);
    for (int k = 0; k < kLineCount; ++k)
        EXPECT_EQ(cast.m_aYang[k], 0);
    EXPECT_EQ(cast.m_nHexagram, -1);
    EXPECT_EQ(cast.m_aToss[3], 3);
    EXPECT_EQ(cast.m_aToss[4], 0);
}

TEST_F(Cast, StopBeforeAnyTickRecordsZero) {
    Spin(0);
    EXPECT_EQ(cast.m_aToss[0], 0);
    Toss(3);
    Toss(2);
    EXPECT_EQ(cast.m_aLineSum[0], 5) << "0 + 3 + 2";
    for (int t = 3; t < kTossCount; ++t)
        Spin(0); // every face stays the 2 left by the last toss
    EXPECT_EQ(cast.m_nTosses, 18);
    EXPECT_EQ(cast.m_aLineSum[1], 6);
    EXPECT_EQ(cast.m_aYang[0], 1) << "an odd sum below 6 is still yang";
    EXPECT_EQ(cast.m_nHexagram, 1);
}

TEST_F(Cast, AllZeroTossesStillComplete) {
    for (int t = 0; t < kTossCount; ++t)
        Spin(0);
    EXPECT_EQ(cast.m_nTosses, 18);
    // Zero sums are even, so every line is yin. Position 0 is a real hexagram; -1 is the value for
    // none.
    EXPECT_EQ(cast.m_nHexagram, 0);
    for (int k = 0; k < kLineCount; ++k)
        EXPECT_EQ(cast.m_aLineSum[k], 0);
}

TEST_F(Cast, FaceCarriesOverFromSpinToSpin) {
    struct Row {
        int ticks;
        int recorded;
    };
    // After a reset the first tick shows 3; later spins go on from the face
    // that the previous one left.
    const Row rows[] = {{1, 3}, {1, 2}, {2, 2}, {2, 2}, {3, 3}, {0, 3}, {1, 2}};
    // The third spin goes from 2 through 3 back to 2, and the sixth, without a tick, records the 3
    // left by the fifth.
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        Spin(rows[i].ticks);
        EXPECT_EQ(cast.m_aToss[i], rows[i].recorded) << "toss " << i + 1;
    }
}

TEST_F(Cast, FirstSpinAfterResetTwoTicksRecordsTwo) {
    Spin(2);
    EXPECT_EQ(cast.m_aToss[0], 2);
}

TEST_F(Cast, RadiusSwingsBetween55And380) {
    cast.OnDice(host);
    std::vector<int> radii;
    for (int i = 0; i < 400; ++i) {
        cast.OnTimer(host);
        radii.push_back(cast.m_nRadius);
    }
    EXPECT_EQ(radii.front(), 65);
    EXPECT_EQ(*std::max_element(radii.begin(), radii.end()), 380);
    EXPECT_EQ(*std::min_element(radii.begin(), radii.end()), 55);
    EXPECT_EQ(radii[63], 380) << "65, 70, ..., 380 takes 64 ticks";
    EXPECT_EQ(radii[64], 375);
    // From 380 down to 55 is 65 steps of 5, so the low point comes at index 63 + 65.
    EXPECT_EQ(radii[128], 55);
    EXPECT_EQ(radii[129], 60);
    for (std::size_t i = 0; i + 130 < radii.size(); ++i)
        ASSERT_EQ(radii[i], radii[i + 130]) << "a full swing is 130 ticks";
}

TEST_F(Cast, EveryStartResetsRadiusAndStep) {
    cast.OnDice(host);
    for (int i = 0; i < 70; ++i)
        cast.OnTimer(host); // shrinking now
    cast.OnDice(host);
    ASSERT_EQ(cast.m_nStep, -1);
    cast.OnDice(host);
    // A start sets 60, not the 50 of a reset, so the first tick shows 65.
    EXPECT_EQ(cast.m_nRadius, 60);
    EXPECT_EQ(cast.m_nStep, 1);
}

TEST_F(Cast, OutwardCallsOfEachEvent) {
    cast.OnDice(host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"start"})) << "a start does not redraw";
    EXPECT_EQ(cast.m_bSpinning, 1);
    host.calls.clear();

    cast.OnTimer(host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"redraw+disc"}));
    host.calls.clear();

    cast.OnDice(host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stop", "redraw"}));
}

TEST_F(Cast, PressesAfterTheLastTossChangeNothing) {
    TossAll(fixtures::kFamilyFaces);
    const CastState before = cast;
    host.calls.clear();
    for (int i = 0; i < 3; ++i)
        cast.OnDice(host);
    EXPECT_TRUE(host.calls.empty());
    // Comparing the whole object also covers fields that the other tests never name.
    EXPECT_EQ(std::memcmp(&before, &cast, sizeof cast), 0);
}

} // namespace
