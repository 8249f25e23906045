// The floor Tavel is measured against: bare Qt doing what the program's
// window does, with nothing of the kit in between.
//
//   bare_qt spin     a 720 x 750 widget repainted every 20 ms, each paint one
//                    copy of a ready frame into the backing store
//   bare_qt dialog   a bare 720 x 750 dialog, shown and painted once
//
// bench/measure-desktop runs both beside tavel and reads their CPU time and
// the time of their first flush.

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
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
    std::fputs("usage: bare_qt spin|dialog\n", stderr);
    return 2;
}
