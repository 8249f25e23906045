// The program's resources: dialog templates 102 (the main window), 100 (the
// About box) and 129 (the reading), the string table and icon 128.

#include "kit/win/resources.h"

#include "app/resource.h"
#include "interp/interpretation_dialog.h"
#include "kit/win/edit.h"

namespace {

using kit::ControlClass;

// Shared by the main window and the About box; the reading has a font of its own.
constexpr kit::DialogFont kShellDlg8{8, 400, false, 1, "MS Shell Dlg"};

// Exit carries IDOK, for which CCastDlg maps no handler, so closing is left to the base dialog. As
// the default button it also answers Enter when no other button has the focus. The Dice and
// Text... numbers must match the entries in CCastDlg's message map.
constexpr kit::DialogItem kMainItems[] = {
    {ControlClass::Button, IDOK, "Exit", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
     498, 7, 50, 16},
    {ControlClass::Button, IDC_DICE, "Dice", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
     498, 108, 50, 14},
    {ControlClass::Button, IDC_TEXT, "Text...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
     0, 498, 144, 50, 14},
};

// The static items share IDC_STATIC because no code addresses them singly. SS_NOPREFIX shows an
// ampersand as it stands; the notice lacks it, so a single ampersand there would underline the
// next letter instead. The notice's three lines, at 8 dialog units each, take 24 of its 26.
constexpr kit::DialogItem kAboutItems[] = {
    {ControlClass::Static, IDC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 11, 17, 21, 20,
     IDR_MAINFRAME},
    {ControlClass::Static, IDC_STATIC, "Tavel Version 1.0",
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, 0, 40, 10, 64, 8},
    {ControlClass::Static, IDC_STATIC,
     "Three-coin casting\nReadings in Russian\nFree software, 2026",
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 39, 28, 77, 26},
    {ControlClass::Button, IDOK, "OK",
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 106, 7, 50, 16},
};

// The reading is Russian text: the font asks for the Cyrillic character set.
constexpr kit::DialogFont kSansSerif11Cyrillic{11, 400, false, 204, "Microsoft Sans Serif"};

// The text field fills the dialog's height and ends at 262, leaving 8 units before the buttons at
// 270. A multi-line edit without ES_AUTOHSCROLL wraps long paragraphs at its width, so a vertical
// scroll bar is enough.
constexpr kit::DialogItem kInterpretationItems[] = {
    {ControlClass::Button, IDOK, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
     270, 12, 32, 12},
    {ControlClass::Button, IDCANCEL, "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
     0, 270, 39, 32, 12},
    {ControlClass::Edit, CExtInter::kTextControl, "",
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE, 0, 0, 0, 262, 300},
};

// Each number here must equal the one its dialog class passes to CDialog. Only the main window has
// WS_EX_APPWINDOW, which gives it a taskbar button; its size and title here are replaced in
// CCastDlg::OnInitDialog.
constexpr kit::DialogResource kDialogs[] = {
    {IDD_TAVEL_DIALOG,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
     WS_EX_APPWINDOW, 0, 0, 555, 200, "Tavel", kShellDlg8, kMainItems},
    {IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, 0,
     0, 0, 163, 61, "About Tavel", kShellDlg8, kAboutItems},
    {CExtInter::IDD, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 309,
     300, "Interpretation", kSansSerif11Cyrillic, kInterpretationItems},
};

// The ampersand makes A the item's access key in the system menu.
constexpr kit::StringResource kStrings[] = {
    {IDS_ABOUTBOX, "&About Tavel..."},
};

// 48, 32 and 16 pixels, each in 16 colours, 256 colours and 24-bit colour.
constexpr kit::IconImage kMainIcon[] = {
    {48, 4, ":/icons/tavel-48-4.png"},   {48, 8, ":/icons/tavel-48-8.png"},
    {48, 24, ":/icons/tavel-48-24.png"}, {32, 4, ":/icons/tavel-32-4.png"},
    {32, 8, ":/icons/tavel-32-8.png"},   {32, 24, ":/icons/tavel-32-24.png"},
    {16, 4, ":/icons/tavel-16-4.png"},   {16, 8, ":/icons/tavel-16-8.png"},
    {16, 24, ":/icons/tavel-16-24.png"},
};

// Both the main window's icon and the picture in the About box refer to this number.
constexpr kit::IconResource kIcons[] = {
    {IDR_MAINFRAME, kMainIcon},
};

constexpr kit::ResourceTable kResources{kDialogs, kStrings, kIcons};

// Nothing calls this object by name: its constructor, run during static initialisation, hands the
// tables to the kit. The tables are constexpr, so they are ready before it runs, whatever order
// the program's global objects are built in.
const kit::ResourceModule g_module(kResources);

} // namespace
