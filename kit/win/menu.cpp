/*
 * Keeps a menu as an ordered list of items, changed and queried by command id or by position.
 * EnableMenuItem, GetMenuState and GetMenuString share Find, where MF_BYPOSITION in the flags
 * selects the kind of lookup. A failed lookup yields kNoItem or an empty text.
 */
#include "kit/win/menu.h"

namespace {
constexpr UINT kNoItem = static_cast<UINT>(-1);
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR;
} // namespace

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    Item item;
    // Bits outside the state mask are dropped; a separator also keeps id 0 and an empty text,
    // whatever was passed.
    item.flags = nFlags & kStateBits;
    if ((nFlags & MF_SEPARATOR) == 0) {
        item.id = static_cast<UINT>(nIDNewItem);
        item.text = CString(lpszNewItem);
    }
    m_items.push_back(std::move(item));
    return TRUE;
}

CMenu::Item* CMenu::Find(UINT position, UINT flags) {
    return const_cast<Item*>(static_cast<const CMenu&>(*this).Find(position, flags));
}

const CMenu::Item* CMenu::Find(UINT position, UINT flags) const {
    if ((flags & MF_BYPOSITION) != 0)
        return position < m_items.size() ? &m_items[position] : nullptr;
    // Separators are skipped because their id 0 would otherwise match a search for command 0.
    // Among duplicate ids the first item wins.
    for (const Item& item : m_items)
        if ((item.flags & MF_SEPARATOR) == 0 && item.id == position)
            return &item;
    return nullptr;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    Item* item = Find(nIDEnableItem, nEnable);
    if (item == nullptr)
        return kNoItem;
    // Only the two enabling bits are replaced, so a checked item stays checked.
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags =
        (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    const Item* item = Find(nID, nFlags);
    return item != nullptr ? item->flags : kNoItem;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return kNoItem;
    const Item& item = m_items[static_cast<std::size_t>(nPos)];
    return (item.flags & MF_SEPARATOR) != 0 ? 0 : item.id;
}

int CMenu::GetMenuString(UINT nIDItem, CString& text, UINT nFlags) const {
    const Item* item = Find(nIDItem, nFlags);
    text = item != nullptr ? item->text : CString();
    return text.GetLength();
}

BOOL CMenu::RemoveAll() {
    m_items.clear();
    return TRUE;
}
