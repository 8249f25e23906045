#pragma once

// The kit's drawing layer: pens, brushes, bitmaps and drawing contexts in the
// manner of the Windows graphics interface, drawn straight into 32-bit pixels.
// Everything runs on the GUI thread.
//
// A context draws either into the bitmap selected into it (a memory context)
// or into a kit::Surface (a window's client area, CClientDC). A context copies
// the attributes of the pen and brush it selects, so drawing never reads an
// object after it is gone; a bitmap knows the context it is selected into and
// leaves it when destroyed.

#include "kit/base/cstring.h"
#include "kit/base/wintypes.h"
#include "kit/draw/exceptions.h"
#include "kit/draw/surface.h"

#include <cstdint>

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// ExtTextOutA options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// DrawTextA formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;

// Raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth{};
    COLORREF lopnColor = 0;
};

inline constexpr UINT BS_SOLID = 0;

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
};

class CDC;

// Any drawing object. Each one that exists counts against the process's
// object quota, as Windows' GDI handles do.
class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    bool IsCreated() const { return m_created; }
    // Gives the object back to the quota; stock objects stay.
    BOOL DeleteObject();

protected:
    ~CGdiObject();
    // Takes one object from the quota; false when it is spent.
    bool Claim();
    void Release();

    bool m_created = false;
    bool m_stock = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // Throws CResourceException when the pen cannot be made.
    CPen(int style, int width, COLORREF colour);
    ~CPen() { DeleteObject(); }

    // Widths below 1 draw one pixel wide. Only PS_SOLID, PS_INSIDEFRAME
    // (drawn as solid) and PS_NULL can be made.
    BOOL CreatePen(int style, int width, COLORREF colour);
    BOOL GetLogPen(LOGPEN* pen) const;

    // The pen of a new context: solid black, one pixel.
    static CPen* BlackPen();

private:
    friend class CDC;
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_colour = 0;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Throws CResourceException when the brush cannot be made.
    explicit CBrush(COLORREF colour);
    ~CBrush() { DeleteObject(); }

    BOOL CreateSolidBrush(COLORREF colour);
    BOOL GetLogBrush(LOGBRUSH* brush) const;

    // The brush of a new context: solid white.
    static CBrush* WhiteBrush();

private:
    friend class CDC;
    COLORREF m_colour = 0;
};

namespace kit {
class PixelBuffer;
struct TextPicture;
} // namespace kit

class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap();

    // A colour bitmap, black all over, at the device pixel ratio of `dc` (of
    // a window's context: its screen's), so that drawing into it and copying
    // it back loses nothing. Every bitmap is 32-bit colour. False for an
    // empty or overlarge size.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // False while the bitmap is selected into a context, as in Windows.
    BOOL DeleteObject();
    // In logical pixels, whatever the ratio.
    SIZE GetSize() const;

    // The 1 x 1 bitmap a new memory context holds; nothing drawn into it stays.
    static CBitmap* StockBitmap();

private:
    friend class CDC;
    kit::PixelBuffer* m_pixels = nullptr;
    SIZE m_size{};
    CDC* m_selectedInto = nullptr;
};

namespace kit {

// How a context over a surface gets its drawing to the screen.
enum class Presentation {
    AfterEachCall, // each drawing call presents what it touched before returning
    ByOwner,       // the owner presents (a paint context, at the end of the paint)
};

} // namespace kit

class CDC {
public:
    // No context until CreateCompatibleDC; drawing calls on it do nothing.
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    // A memory context with Windows' defaults: black 1-pixel pen, white brush,
    // white background, black text, opaque background mode, the system font,
    // and the stock 1 x 1 bitmap; of the device pixel ratio of `dc`, if any.
    // False when the object quota is spent or the context already exists.
    BOOL CreateCompatibleDC(CDC* dc);
    // Lets go of the selected bitmap; the context is then as if never made.
    BOOL DeleteDC();
    bool IsCreated() const { return m_created; }

    // Each returns what it replaced, or null (and changes nothing) when the
    // object was not made, or for a bitmap selected into another context.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CBitmap* SelectObject(CBitmap* bitmap);
    CPen* GetCurrentPen() const { return m_pen; }
    CBrush* GetCurrentBrush() const { return m_brush; }
    CBitmap* GetCurrentBitmap() const { return m_bitmap; }

    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }

    BOOL MoveToEx(int x, int y, POINT* previous = nullptr);
    POINT GetCurrentPosition() const { return m_position; }
    // Draws from the current position up to, but not including, (x, y) and
    // moves there. A pen w pixels wide covers, about a horizontal centre line
    // at y, the rows y - w/2 to y - w/2 + w - 1 (for w = 2: y - 1 and y), and
    // about a vertical one the same columns around x. The ends are flat: a
    // wide line spans the same pixels along its length as a thin one. Slanted
    // wide lines stamp a w x w square at each step.
    BOOL LineTo(int x, int y);

    // Inside the box, right and bottom exclusive: filled with the brush and
    // outlined with the pen.
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT* rect);

    // Sets the background colour, then ExtTextOutA with ETO_OPAQUE and no
    // text: the background colour stays at `colour`.
    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);

    // ETO_OPAQUE fills `rect` with the background colour; the text's top-left
    // corner is at (x, y), over a box of the background colour in opaque mode.
    // ETO_CLIPPED clips the text to `rect`. `widths` is not supported and must
    // be null.
    BOOL ExtTextOutA(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                     const int* widths = nullptr);

    // One line of Windows-1251 text (count -1: up to the terminating zero),
    // placed in `rect` by the DT_ alignment flags and clipped to it unless
    // DT_NOCLIP. Line breaks are not interpreted, and the vertical flags apply
    // whether or not DT_SINGLELINE is given. In opaque mode the box behind the
    // characters takes the background colour. Returns the text's height.
    int DrawTextA(LPCSTR text, int count, RECT* rect, UINT format);
    int DrawTextA(const CString& text, RECT* rect, UINT format) {
        return DrawTextA(text.GetString(), text.GetLength(), rect, format);
    }
    // The size of the text's box in the system font.
    SIZE GetTextExtent(LPCSTR text, int count) const;
    SIZE GetTextExtent(const CString& text) const {
        return GetTextExtent(text.GetString(), text.GetLength());
    }

    // Only SRCCOPY; the parts outside either context are left alone.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                DWORD rop);

    // CLR_INVALID outside the pixels. At a ratio above 1, the device pixel
    // at the logical pixel's top-left corner.
    COLORREF GetPixel(int x, int y);

    // Device pixels per logical pixel: its window's device pixel ratio, or
    // that of the bitmap selected into it.
    double DeviceScale() const;

protected:
    // A context over a window's client area.
    CDC(kit::Surface* surface, kit::Presentation presentation);
    // Detaches from the surface; drawing then does nothing.
    void DetachSurface();

private:
    friend class CBitmap;
    // The pixels to draw into; a bitmap that a window shows is taken back
    // from it first.
    kit::PixelView Target();
    // The same, for a call about to overwrite every pixel inside device
    // rectangle `rect`.
    kit::PixelView TargetForOverwrite(const RECT& rect);
    // The pixels a fill, a line, an ellipse or a text draws into. For a bitmap
    // that keeps its drawing as a list, `recording` is its buffer, and the
    // view only tells the size.
    kit::PixelView DrawTarget(kit::PixelBuffer*& recording);
    // The pixels to read from.
    kit::PixelView Source();
    // Presents, for a client context, what a drawing call touched (device
    // pixels).
    void Touched(int left, int top, int right, int bottom);
    void Touched(const RECT& rect) { Touched(rect.left, rect.top, rect.right, rect.bottom); }
    void ResetAttributes();
    void Fill(const RECT& rect, COLORREF colour);
    // BitBlt between contexts of different ratios.
    BOOL ResampleFrom(int x, int y, int width, int height, CDC& source, int xSource, int ySource);
    // A rendered text with its top-left corner at device (x, y), clipped to
    // device rectangle `clip`.
    void PlaceText(const kit::TextPicture& picture, int x, int y, const RECT* clip);

    bool m_created = false;
    kit::Surface* m_surface = nullptr;
    kit::Presentation m_presentation = kit::Presentation::AfterEachCall;
    // A memory context's ratio while it holds no bitmap of its own.
    double m_compatibleScale = 1.0;

    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CBitmap* m_bitmap = nullptr;
    int m_penStyle = PS_SOLID;
    int m_penWidth = 1;
    COLORREF m_penColour = 0;
    COLORREF m_brushColour = 0;

    COLORREF m_bkColour = 0;
    COLORREF m_textColour = 0;
    int m_bkMode = OPAQUE;
    POINT m_position{};
};

// A context on a window's client area (the window derives from kit::Surface).
// It draws straight into the window's image, and every drawing call puts what
// it touched on the screen before it returns. Throws CResourceException for a
// null surface or when the object quota is spent.
class CClientDC : public CDC {
public:
    explicit CClientDC(kit::Surface* surface);
    ~CClientDC() override { ReleaseDC(); }

    // Done by the destructor; drawing afterwards does nothing.
    void ReleaseDC() { DetachSurface(); }
};

namespace kit {

// Puts back, when it leaves scope, the object that its construction replaced:
//     CPen pen(PS_SOLID, 2, colour);
//     kit::ScopedSelect selection(dc, pen);
// Declare it after the object, so that the object is deselected before it dies.
template <class Object>
class ScopedSelect {
public:
    ScopedSelect(CDC& dc, Object& object)
        : m_dc(dc)
        , m_replaced(dc.SelectObject(&object)) {}
    ~ScopedSelect() {
        if (m_replaced != nullptr)
            m_dc.SelectObject(m_replaced);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

    Object* Replaced() const { return m_replaced; }

private:
    CDC& m_dc;
    Object* m_replaced;
};

// Pens, brushes, bitmaps and contexts that exist now, stock objects aside.
int GdiObjectCount();
// Windows refuses new objects past a per-process quota (10,000 by default);
// so does the kit. Returns the previous quota.
int SetGdiObjectQuota(int quota);

} // namespace kit
