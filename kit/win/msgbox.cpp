#include "kit/win/msgbox.h"

#include "kit/base/codepage.h"
#include "kit/win/dialog.h"
#include "kit/win/testing.h"
#include "kit/win/winapp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

std::function<int(const kit::testing::MessageBoxCall&)> g_hook;

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonChoice> ButtonsOf(UINT type) {
    using B = QMessageBox;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{B::Yes, IDYES}, {B::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
    default:
        return {{B::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The window the box belongs to: the innermost running modal dialog, else the
// main window.
CWnd* OwnerWindow() {
    const std::vector<CDialog*> modals = kit::testing::RunningModals();
    for (auto dialog = modals.rbegin(); dialog != modals.rend(); ++dialog)
        if ((*dialog)->GetWidget() != nullptr)
            return *dialog;
    CWnd* main = AfxGetMainWnd();
    return main != nullptr && main->GetWidget() != nullptr ? main : nullptr;
}

QString Caption() {
    const CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? QString::fromUtf8(app->m_pszAppName)
                                                          : QString();
}

} // namespace

namespace kit {

int ShowMessageBox(const QString& text, UINT type) {
    const QString caption = Caption();
    if (g_hook)
        return g_hook({text.toStdString(), caption.toStdString(), type});

    CWnd* owner = OwnerWindow();
    QMessageBox box(IconOf(type), caption, text, QMessageBox::NoButton,
                    owner != nullptr ? owner->GetWidget() : nullptr);
    const std::vector<ButtonChoice> buttons = ButtonsOf(type);
    for (const ButtonChoice& choice : buttons)
        box.addButton(choice.button);
    box.setDefaultButton(buttons.front().button);
    // Escape answers Cancel where there is one, else the only button.
    if (buttons.size() == 1)
        box.setEscapeButton(buttons.front().button);
    const bool disable = owner != nullptr && owner->IsWindowEnabled();
    if (disable)
        owner->EnableWindow(FALSE);
    box.exec();
    if (disable)
        owner->EnableWindow(TRUE);
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonChoice& choice : buttons)
        if (choice.button == pressed)
            return choice.result;
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

} // namespace kit

namespace kit::testing {
void SetMessageBoxHook(std::function<int(const MessageBoxCall&)> hook) {
    g_hook = std::move(hook);
}
} // namespace kit::testing

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    const std::string text = kit::Utf8FromCp1251(lpszText != nullptr ? lpszText : "");
    return kit::ShowMessageBox(QString::fromStdString(text), nType);
}
