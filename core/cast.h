#pragma once

// One cast of six lines by the three-coin method: 18 tosses, each made by
// starting a spin and stopping it. There is no random number generator; the
// face recorded is whichever one the spin's ticks have flipped to.

#include <cstdint>

inline constexpr int kTossesPerLine = 3;
inline constexpr int kLineCount = 6;
inline constexpr int kTossCount = kTossesPerLine * kLineCount;

inline constexpr int kSpinTimerId = 1;
inline constexpr int kSpinPeriodMs = 20;

inline constexpr bool kWithDisc = true;
inline constexpr bool kWithoutDisc = false;

// What a cast needs of the window that shows it.
class CastHost {
public:
    // SetTimer with kSpinTimerId and kSpinPeriodMs; the ticks come back as OnTimer.
    virtual void StartSpinTimer() = 0;
    // KillTimer with kSpinTimerId.
    virtual void StopSpinTimer() = 0;
    // Paints the whole board from the cast and copies it to the window.
    virtual void RedrawBoard(bool withDisc) = 0;

protected:
    ~CastHost() = default;
};

struct CastState {
    std::int32_t m_nCoin = 0;
    std::int32_t m_nHexagram = -1;
    std::int32_t m_nRadius = 50;
    std::int32_t m_nStep = 1;
    std::int32_t m_bSpinning = 0;
    std::int32_t m_nTosses = 0;
    std::int32_t m_aToss[kTossCount] = {};
    std::int32_t m_aLineSum[kLineCount] = {};
    std::int32_t m_aYang[kLineCount] = {};

    void ResetCast();
    // A press of "Dice": starts a spin, or stops it and records the face.
    void OnDice(CastHost& host);
    // One tick of the spin timer: flips the face and moves the disc.
    void OnTimer(CastHost& host);
};
