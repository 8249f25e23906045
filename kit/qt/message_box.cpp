// The production message box: the toolkit's, modal over its owner.

#include "kit/qt/peers.h"
#include "kit/win/scoped_disable.h"
#include "kit/win/seams.h"
#include "kit/win/wnd.h"

#include <QMessageBox>
#include <vector>

namespace kit {
namespace {

// Ties a toolkit button to the Windows id the caller gets back for it.
struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

// The order matters: Present makes the first choice the default button. A type outside the listed
// ones gets a lone Ok.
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

// The mask cuts out a field with a single value, not flags to test one by one: MB_ICONEXCLAMATION
// is 0x30, which has the bits of both MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20).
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

class ToolkitBox final : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override {
        QMessageBox box(IconOf(request.type), QString::fromStdString(request.caption),
                        QString::fromStdString(request.text), QMessageBox::NoButton,
                        request.owner != nullptr ? qt::WidgetOf(*request.owner) : nullptr);
        const std::vector<ButtonChoice> buttons = ButtonsOf(request.type);
        for (const ButtonChoice& choice : buttons)
            box.addButton(choice.button);
        box.setDefaultButton(buttons.front().button);
        // Escape answers Cancel where there is one, else the only button.
        if (buttons.size() == 1)
            box.setEscapeButton(buttons.front().button);
        {
            // The guard spans only the nested event loop of exec and ends before the answer is
            // looked up.
            ScopedDisable disabled(request.owner);
            box.exec();
        }
        // With no button clicked, clickedButton is null and standardButton gives NoButton, which
        // matches no choice, so the fallback below answers.
        const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
        for (const ButtonChoice& choice : buttons)
            if (choice.button == pressed)
                return choice.result;
        return (request.type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    }
};

} // namespace

// Made on the first call and shared by later ones. The object has no fields, so one Present
// running inside another does not disturb it.
MessageBoxPresenter& ToolkitMessageBox() {
    static ToolkitBox box;
    return box;
}

} // namespace kit
