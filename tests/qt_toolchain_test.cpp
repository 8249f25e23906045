#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// Catches a machine whose Qt has no font with Cyrillic letters before any
// drawing test fails in a less obvious way.
TEST(QtToolchain, DrawsCyrillicGlyphs) {
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::black);

    const QString word = QString::fromUtf8("Гексаграмма");
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    font.setPixelSize(20);
    ASSERT_TRUE(QFontMetrics(font).inFont(word.at(0))) << font.family().toStdString();

    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, word);
    }

    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(lit, 100) << "no glyph pixels: is a font with Cyrillic installed?";
}
