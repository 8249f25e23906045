#pragma once

// The edit control of a dialog template, as the program sees it: its styles
// and the messages it answers. Its text is Windows-1251 with CR LF line
// breaks, a line break counts as two characters, the typing limit holds for
// everything the user types or pastes but not for text the program sets, and
// without ES_WANTRETURN the Enter key belongs to the dialog.

#include "kit/win/winmsg.h"

inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;

inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
