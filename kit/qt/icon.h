#pragma once

// What an icon handle points at: the images of one icon resource. Only the
// kit's sources and tests include this header.

#include "kit/win/icon.h"

#include <QImage>
#include <QString>
#include <vector>

class QIcon;

namespace kit {

class Icon {
public:
    // The images in the order of the resource; unreadable files are left out.
    explicit Icon(std::vector<QImage> images);
    // The images of these files, read when the icon is first drawn or given
    // to the window system: the main window names its icon before its first
    // paint, and decoding can wait until after it.
    explicit Icon(std::vector<QString> files);

    // The deepest image of exactly `size` pixels square, else the nearest
    // one scaled; a null image when the icon has none.
    QImage Image(int size) const;
    // Every image, for the window system to choose from.
    QIcon ToQIcon() const;

private:
    const std::vector<QImage>& Images() const;

    mutable std::vector<QString> m_files;
    mutable std::vector<QImage> m_images;
};

} // namespace kit
