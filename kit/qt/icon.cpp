/*
 * Holds an icon's pictures as file names or decoded images and serves them at a wanted size, as a
 * toolkit icon or drawn into a pixel view. Loading by id only checks that the files exist; the
 * first request for a picture goes through Images, which decodes them and keeps the result.
 * Handles from the loader point into a table that is never emptied, so callers do not free them.
 */
#include "kit/qt/icon.h"

#include "kit/win/resources.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <map>
#include <memory>

namespace kit {

Icon::Icon(std::vector<QImage> images)
    : m_images(std::move(images)) {}

Icon::Icon(std::vector<QString> files)
    : m_files(std::move(files)) {}

const std::vector<QImage>& Icon::Images() const {
    // Each file is tried once: the list is cleared below, so a later call decodes nothing, even
    // where a file was unreadable.
    for (const QString& file : m_files)
        if (QImage image(file); !image.isNull())
            m_images.push_back(std::move(image));
    m_files.clear();
    return m_images;
}

QImage Icon::Image(int size) const {
    const QImage* best = nullptr;
    for (const QImage& image : Images()) {
        if (image.width() != size)
            continue;
        if (best == nullptr || image.depth() > best->depth())
            best = &image;
    }
    if (best != nullptr)
        return *best;
    // No image of that size: scale the smallest larger one, else the largest.
    const QImage* larger = nullptr;
    const QImage* largest = nullptr;
    for (const QImage& image : Images()) {
        // Asked for 32 with widths 16, 48 and 64, this picks 48; with only 16 and 24 nothing is
        // larger, and 24 is enlarged.
        if (image.width() > size && (larger == nullptr || image.width() < larger->width()))
            larger = &image;
        if (largest == nullptr || image.width() > largest->width())
            largest = &image;
    }
    best = larger != nullptr ? larger : largest;
    if (best == nullptr)
        return {};
    return best->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon Icon::ToQIcon() const {
    QIcon icon;
    for (const QImage& image : Images())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

HICON LoadIconResource(UINT id) {
    // Loaded icons live to the end of the process, like shared icon handles.
    static std::map<UINT, std::unique_ptr<Icon>> loaded;
    if (auto found = loaded.find(id); found != loaded.end())
        return found->second.get();
    const IconResource* resource = FindIconResource(id);
    if (resource == nullptr)
        return nullptr;
    std::vector<QString> files;
    for (const IconImage& entry : resource->images)
        if (QString file = QString::fromUtf8(entry.path); QFileInfo::exists(file))
            files.push_back(std::move(file));
    // A failed lookup stores nothing, so the next call with this id tries again.
    if (files.empty())
        return nullptr;
    return loaded.emplace(id, std::make_unique<Icon>(std::move(files))).first->second.get();
}

bool DrawIconImage(PixelView target, int x, int y, HICON icon) {
    if (icon == nullptr || target.bits == nullptr)
        return false;
    const QImage image = icon->Image(GetSystemMetrics(SM_CXICON));
    if (image.isNull())
        return false;
    // Wraps the target's own memory, so painting writes straight into it; the stride counts
    // four-byte pixels, while QImage wants bytes.
    QImage pixels(reinterpret_cast<uchar*>(target.bits), target.width, target.height,
                  static_cast<qsizetype>(target.stride) * 4, QImage::Format_RGB32);
    QPainter painter(&pixels);
    painter.drawImage(x, y, image);
    return true;
}

} // namespace kit
