/*
 * Both directions go through UTF-8: the kit's own converter handles Windows-1251, and Qt is handed
 * or asked for nothing but UTF-8.
 */
#include "kit/qt/convert.h"

#include "kit/base/codepage.h"

namespace kit::qt {

QString ToQString(std::string_view cp1251) {
    const std::string utf8 = Utf8FromCp1251(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

CString FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return CString(Cp1251FromUtf8(std::string_view(utf8.constData(), utf8.size())));
}

} // namespace kit::qt
