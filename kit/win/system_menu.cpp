/*
 * Fills a window's system menu from one fixed table and greys its entries by the window's style
 * and state. Reset and Update walk the same table, so Update touches the standard ids alone and
 * leaves items the program appended as they are.
 */
#include "kit/win/system_menu.h"

namespace kit {
namespace {

// The system menu's standard items, in Windows' order.
struct StandardItem {
    UINT id;
    const char* text;
};
constexpr StandardItem kStandardItems[] = {
    {SC_RESTORE, "&Restore"},     {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
    {SC_MINIMIZE, "Mi&nimize"},   {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
    {SC_CLOSE, "&Close\tAlt+F4"},
};

// A maximised window with WS_THICKFRAME and WS_MAXIMIZEBOX but no WS_MINIMIZEBOX keeps Restore and
// Close; Move, Size, Minimize and Maximize are greyed.
bool Available(UINT id, const SystemMenu::WindowState& window) {
    const bool sizing = (window.style & WS_THICKFRAME) != 0;
    switch (id) {
    case SC_RESTORE:
        return window.minimised || window.maximised;
    case SC_MOVE:
        return !window.maximised;
    case SC_SIZE:
        return sizing && !window.minimised && !window.maximised;
    case SC_MINIMIZE:
        return (window.style & WS_MINIMIZEBOX) != 0 && !window.minimised;
    case SC_MAXIMIZE:
        return (window.style & WS_MAXIMIZEBOX) != 0 && !window.maximised;
    // SC_CLOSE ends up here, so it stays enabled whatever the style.
    default:
        return true;
    }
}

} // namespace

void SystemMenu::Reset() {
    m_menu.RemoveAll();
    for (const StandardItem& item : kStandardItems) {
        if (item.text == nullptr)
            m_menu.AppendMenu(MF_SEPARATOR);
        else
            m_menu.AppendMenu(MF_STRING, item.id, item.text);
    }
}

void SystemMenu::Update(const WindowState& state) {
    for (const StandardItem& item : kStandardItems)
        if (item.text != nullptr)
            m_menu.EnableMenuItem(
                item.id, MF_BYCOMMAND | (Available(item.id, state) ? MF_ENABLED : MF_GRAYED));
}

} // namespace kit
