#pragma once

// Casts made by the casting machine itself, for the tests and benchmarks that
// need one in a known state.

#include "core/cast.h"

#include <initializer_list>

namespace fixtures {

// A host for driving the machine where nothing outside it matters.
class NoHost : public CastHost {
public:
    void StartSpinTimer() override {}
    void StopSpinTimer() override {}
    void RedrawBoard(bool) override {}
};

// One toss that records `face` (3 or 2): a spin of one tick, or two when the
// first tick shows the other face.
inline void TossFace(CastState& cast, CastHost& host, int face) {
    cast.OnDice(host);
    cast.OnTimer(host);
    if (cast.m_nCoin != face)
        cast.OnTimer(host);
    cast.OnDice(host);
}

inline CastState CastFromFaces(std::initializer_list<int> faces) {
    CastState cast;
    cast.ResetCast();
    NoHost host;
    for (int face : faces)
        TossFace(cast, host, face);
    return cast;
}

// Lines 9, 6, 7, 8, 7, 9: position 53, King Wen 37, in cell (6, 7), with lines
// 1, 2 and 6 changing.
inline constexpr std::initializer_list<int> kFamilyFaces = {3, 3, 3, 2, 2, 2, 3, 2, 2,
                                                            3, 3, 2, 2, 3, 2, 3, 3, 3};

} // namespace fixtures
