// Drawing objects, the contexts' state and selection.

#include "kit/draw/gdi.h"

#include "kit/draw/pixels.h"
#include "kit/draw/surface.h"

#include <algorithm>
#include <cmath>

namespace {

// One slot for each created pen, brush or bitmap and for each live context; stock objects take
// none.
int g_objectCount = 0;
int g_objectQuota = 10000;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

namespace kit {

int GdiObjectCount() {
    return g_objectCount;
}

// Setting a quota below the present count takes nothing away from existing objects; new ones fail
// until enough have been released. The old quota is returned so that a caller can put it back.
int SetGdiObjectQuota(int quota) {
    const int previous = g_objectQuota;
    g_objectQuota = quota;
    return previous;
}

} // namespace kit

CGdiObject::~CGdiObject() {
    Release();
}

// Takes a slot and marks the object created. An object that is already created is refused, so it
// must be deleted before it can be made anew.
bool CGdiObject::Claim() {
    if (m_created || g_objectCount >= g_objectQuota)
        return false;
    ++g_objectCount;
    m_created = true;
    return true;
}

// Clearing m_created makes a second call harmless: the destructor that runs after DeleteObject
// does not lower the count again.
void CGdiObject::Release() {
    if (m_created && !m_stock)
        --g_objectCount;
    m_created = false;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_created || m_stock)
        return FALSE;
    Release();
    return TRUE;
}

// When this throws, no slot has been taken, and the base destructor finds m_created false and
// leaves the count alone.
CPen::CPen(int style, int width, COLORREF colour) {
    if (!CreatePen(style, width, colour))
        throw CResourceException("pen");
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME)
        return FALSE;
    // Claimed after the style test, so a refused style uses up no slot.
    if (!Claim())
        return FALSE;
    m_style = style;
    // GetLogPen reports this adjusted width: a pen asked for with width 0 comes back as 1.
    m_width = width < 1 ? 1 : width;
    m_colour = colour;
    return TRUE;
}

BOOL CPen::GetLogPen(LOGPEN* pen) const {
    if (!m_created || pen == nullptr)
        return FALSE;
    *pen = LOGPEN{static_cast<UINT>(m_style), POINT{m_width, 0}, m_colour};
    return TRUE;
}

// Stock objects live as long as the process and count against no quota.
CPen* CPen::BlackPen() {
    // Made on first use and never deleted. It bypasses Claim, so it works even when the quota is
    // used up, and its style, width and colour are CPen's member defaults.
    static CPen* pen = [] {
        auto* stock = new CPen;
        stock->m_created = true;
        stock->m_stock = true;
        return stock;
    }();
    return pen;
}

CBrush::CBrush(COLORREF colour) {
    if (!CreateSolidBrush(colour))
        throw CResourceException("brush");
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
    if (!Claim())
        return FALSE;
    m_colour = colour;
    return TRUE;
}

BOOL CBrush::GetLogBrush(LOGBRUSH* brush) const {
    if (!m_created || brush == nullptr)
        return FALSE;
    *brush = LOGBRUSH{BS_SOLID, m_colour};
    return TRUE;
}

CBrush* CBrush::WhiteBrush() {
    static CBrush* brush = [] {
        auto* stock = new CBrush;
        stock->m_created = true;
        stock->m_stock = true;
        stock->m_colour = kWhite;
        return stock;
    }();
    return brush;
}

CBitmap::CBitmap() = default;

CBitmap::~CBitmap() {
    // Windows would keep a selected bitmap alive; here it leaves the context,
    // which falls back to its stock bitmap, rather than leave it pointing at
    // freed pixels.
    if (m_selectedInto != nullptr)
        m_selectedInto->SelectObject(StockBitmap());
    // The selection above has cleared m_selectedInto; while that is set, DeleteObject refuses and
    // the pixels would not be freed.
    DeleteObject();
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (m_created || width <= 0 || height <= 0)
        return FALSE;
    // The size asked for is in logical pixels and the buffer in device pixels, at least one each
    // way however small the scale. Without a created context the two are the same.
    const double scale = dc != nullptr && dc->IsCreated() ? dc->DeviceScale() : 1.0;
    kit::PixelBuffer* pixels = kit::PixelBuffer::Create(
        std::max(1, kit::ToDevice(width, scale)), std::max(1, kit::ToDevice(height, scale)), scale);
    if (pixels == nullptr)
        return FALSE;
    // The slot is claimed last, so a failed allocation has none to return; a failed claim must
    // free the buffer itself, as m_pixels does not own it yet.
    if (!Claim()) {
        kit::PixelBuffer::Destroy(pixels);
        return FALSE;
    }
    m_pixels = pixels;
    // The logical size, which GetSize reports whatever the scale of the buffer.
    m_size = SIZE{width, height};
    return TRUE;
}

BOOL CBitmap::DeleteObject() {
    // A bitmap still selected into a context is refused, since that context draws into its pixels.
    // Select another bitmap there first.
    if (!m_created || m_stock || m_selectedInto != nullptr)
        return FALSE;
    kit::PixelBuffer::Destroy(m_pixels);
    m_pixels = nullptr;
    Release();
    return TRUE;
}

SIZE CBitmap::GetSize() const {
    if (m_stock)
        return SIZE{1, 1};
    // m_size keeps its old value after DeleteObject, so the missing pixels are what tell that
    // there is no size to give.
    if (m_pixels == nullptr)
        return SIZE{};
    return m_size;
}

CBitmap* CBitmap::StockBitmap() {
    static CBitmap* bitmap = [] {
        auto* stock = new CBitmap;
        stock->m_created = true;
        stock->m_stock = true;
        return stock;
    }();
    return bitmap;
}

CDC::CDC(kit::Surface* surface, kit::Presentation presentation)
    : m_surface(surface)
    , m_presentation(presentation) {
    // Both tests come before the count is raised: a constructor that throws never reaches ~CDC, so
    // a slot taken earlier would stay lost.
    if (surface == nullptr)
        throw CResourceException("window drawing context (no window)");
    if (g_objectCount >= g_objectQuota)
        throw CResourceException("window drawing context");
    ++g_objectCount;
    m_created = true;
    ResetAttributes();
}

CDC::~CDC() {
    DeleteDC();
}

// Must run after m_surface is settled, because that decides the bitmap: a memory context starts on
// the stock bitmap and a window's context has none.
void CDC::ResetAttributes() {
    m_pen = CPen::BlackPen();
    m_penStyle = PS_SOLID;
    m_penWidth = 1;
    m_penColour = kBlack;
    m_brush = CBrush::WhiteBrush();
    m_brushColour = kWhite;
    m_bitmap = m_surface == nullptr ? CBitmap::StockBitmap() : nullptr;
    m_bkColour = kWhite;
    m_textColour = kBlack;
    m_bkMode = OPAQUE;
    m_position = POINT{};
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (m_created || g_objectCount >= g_objectQuota)
        return FALSE;
    // The scale is remembered rather than the context, so dc may go away afterwards. It counts
    // only until a bitmap with pixels is selected; from then on DeviceScale answers with the
    // bitmap's own scale.
    m_compatibleScale = dc != nullptr && dc->IsCreated() ? dc->DeviceScale() : 1.0;
    ++g_objectCount;
    m_created = true;
    ResetAttributes();
    return TRUE;
}

double CDC::DeviceScale() const {
    if (!m_created)
        return 1.0;
    if (m_surface != nullptr)
        return m_surface->SurfaceScale();
    if (m_bitmap != nullptr && m_bitmap->m_pixels != nullptr)
        return m_bitmap->m_pixels->Scale();
    return m_compatibleScale;
}

BOOL CDC::DeleteDC() {
    if (!m_created)
        return FALSE;
    // Frees the bitmap to be deleted or selected into another context. Without this it would keep
    // pointing at a context that is gone.
    if (m_bitmap != nullptr)
        m_bitmap->m_selectedInto = nullptr;
    m_bitmap = nullptr;
    m_surface = nullptr;
    m_pen = nullptr;
    m_brush = nullptr;
    m_created = false;
    --g_objectCount;
    return TRUE;
}

// Leaves the context not created, so Target and Source give empty views from then on and the
// destructor has nothing left to do.
void CDC::DetachSurface() {
    DeleteDC();
}

CPen* CDC::SelectObject(CPen* pen) {
    if (!m_created || pen == nullptr || !pen->IsCreated())
        return nullptr;
    CPen* replaced = m_pen;
    m_pen = pen;
    // Copied, so deleting the pen or creating it anew does not change what the context holds; only
    // selecting it again does.
    m_penStyle = pen->m_style;
    m_penWidth = pen->m_width;
    m_penColour = pen->m_colour;
    return replaced;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!m_created || brush == nullptr || !brush->IsCreated())
        return nullptr;
    CBrush* replaced = m_brush;
    m_brush = brush;
    m_brushColour = brush->m_colour;
    return replaced;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // A window's context draws on its window, never on a bitmap.
    if (!m_created || m_surface != nullptr || bitmap == nullptr || !bitmap->IsCreated())
        return nullptr;
    if (bitmap == m_bitmap)
        return bitmap;
    // A bitmap belongs to one context at a time. The stock bitmap may be in many at once, which is
    // why its m_selectedInto is never set.
    if (bitmap->m_selectedInto != nullptr && !bitmap->m_stock)
        return nullptr;
    CBitmap* replaced = m_bitmap;
    // Never null here: ResetAttributes gives each memory context the stock bitmap, and a bitmap is
    // only ever replaced by another.
    replaced->m_selectedInto = nullptr;
    if (!bitmap->m_stock)
        bitmap->m_selectedInto = this;
    m_bitmap = bitmap;
    return replaced;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    const COLORREF previous = m_bkColour;
    m_bkColour = colour;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

int CDC::SetBkMode(int mode) {
    // 0 stands for failure, and the mode in force stays as it was.
    if (mode != OPAQUE && mode != TRANSPARENT)
        return 0;
    const int previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

BOOL CDC::MoveToEx(int x, int y, POINT* previous) {
    if (!m_created)
        return FALSE;
    if (previous != nullptr)
        *previous = m_position;
    m_position = POINT{x, y};
    return TRUE;
}

// The view to draw into. It is empty when the context is not created or holds only the stock
// bitmap, which has no pixels.
kit::PixelView CDC::Target() {
    if (!m_created)
        return {};
    if (m_surface != nullptr)
        return m_surface->SurfacePixels();
    if (m_bitmap == nullptr || m_bitmap->m_pixels == nullptr)
        return {};
    kit::PixelBuffer& pixels = *m_bitmap->m_pixels;
    // A surface that shows this buffer has to let go of it before the view is handed out for
    // drawing.
    if (kit::Surface* shownBy = pixels.ShownBy(); shownBy != nullptr)
        shownBy->GiveBackPixels(pixels);
    return pixels.View();
}

// When recording comes back set, the view has no pixels, only the size and scale for working out
// positions, and the drawing must go to the recording. When it comes back null, the view is
// Target's.
kit::PixelView CDC::DrawTarget(kit::PixelBuffer*& recording) {
    recording = nullptr;
    if (m_created && m_surface == nullptr && m_bitmap != nullptr && m_bitmap->m_pixels != nullptr) {
        kit::PixelBuffer& pixels = *m_bitmap->m_pixels;
        if (pixels.Recording()) {
            // A window showing the list plays it into its own pixels and lets
            // go, so that what it shows stays as it was.
            if (kit::Surface* shownBy = pixels.ShownBy(); shownBy != nullptr)
                shownBy->GiveBackPixels(pixels);
            recording = &pixels;
            return kit::PixelView{nullptr, pixels.Width(), pixels.Height(), pixels.Width(),
                                  pixels.Scale()};
        }
    }
    return Target();
}

// The view to read from. Reading changes nothing, so unlike Target it does not make a showing
// surface give the pixels back.
kit::PixelView CDC::Source() {
    if (!m_created)
        return {};
    if (m_surface != nullptr)
        return m_surface->SurfacePixels();
    if (m_bitmap == nullptr || m_bitmap->m_pixels == nullptr)
        return {};
    return m_bitmap->m_pixels->View();
}

// Takes device pixels, right and bottom exclusive. Memory contexts, other presentation modes and
// empty rectangles present nothing.
void CDC::Touched(int left, int top, int right, int bottom) {
    if (m_surface == nullptr || m_presentation != kit::Presentation::AfterEachCall ||
        right <= left || bottom <= top)
        return;
    // Back to logical pixels, rounded outwards so the whole touched part shows.
    const double scale = m_surface->SurfaceScale();
    // At a scale of 1.5, device columns 10 to 20 become logical 6 to 14.
    if (scale != 1.0) {
        left = static_cast<int>(std::floor(left / scale));
        top = static_cast<int>(std::floor(top / scale));
        right = static_cast<int>(std::ceil(right / scale));
        bottom = static_cast<int>(std::ceil(bottom / scale));
    }
    m_surface->PresentSurface(left, top, right, bottom);
}

CClientDC::CClientDC(kit::Surface* surface)
    : CDC(surface, kit::Presentation::AfterEachCall) {}
