#pragma once

// The kit's message box: modal over the active window, with the application's
// name as its caption, as AfxMessageBox shows it.

#include "kit/win/winmsg.h"

#include <string_view>

// `lpszText` is Windows-1251. `nType` combines MB_OK... with MB_ICON...;
// returns the button pressed (IDOK, IDCANCEL, IDYES...).
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

namespace kit {
// The same for the kit's own texts, which are UTF-8.
int ShowMessageBox(std::string_view utf8Text, UINT type);
} // namespace kit
