#pragma once

// A menu as data: the system menu of a dialog is one, with the standard items
// first and whatever the program appends after them. The window builds the
// popup from it each time it opens.

#include "kit/base/cstring.h"
#include "kit/win/winmsg.h"

#include <vector>

class CMenu {
public:
    struct Item {
        UINT flags = MF_STRING;
        UINT id = 0;
        CString text; // "&" marks the mnemonic letter
    };

    // MF_STRING or MF_SEPARATOR, with MF_GRAYED or MF_DISABLED if wanted.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    // MF_BYCOMMAND or MF_BYPOSITION with MF_ENABLED, MF_GRAYED or MF_DISABLED;
    // returns the previous state, or -1 when there is no such item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    // The item's flags, or -1 (as UINT) when there is no such item.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // The command id at a position; 0 for a separator, -1 past the end.
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& text, UINT nFlags) const;
    BOOL RemoveAll();

    const std::vector<Item>& Items() const { return m_items; }

private:
    Item* Find(UINT position, UINT flags);
    const Item* Find(UINT position, UINT flags) const;

    std::vector<Item> m_items;
};
