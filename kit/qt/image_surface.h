#pragma once

// A surface with no window behind it: an image that tests, benchmarks and
// tools draw into through a CClientDC. Presenting only records what was asked.

#include "kit/base/wintypes.h"
#include "kit/draw/surface.h"

#include <QImage>

namespace kit {

class ImageSurface final : public Surface {
public:
    ImageSurface(int width, int height)
        : m_image(width, height, QImage::Format_RGB32) {
        m_image.fill(0xFF000000u);
    }

    PixelView SurfacePixels() override {
        return PixelView{reinterpret_cast<std::uint32_t*>(m_image.bits()), m_image.width(),
                         m_image.height(), static_cast<int>(m_image.bytesPerLine() / 4)};
    }
    void PresentSurface(int left, int top, int right, int bottom) override {
        ++m_presentCount;
        m_lastPresented = RECT{left, top, right, bottom};
    }

    const QImage& Image() const { return m_image; }
    int PresentCount() const { return m_presentCount; }
    RECT LastPresented() const { return m_lastPresented; }

private:
    QImage m_image;
    int m_presentCount = 0;
    RECT m_lastPresented{};
};

} // namespace kit
