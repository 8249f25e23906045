#pragma once

// The root of everything that takes messages and commands through a message
// map: windows and the application object.

#include "kit/win/msgmap.h"

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Runs the map's handler for command `nID` with notification `nCode`;
    // false when no entry takes it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const kit::MessageMap* GetThisMessageMap();
    virtual const kit::MessageMap* GetMessageMap() const;

    // Runs the handler of the first entry of the map chain that takes the
    // message; false when none does.
    bool DispatchFromMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
};
