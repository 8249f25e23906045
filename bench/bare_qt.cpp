// The floor Tavel is measured against: bare Qt doing what the program's
// window does, with nothing of the kit in between.
//
//   bare_qt spin     a 720 x 750 widget repainted every 20 ms, each paint one
//                    copy of a ready frame into the backing store
//   bare_qt dialog   a bare 720 x 750 dialog, shown and painted once
//   bare_qt reading  a window that, clicked, opens a dialog of the reading's
//                    size holding a read-only QPlainTextEdit with several
//                    screens of text, as the reading dialog does
//
// bench/measure-desktop runs them beside tavel and reads their CPU time, the
// time of their first flush and their threads.

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 750;
constexpr int kTickMilliseconds = 20;

class Spinner final : public QWidget {
public:
    Spinner() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kWidth, kHeight);
        m_timer = startTimer(kTickMilliseconds, Qt::PreciseTimer);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_timer)
            return QWidget::timerEvent(event);
        repaint();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The frame is made once, in the backing store's format and at its
        // ratio, so that each paint is a plain copy.
        if (m_frame.isNull()) {
            QImage::Format format = QImage::Format_RGB32;
            if (QPaintDevice* device = painter.paintEngine()->paintDevice();
                device != nullptr && device->devType() == QInternal::Image)
                format = static_cast<QImage*>(device)->format();
            const qreal ratio = devicePixelRatioF();
            m_frame = QImage(size() * ratio, format);
            m_frame.setDevicePixelRatio(ratio);
            m_frame.fill(QColor(95, 55, 55));
        }
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_frame);
    }

private:
    int m_timer = 0;
    QImage m_frame;
};

// The reading dialog's template laid out as the kit lays it out: 309 x 300
// dialog units in an 11-point font are 618 x 675 pixels, the text field
// 524 x 675, the buttons 64 x 27 at the right.
constexpr int kReadingWidth = 618;
constexpr int kReadingHeight = 675;
constexpr int kTextWidth = 524;
constexpr int kFontPixels = 15;

// About as long as a reading with all six lines changing.
QString LongReading() {
    QString text;
    for (int section = 0; section < 7; ++section) {
        text += QStringLiteral("Раздел %1\n\n").arg(section);
        for (int line = 0; line < 24; ++line)
            text += QStringLiteral("Строка %1 толкования: благоприятно стойкое продвижение, "
                                   "без хулы.\n")
                        .arg(line);
        text += u'\n';
    }
    return text;
}

void ShowReading(QWidget* owner) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("bare_qt reading"));
    dialog.setFixedSize(kReadingWidth, kReadingHeight);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(kFontPixels);
    dialog.setFont(font);
    QPlainTextEdit text(&dialog);
    text.setGeometry(0, 0, kTextWidth, kReadingHeight);
    text.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    text.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text.setReadOnly(true);
    text.setPlainText(LongReading());
    QPushButton ok(QStringLiteral("OK"), &dialog);
    ok.setGeometry(540, 27, 64, 27);
    ok.setDefault(true);
    QPushButton cancel(QStringLiteral("Cancel"), &dialog);
    cancel.setGeometry(540, 88, 64, 27);
    QObject::connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(&cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.exec();
}

// Tavel's first frame done in plain Qt: a window of the main window's client
// size with three push buttons, whose paint fills the board and draws as many
// short texts as the board has (a number and a name for each of the 64
// cells, the 16 trigram names, the toss record) in the board's font.
class Board final : public QDialog {
public:
    Board() {
        setFixedSize(844, 755);
        const char* const labels[] = {"Dice", "Text...", "Exit"};
        for (int k = 0; k < 3; ++k) {
            auto* button = new QPushButton(QString::fromLatin1(labels[k]), this);
            button->setGeometry(747, 176 + 58 * k, 75, 23);
        }
        m_font = QFont(QStringLiteral("DejaVu Sans"));
        m_font.setPixelSize(12);
        m_font.setBold(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        static const char16_t* const names[] = {u"Цянь", u"Кунь", u"Чжэнь", u"Кань",
                                                u"Гэнь", u"Сюнь", u"Ли",    u"Дуй"};
        QPainter painter(this);
        painter.fillRect(0, 0, 720, 750, Qt::black);
        painter.setFont(m_font);
        painter.setPen(QColor(255, 255, 0));
        for (int cell = 0; cell < 64; ++cell) {
            const QRect box(80 + cell % 8 * 80, 80 + cell / 8 * 80, 80, 80);
            painter.drawText(box.adjusted(0, 50, 0, 0), Qt::AlignHCenter,
                             QString::number(cell + 1));
            painter.drawText(box.adjusted(0, 62, 0, 0), Qt::AlignHCenter,
                             QString::fromUtf16(names[cell % 8]));
        }
        for (int k = 0; k < 16; ++k)
            painter.drawText(QRect(k < 8 ? 80 + k * 80 : 0, k < 8 ? 60 : 80 + (k - 8) * 80, 80, 20),
                             Qt::AlignHCenter, QString::fromUtf16(names[k % 8]));
        painter.drawText(QRect(0, 725, 720, 20), Qt::AlignHCenter,
                         QStringLiteral("|3:2:2|0:0:0|0:0:0|0:0:0|0:0:0|0:0:0|    |7|0|0|0|0|0|"));
    }

private:
    QFont m_font;
};

// Stands for the main window: its threads are counted before the click.
class ReadingOwner final : public QWidget {
public:
    ReadingOwner() { setFixedSize(kWidth, kHeight); }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ShowReading(this); }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "spin") == 0) {
        Spinner spinner;
        spinner.setWindowTitle(QStringLiteral("bare_qt"));
        spinner.show();
        return QApplication::exec();
    }
    if (std::strcmp(mode, "dialog") == 0) {
        QDialog dialog;
        dialog.setFixedSize(kWidth, kHeight);
        return dialog.exec();
    }
    if (std::strcmp(mode, "board") == 0) {
        Board board;
        board.setWindowTitle(QStringLiteral("bare_qt board"));
        return board.exec();
    }
    if (std::strcmp(mode, "reading") == 0) {
        ReadingOwner owner;
        owner.setWindowTitle(QStringLiteral("bare_qt"));
        owner.show();
        return QApplication::exec();
    }
    std::fputs("usage: bare_qt spin|dialog|board|reading\n", stderr);
    return 2;
}
