#pragma once

// What the kit's tests share: the kit's strings printed so that a failure
// reads as text (Windows-1251 shown as the Cyrillic it is), the two
// conversions a test writes its expectations with, and, for tests over Qt,
// waits on a condition instead of on the clock.

#include "kit/base/codepage.h"
#include "kit/base/cstring.h"

#include <ostream>
#include <string>
#include <string_view>

// Found by GoogleTest for every CString in an assertion: the text in quotes,
// in UTF-8, with line breaks and other control characters escaped.
inline void PrintTo(const CString& text, std::ostream* out) {
    *out << '"';
    for (const char character : kit::Utf8FromCp1251(text.View())) {
        switch (character) {
        case '\r':
            *out << "\\r";
            break;
        case '\n':
            *out << "\\n";
            break;
        case '\t':
            *out << "\\t";
            break;
        case '"':
            *out << "\\\"";
            break;
        default:
            if (static_cast<unsigned char>(character) < 0x20) {
                const char* digits = "0123456789abcdef";
                *out << "\\x" << digits[(character >> 4) & 0xF] << digits[character & 0xF];
            } else {
                *out << character;
            }
        }
    }
    *out << '"';
}

namespace support {

inline CString Cp1251(std::string_view utf8) {
    return CString(kit::Cp1251FromUtf8(utf8));
}

inline std::string Utf8(const CString& text) {
    return kit::Utf8FromCp1251(text.View());
}

} // namespace support

#ifdef QT_CORE_LIB
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace support {

// Lets everything already queued be delivered, posted low-priority paint
// requests included: a zero timer fires only once the posted events before
// it have been sent. For checks that something did not happen; false when
// the queue did not drain within five seconds.
[[nodiscard]] inline bool DrainEvents() {
    for (int pass = 0; pass < 2; ++pass) {
        bool drained = false;
        QTimer::singleShot(0, [&drained] { drained = true; });
        if (!QTest::qWaitFor([&drained] { return drained; }, 5000))
            return false;
    }
    return true;
}

} // namespace support
#endif
