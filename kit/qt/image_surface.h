#pragma once

// A surface with no window behind it: an image that tests, benchmarks and
// tools draw into through a CClientDC. Presenting only records what was asked.
// Its size is in logical pixels; the image has that size times `scale`.

#include "kit/base/wintypes.h"
#include "kit/draw/surface.h"

#include <QImage>

namespace kit {

class ImageSurface final : public Surface {
public:
    ImageSurface(int width, int height, double scale = 1.0)
        : m_image(ToDevice(width, scale), ToDevice(height, scale), QImage::Format_RGB32)
        , m_scale(scale) {
        m_image.setDevicePixelRatio(scale);
        m_image.fill(0xFF000000u);
    }

    double SurfaceScale() override { return m_scale; }
    PixelView SurfacePixels() override {
        return PixelView{reinterpret_cast<std::uint32_t*>(m_image.bits()), m_image.width(),
                         m_image.height(), static_cast<int>(m_image.bytesPerLine() / 4), m_scale};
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
    double m_scale;
    int m_presentCount = 0;
    RECT m_lastPresented{};
};

} // namespace kit
