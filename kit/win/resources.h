#pragma once

// Resources as data: dialog templates, the string table and icons. The
// program defines its tables and registers them with a ResourceModule; the
// kit looks resources up by number. Texts are Windows-1251 bytes.

#include "kit/base/cstring.h"
#include "kit/win/winmsg.h"

#include <span>

namespace kit {

enum class ControlClass { Button, Edit, Static };

struct DialogItem {
    ControlClass kind = ControlClass::Static;
    int id = IDC_STATIC;
    const char* text = "";
    DWORD style = 0;
    DWORD exStyle = 0;
    // Dialog units.
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    // The icon of an SS_ICON static.
    UINT imageId = 0;
};

struct DialogFont {
    WORD pointSize = 8;
    WORD weight = 400;
    bool italic = false;
    BYTE charset = 1; // DEFAULT_CHARSET
    const char* face = "MS Shell Dlg";
};

struct DialogResource {
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    // Dialog units.
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    const char* caption = "";
    DialogFont font;
    std::span<const DialogItem> items;
};

struct StringResource {
    UINT id = 0;
    const char* text = "";
};

struct IconImage {
    int size = 32;
    int bitsPerPixel = 24;
    // A file, usually in Qt's resource system (":/...").
    const char* path = "";
};

struct IconResource {
    UINT id = 0;
    std::span<const IconImage> images;
};

struct ResourceTable {
    std::span<const DialogResource> dialogs;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
};

// Makes a table's resources findable for as long as it lives. Tables are
// searched in the order they were registered.
class ResourceModule {
public:
    explicit ResourceModule(const ResourceTable& table);
    ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

private:
    ResourceTable m_table;
};

const DialogResource* FindDialogResource(UINT id);
const StringResource* FindStringResource(UINT id);
const IconResource* FindIconResource(UINT id);

// Base units of the dialog font, in pixels: the average character width and
// the character height of "MS Shell Dlg" at 8 points and 96 dots per inch.
inline constexpr int kBaseUnitX = 6;
inline constexpr int kBaseUnitY = 13;

// Windows' MulDiv: value * numerator / denominator, rounded half away from zero.
constexpr int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

// Dialog units to pixels (MapDialogRect). Windows takes the base units from
// the dialog's own font, so they grow with its point size from the 8-point
// ones above.
constexpr int DialogUnitsToPixelsX(int units, int pointSize = 8) {
    return MulDiv(units, MulDiv(kBaseUnitX, pointSize, 8), 4);
}
constexpr int DialogUnitsToPixelsY(int units, int pointSize = 8) {
    return MulDiv(units, MulDiv(kBaseUnitY, pointSize, 8), 8);
}

} // namespace kit

// Loads string `nID` of the string table into `text`; false, with `text`
// emptied, when there is no such string.
BOOL AfxLoadString(UINT nID, CString& text);
