#pragma once

// Finds a font by family and style through fontconfig, the way the desktop
// itself chooses fonts, so that the board's face comes from the font package
// wherever it put its files.

#include <QString>
#include <thread>

namespace kit::qt {

struct FontMatch {
    QString file;       // empty when fontconfig has no font at all
    QString family;     // of the font found
    QString style;      // of the font found
    bool exact = false; // the family and the style asked for
};

// With `configFile`, fontconfig reads that configuration in place of the
// machine's (for a test of a machine without the font).
FontMatch MatchFont(const QString& family, const QString& style, const QString& configFile = {});

// What to tell the user when the match is not the font asked for; empty when
// it is.
QString FontMatchProblem(const FontMatch& match, const QString& family, const QString& style);

// Loads the machine's fontconfig configuration and font lists on a thread of
// its own: parsing the configuration is most of what the first text costs,
// and the program has its window to build and map meanwhile. Whoever needs
// fontconfig first, Qt or MatchFont, finds it loaded or loads it alongside
// (fontconfig keeps one of the two). The thread is joined when the loader
// goes.
class FontConfigLoader {
public:
    FontConfigLoader();
    ~FontConfigLoader();
    FontConfigLoader(const FontConfigLoader&) = delete;
    FontConfigLoader& operator=(const FontConfigLoader&) = delete;

private:
    std::thread m_thread;
};

} // namespace kit::qt
