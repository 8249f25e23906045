#include "core/cast.h"

#include "core/board_size.h"

namespace {

constexpr int kStartRadius = 60;
constexpr int kRadiusStep = 5;
constexpr int kHeads = 3;
constexpr int kTails = 2;

} // namespace

void CastState::ResetCast() {
    *this = CastState{};
}

void CastState::OnDice(CastHost& host) {
    if (m_nTosses >= kTossCount)
        return;

    if (m_bSpinning == 0) {
        host.StartSpinTimer();
        m_bSpinning = 1;
        m_nStep = 1;
        m_nRadius = kStartRadius;
        return;
    }

    host.StopSpinTimer();
    m_aToss[m_nTosses] = m_nCoin;
    ++m_nTosses;
    m_bSpinning = 0;

    if (m_nTosses % kTossesPerLine == 0) {
        const std::int32_t* last = &m_aToss[m_nTosses - kTossesPerLine];
        m_aLineSum[m_nTosses / kTossesPerLine - 1] = last[0] + last[1] + last[2];
    }

    if (m_nTosses == kTossCount) {
        m_nHexagram = 0;
        for (int line = 0; line < kLineCount; ++line) {
            // A recorded 0 face can make a sum below 6 or 0 itself; its
            // parity still decides the line.
            m_aYang[line] = m_aLineSum[line] % 2 != 0 ? 1 : 0;
            m_nHexagram += m_aYang[line] << line;
        }
    }

    host.RedrawBoard(kWithoutDisc);
}

void CastState::OnTimer(CastHost& host) {
    m_nCoin = m_nCoin == kHeads ? kTails : kHeads;
    m_nRadius += kRadiusStep * m_nStep;
    // Both bounds are tested after the move, so the radius overshoots each by
    // one step: it swings between 55 and 380.
    if (m_nRadius > g_boardSize.cy / 2)
        m_nStep = -1;
    if (m_nRadius < kStartRadius)
        m_nStep = 1;
    host.RedrawBoard(kWithDisc);
}
