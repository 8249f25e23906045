#pragma once

// A top-level window's system menu: Windows' standard items first, then
// whatever the program appends. The standard items are greyed by the
// window's style and state each time the menu opens, as Windows does.

#include "kit/win/menu.h"

namespace kit {

class SystemMenu {
public:
    SystemMenu() { Reset(); }

    // Back to the standard items alone.
    void Reset();
    CMenu& Menu() { return m_menu; }

    struct WindowState {
        DWORD style = 0;
        bool minimised = false;
        bool maximised = false;
    };
    // Greys what the window cannot do now.
    void Update(const WindowState& state);

    // One popup at a time.
    bool IsOpen() const { return m_open; }
    bool& OpenFlag() { return m_open; }

private:
    CMenu m_menu;
    bool m_open = false;
};

} // namespace kit
