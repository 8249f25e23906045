#pragma once

// What assistive technology sees of the kit's windows, through Qt's
// accessibility (AT-SPI on Linux). A top-level window is a dialog named by
// its caption; its controls and its painted parts (kit/win/accessible.h) are
// its children. A window that a modal dialog has disabled reports itself
// and its controls disabled and refuses what a screen reader would do in it
// (press, focus, edit), as it refuses mouse and keyboard. Only the kit's
// sources include this header.

#include "kit/win/accessible.h"

#include <QAccessible>
#include <QPointer>
#include <cstddef>
#include <vector>

class QAccessibleInterface;

namespace kit::qt {

class WindowWidget;

// Once, when the first kit window is made.
void InstallAccessibility();

// The accessible objects of one window's painted parts. They are made when
// assistive technology first asks for them, belong to Qt's accessibility
// cache from then on, and are taken out of it when this goes.
class AccessibleParts {
public:
    explicit AccessibleParts(WindowWidget& widget);
    ~AccessibleParts();
    AccessibleParts(const AccessibleParts&) = delete;
    AccessibleParts& operator=(const AccessibleParts&) = delete;

    std::size_t Count() const;
    QAccessibleInterface* Part(std::size_t index);
    // The index of `part` among this window's parts, or -1.
    int IndexOf(const QAccessibleInterface* part) const;

    void Changed(std::size_t index, AccessibleChange change);
    // The window was disabled or enabled: it and everything in it say so.
    void EnablingChanged();

private:
    QPointer<WindowWidget> m_widget;
    std::vector<QAccessible::Id> m_ids;
};

} // namespace kit::qt
