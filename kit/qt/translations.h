#pragma once

// Qt's own texts (the text field's context menu, the standard buttons) in
// the user's language, from the translations Qt ships.

#include <QLocale>
#include <QTranslator>

namespace kit::qt {

// Installs Qt's translation for `locale` from Qt's translations folder and
// returns it, owned by the application (deleting it uninstalls it); null,
// and nothing installed, when Qt has none for that language.
QTranslator* LoadQtTranslations(const QLocale& locale = QLocale());

} // namespace kit::qt
