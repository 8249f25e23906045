#include "kit/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kit::qt {

QTranslator* LoadQtTranslations(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // qtbase_ holds the widgets' texts; qt_ is only a meta catalogue that
    // names it and the modules' files.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace kit::qt
