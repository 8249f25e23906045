/*
 * Finds the handler for a message or command in a chain of static tables and calls it through the
 * entry's thunk. Commands take the way through the virtual OnCmdMsg, so that an override, such as
 * CDialog's, can pass on what its own map does not take.
 */
#include "kit/win/cmdtarget.h"

namespace kit {

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, UINT code, UINT id) {
    // The search goes from the object's own class towards the root, so a derived entry hides its
    // base's.
    for (; map != nullptr; map = map->base != nullptr ? map->base() : nullptr) {
        for (const MessageMapEntry* entry = map->entries; entry->message != 0; ++entry) {
            if (entry->message != message)
                continue;
            // Both ends of the range count: 10 to 12 takes 10, 11 and 12. Other messages match on
            // their number alone.
            if (message == WM_COMMAND &&
                (entry->code != code || id < entry->firstId || id > entry->lastId))
                continue;
            return entry;
        }
    }
    return nullptr;
}

} // namespace kit

const kit::MessageMap* CCmdTarget::GetThisMessageMap() {
    static const kit::MessageMapEntry entries[] = {kit::MessageMapEntry{}};
    static const kit::MessageMap map{nullptr, entries};
    return &map;
}

const kit::MessageMap* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    const kit::MessageMapEntry* entry =
        kit::FindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (entry == nullptr)
        return FALSE;
    entry->thunk(*this, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nCode)), 0);
    return TRUE;
}

bool CCmdTarget::DispatchFromMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // For a command, `result` stays as the caller set it.
    if (message == WM_COMMAND)
        return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)) != FALSE;
    const kit::MessageMapEntry* entry = kit::FindMessageEntry(GetMessageMap(), message, 0, 0);
    if (entry == nullptr)
        return false;
    result = entry->thunk(*this, wParam, lParam);
    return true;
}
