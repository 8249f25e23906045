#pragma once

// The one conversion between the program's Windows-1251 text and Qt's
// strings. Every kit source that hands text to Qt or takes it back goes
// through these two.

#include "kit/base/cstring.h"

#include <QString>
#include <string_view>

namespace kit::qt {

QString ToQString(std::string_view cp1251);
CString FromQString(const QString& text);

} // namespace kit::qt
