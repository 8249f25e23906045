#pragma once

// Message maps: each class that handles messages has one static table of
// (message, notification code, first and last control id, handler), searched
// in order; a class's table is chained to its base class's table, which is
// searched when nothing in the class's own table matched.
//
//     BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//         ON_WM_PAINT()
//         ON_BN_CLICKED(1000, &CMyDlg::OnGo)
//     END_MESSAGE_MAP()
//
// The macros make one thunk per entry that casts the target to the class and
// calls the handler with the message's parameters unpacked.

#include "kit/win/winmsg.h"

class CCmdTarget;

namespace kit {

using MessageThunk = LRESULT (*)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry {
    UINT message = 0; // 0 ends the table
    UINT code = 0;    // WM_COMMAND's notification code
    UINT firstId = 0; // WM_COMMAND's control or command id range
    UINT lastId = 0;
    MessageThunk thunk = nullptr;
};

struct MessageMap {
    const MessageMap* (*base)() = nullptr;
    const MessageMapEntry* entries = nullptr;
};

// The first entry that takes the message, searching the class's table and
// then its bases'; nullptr when none does.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, UINT code, UINT id);

} // namespace kit

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const ::kit::MessageMap* GetThisMessageMap();                                           \
    const ::kit::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const ::kit::MessageMap* theClass::GetMessageMap() const {                                     \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const ::kit::MessageMap* theClass::GetThisMessageMap() {                                       \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const ::kit::MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                          \
    ::kit::MessageMapEntry {}                                                                      \
    }                                                                                              \
    ;                                                                                              \
    static const ::kit::MessageMap map{&TheBaseClass::GetThisMessageMap, entries};                 \
    return &map;                                                                                   \
    }

#define KIT_MESSAGE_ENTRY(message, code, firstId, lastId, ...)                                     \
    ::kit::MessageMapEntry{(message), (code), static_cast<UINT>(firstId),                          \
                           static_cast<UINT>(lastId),                                              \
                           [](CCmdTarget& target, [[maybe_unused]] WPARAM wParam,                  \
                              [[maybe_unused]] LPARAM lParam) -> LRESULT {                         \
                               [[maybe_unused]] ThisClass& self = static_cast<ThisClass&>(target); \
                               __VA_ARGS__                                                         \
                           }},

// WM_COMMAND from a control or a menu, by id.
#define ON_COMMAND(id, memberFn)                                                                   \
    KIT_MESSAGE_ENTRY(WM_COMMAND, BN_CLICKED, id, id, (self.*(memberFn))(); return 0;)
#define ON_COMMAND_RANGE(firstId, lastId, memberFn)                                                \
    KIT_MESSAGE_ENTRY(WM_COMMAND, BN_CLICKED, firstId, lastId, (self.*(memberFn))(LOWORD(wParam)); \
                      return 0;)
#define ON_BN_CLICKED(id, memberFn)                                                                \
    KIT_MESSAGE_ENTRY(WM_COMMAND, BN_CLICKED, id, id, (self.*(memberFn))(); return 0;)
#define ON_CONTROL(code, id, memberFn)                                                             \
    KIT_MESSAGE_ENTRY(WM_COMMAND, code, id, id, (self.*(memberFn))(); return 0;)

// Any message, handler LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFn)                                                              \
    KIT_MESSAGE_ENTRY(message, 0, 0, 0, return (self.*(memberFn))(wParam, lParam);)

#define ON_WM_PAINT() KIT_MESSAGE_ENTRY(WM_PAINT, 0, 0, 0, self.OnPaint(); return 0;)
#define ON_WM_CLOSE() KIT_MESSAGE_ENTRY(WM_CLOSE, 0, 0, 0, self.OnClose(); return 0;)
#define ON_WM_TIMER()                                                                              \
    KIT_MESSAGE_ENTRY(WM_TIMER, 0, 0, 0, self.OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_SYSCOMMAND()                                                                         \
    KIT_MESSAGE_ENTRY(                                                                             \
        WM_SYSCOMMAND, 0, 0, 0, self.OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)
#define ON_WM_QUERYDRAGICON()                                                                      \
    KIT_MESSAGE_ENTRY(WM_QUERYDRAGICON, 0, 0, 0,                                                   \
                      return reinterpret_cast<LRESULT>(self.OnQueryDragIcon());)
