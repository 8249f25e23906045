#pragma once

// The owner of a modal dialog or message box takes no input while it runs:
// disabled when the guard is made, enabled again when it goes, however the
// modal run ends. An owner that was disabled already is left alone.

#include "kit/win/wnd.h"

namespace kit {

class ScopedDisable {
public:
    explicit ScopedDisable(CWnd* owner)
        : m_owner(owner != nullptr && owner->IsWindowEnabled() ? owner : nullptr) {
        if (m_owner != nullptr)
            m_owner->EnableWindow(FALSE);
    }
    ~ScopedDisable() {
        if (m_owner != nullptr)
            m_owner->EnableWindow(TRUE);
    }
    ScopedDisable(const ScopedDisable&) = delete;
    ScopedDisable& operator=(const ScopedDisable&) = delete;

private:
    CWnd* m_owner;
};

} // namespace kit
