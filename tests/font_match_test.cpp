// The board's font through fontconfig: found by family and style on this
// machine, and on machines of the test's own making that lack it.

#include "kit/qt/font_match.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

// A fontconfig configuration that knows only the fonts in `folder` (none
// when it is empty).
QString WriteConfig(const QTemporaryDir& dir, const QString& folder) {
    const QString path = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    if (!folder.isEmpty())
        text += "<dir>" + folder.toUtf8() + "</dir>\n";
    text += "<cachedir>" + dir.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir>\n";
    text += "</fontconfig>\n";
    file.write(text);
    return path;
}

TEST(FontMatch, FindsTheFamilyAndStyleAskedForOnThisMachine) {
    struct Case {
        const char* family;
        const char* style;
        const char* file;
    };
    const Case cases[] = {
        {"DejaVu Sans", "Bold", "DejaVuSans-Bold.ttf"},
        {"dejavu sans", "bold", "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans", "Book", "DejaVuSans.ttf"},
        {"DejaVu Sans Mono", "Bold", "DejaVuSansMono-Bold.ttf"},
    };
    for (const Case& c : cases) {
        const QString family = QString::fromLatin1(c.family);
        const QString style = QString::fromLatin1(c.style);
        const kit::qt::FontMatch match = kit::qt::MatchFont(family, style);
        EXPECT_TRUE(match.exact) << c.family << " " << c.style << ": " << qPrintable(match.file);
        EXPECT_EQ(QFileInfo(match.file).fileName(), QString::fromLatin1(c.file)) << c.family;
        EXPECT_TRUE(kit::qt::FontMatchProblem(match, family, style).isEmpty()) << c.family;
    }
}

// Without the font the match is whatever fontconfig offers, never taken for
// the one asked for, and the message names both.
TEST(FontMatch, AnotherFontOrNoneIsNoMatchAndSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("only"));
    ASSERT_TRUE(QDir().mkpath(book));
    ASSERT_TRUE(QFile::copy(kDejaVu + QStringLiteral("DejaVuSans.ttf"),
                            book + QStringLiteral("/DejaVuSans.ttf")));
    const QString onlyBook = WriteConfig(dir, book);

    const QString family = QStringLiteral("DejaVu Sans");
    const QString bold = QStringLiteral("Bold");
    // The family without its bold face: the style counts.
    const kit::qt::FontMatch regular = kit::qt::MatchFont(family, bold, onlyBook);
    EXPECT_FALSE(regular.exact);
    EXPECT_EQ(QFileInfo(regular.file).fileName(), QStringLiteral("DejaVuSans.ttf"));
    EXPECT_EQ(regular.style, QStringLiteral("Book"));
    const QString instead = kit::qt::FontMatchProblem(regular, family, bold);
    EXPECT_TRUE(instead.contains(QStringLiteral("DejaVu Sans Bold is not installed")))
        << qPrintable(instead);
    EXPECT_TRUE(instead.contains(regular.file)) << qPrintable(instead);

    // Another family altogether.
    const kit::qt::FontMatch other =
        kit::qt::MatchFont(QStringLiteral("No Such Family"), bold, onlyBook);
    EXPECT_FALSE(other.exact);
    EXPECT_EQ(other.family, family);

    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const kit::qt::FontMatch none = kit::qt::MatchFont(family, bold, WriteConfig(empty, {}));
    EXPECT_FALSE(none.exact);
    EXPECT_TRUE(none.file.isEmpty());
    EXPECT_TRUE(
        kit::qt::FontMatchProblem(none, family, bold).contains(QStringLiteral("finds no other")));
}

// The program that paints the board says so on standard error when the
// font is missing, and still paints it.
TEST(FontMatch, ThePainterTellsOfAMissingFontAndDrawsAnyway) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess painter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), WriteConfig(dir, {}));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    painter.setProcessEnvironment(environment);
    painter.start(QStringLiteral(TAVEL_BOARD_PNG), {dir.path()});
    ASSERT_TRUE(painter.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(painter.readAllStandardError());
    EXPECT_EQ(painter.exitCode(), 0) << qPrintable(errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("DejaVu Sans Bold is not installed")))
        << qPrintable(errors);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("board-fresh.png"))).size() > 0);
}

} // namespace
