#pragma once

// What assistive technology (a screen reader) is told about a window beyond
// its controls: parts of a client area that the program paints itself,
// presented as objects of their own, each with a name and a description.
// The texts are Windows-1251, as everywhere in the program.

#include "kit/base/cstring.h"
#include "kit/base/wintypes.h"

namespace kit {

struct AccessiblePart {
    int id = 0;
    RECT rect{}; // in client coordinates
    CString name;
    CString description;
};

// What changed about a part, for the announcement.
enum class AccessibleChange { Added, Name, Description, Place };

} // namespace kit
