/*
 * Asks fontconfig for the font nearest to a family and style, and words the message for when it is
 * not the one wanted. MatchFont builds a pattern, lets fontconfig complete it and copies the
 * answer into a FontMatch, which FontMatchProblem then reads. FontConfigLoader is independent of
 * both and merely starts the machine's configuration loading early.
 */
#include "kit/qt/font_match.h"

#include <fontconfig/fontconfig.h>
#include <memory>
#include <system_error>

namespace kit::qt {

namespace {

struct ConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigRelease>;
using PatternPtr = std::unique_ptr<FcPattern, PatternRelease>;

// The pointer lives no longer than `bytes`, so the array must outlast the fontconfig call that
// uses it.
const FcChar8* Text(const QByteArray& bytes) {
    return reinterpret_cast<const FcChar8*>(bytes.constData());
}

// The string found belongs to the pattern, so it is copied into a QString before the pattern can
// go.
QString Value(FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// A font has a family and a style name in each of its languages; any of
// them will do.
bool HasValue(FcPattern* pattern, const char* object, const QString& wanted) {
    // The loop ends because fontconfig stops reporting a match once `index` passes the last value.
    for (int index = 0;; ++index) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch)
            return false;
        if (QString::fromUtf8(reinterpret_cast<const char*>(value))
                .compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
}

} // namespace

FontMatch MatchFont(const QString& family, const QString& style, const QString& configFile) {
    ConfigPtr own;
    // Fontconfig takes a null configuration as the current one, which FcInit below loads.
    FcConfig* config = nullptr; // the machine's configuration
    if (!configFile.isEmpty()) {
        own.reset(FcConfigCreate());
        if (!own || !FcConfigParseAndLoad(own.get(), Text(configFile.toLocal8Bit()), FcTrue) ||
            !FcConfigBuildFonts(own.get()))
            return {};
        config = own.get();
    } else if (!FcInit()) {
        return {};
    }

    const QByteArray familyBytes = family.toUtf8();
    const QByteArray styleBytes = style.toUtf8();
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, Text(familyBytes));
    FcPatternAddString(pattern.get(), FC_STYLE, Text(styleBytes));
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // rules first and then the defaults.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr found(FcFontMatch(config, pattern.get(), &result));
    if (!found || result != FcResultMatch)
        return {};
    FontMatch match;
    match.file = Value(found.get(), FC_FILE);
    if (match.file.isEmpty())
        return {};
    match.family = Value(found.get(), FC_FAMILY);
    match.style = Value(found.get(), FC_STYLE);
    // FcFontMatch returns the closest font even when the one asked for is absent, so finding a
    // font proves nothing; both names are compared, ignoring case.
    match.exact =
        HasValue(found.get(), FC_FAMILY, family) && HasValue(found.get(), FC_STYLE, style);
    return match;
}

QString FontMatchProblem(const FontMatch& match, const QString& family, const QString& style) {
    if (match.exact)
        return {};
    const QString wanted = family + QLatin1Char(' ') + style;
    if (match.file.isEmpty())
        return QStringLiteral("the font %1 is not installed and fontconfig finds no other; the "
                              "board's text is drawn in the toolkit's default font")
            .arg(wanted);
    // The four values go in with one call to arg, so a percent sign and digit inside a font name
    // or path is not taken for a placeholder.
    return QStringLiteral("the font %1 is not installed; the board's text is drawn in %2 %3 (%4) "
                          "in its place")
        .arg(wanted, match.family, match.style, match.file);
}

FontConfigLoader::FontConfigLoader() {
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first text loads fontconfig, as it would.
    }
}

FontConfigLoader::~FontConfigLoader() {
    // The thread is not joinable if it could not be started. One that was started must be joined,
    // since destroying a joinable std::thread ends the program.
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace kit::qt
