#include "kit/win/template_builder.h"

#include "kit/qt/accessible.h"
#include "kit/qt/convert.h"
#include "kit/qt/edit_control.h"
#include "kit/qt/event_filter.h"
#include "kit/qt/icon.h"
#include "kit/qt/peers.h"
#include "kit/qt/window_widget.h"
#include "kit/win/dialog.h"
#include "kit/win/dialog_manager.h"
#include "kit/win/resources.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <algorithm>

namespace kit {
namespace {

// A static without SS_NOPREFIX shows "&x" as an underlined x and "&&" as "&";
// Qt's labels show what they are given, so the marks are taken out here.
QString WithoutPrefixMarks(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QFont FontOf(const DialogFont& font) {
    QFont result;
    const QString face = QString::fromLatin1(font.face != nullptr ? font.face : "");
    // The Windows dialog faces become the desktop's sans-serif face with
    // Cyrillic letters.
    static const QStringList windowsFaces = {QStringLiteral("MS Shell Dlg"),
                                             QStringLiteral("MS Shell Dlg 2"),
                                             QStringLiteral("Microsoft Sans Serif"),
                                             QStringLiteral("MS Sans Serif"),
                                             QStringLiteral("Tahoma"),
                                             QString()};
    if (windowsFaces.contains(face, Qt::CaseInsensitive))
        result.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    else
        result.setFamilies({face, QStringLiteral("DejaVu Sans")});
    result.setStyleHint(QFont::SansSerif);
    // Points at 96 dots per inch, as the base units assume.
    result.setPixelSize(std::max(1, MulDiv(font.pointSize, 96, 72)));
    result.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    return result;
}

QRect DialogRect(int pointSize, int x, int y, int cx, int cy) {
    return QRect(DialogUnitsToPixelsX(x, pointSize), DialogUnitsToPixelsY(y, pointSize),
                 DialogUnitsToPixelsX(cx, pointSize), DialogUnitsToPixelsY(cy, pointSize));
}

Qt::WindowFlags WindowFlagsOf(DWORD style, bool owned) {
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint;
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (caption)
        flags |= Qt::WindowTitleHint;
    if ((style & WS_SYSMENU) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_MINIMIZEBOX) != 0 && caption)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((style & WS_MAXIMIZEBOX) != 0 && caption)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// One control of the template. Its widget is made a child of `window`, the
// dialog's widget, which owns it from then on; the returned peer only
// watches it and goes to the dialog's control list.
std::unique_ptr<ControlPeer> MakeControl(const DialogItem& item, QWidget& window, CDialog& dialog,
                                         qt::Zoom& zoom, int pointSize) {
    QRect place = DialogRect(pointSize, item.x, item.y, item.cx, item.cy);
    const QString text = qt::ToQString(item.text != nullptr ? item.text : "");
    QWidget* control = nullptr;
    std::unique_ptr<ControlPeer> peer;
    switch (item.kind) {
    case ControlClass::Button: {
        auto* button = new qt::PushButton(text, &window, dialog, item.id);
        button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        control = button;
        peer = std::make_unique<qt::ButtonPeer>(button);
        break;
    }
    case ControlClass::Static: {
        auto* label = new QLabel(&window);
        label->setTextFormat(Qt::PlainText);
        if ((item.style & SS_TYPEMASK) == SS_ICON) {
            // An icon static takes the size of its icon.
            HICON icon = LoadIconResource(item.imageId);
            const int size = GetSystemMetrics(SM_CXICON);
            if (icon != nullptr)
                label->setPixmap(QPixmap::fromImage(icon->Image(size)));
            // A zoomed window draws it at the size of its place.
            label->setScaledContents(true);
            place.setSize(QSize(size, size));
        } else {
            label->setText((item.style & SS_NOPREFIX) != 0 ? text : WithoutPrefixMarks(text));
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        label->setFocusPolicy(Qt::NoFocus);
        control = label;
        peer = std::make_unique<qt::StaticPeer>(label);
        break;
    }
    case ControlClass::Edit: {
        auto* edit = new EditControl(item.style, &window);
        edit->SetText(CString(item.text));
        control = edit;
        peer = std::make_unique<qt::EditPeer>(edit);
        break;
    }
    }
    zoom.Place(*control, place);
    if (item.kind != ControlClass::Static)
        control->setFocusPolicy((item.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    control->setEnabled((item.style & WS_DISABLED) == 0);
    control->setVisible((item.style & WS_VISIBLE) != 0);
    return peer;
}

} // namespace

bool TemplateBuilder::Build(CDialog& dialog, const DialogResource& resource,
                            TopLevelWindow* owner) {
    qt::InstallInputFilter();
    qt::InstallAccessibility();
    QWidget* ownerWidget = owner != nullptr ? qt::WidgetOf(*owner) : nullptr;
    // The owner's widget is the toolkit parent only so that the dialog stays
    // above it; the dialog's peer owns the widget (see TopLevelWidgetPeer).
    auto* widget =
        new qt::WindowWidget(dialog, ownerWidget, WindowFlagsOf(resource.style, owner != nullptr));
    const DWORD style = resource.style & ~WS_VISIBLE;
    auto peer = std::make_unique<qt::TopLevelWidgetPeer>(widget, style);
    qt::Zoom& zoom = peer->WindowZoom();
    dialog.AttachTopLevel(std::move(peer), owner, style);
    zoom.SetFont(FontOf(resource.font));
    widget->setWindowTitle(qt::ToQString(resource.caption != nullptr ? resource.caption : ""));

    const int pointSize = resource.font.pointSize;
    const QRect client = DialogRect(pointSize, resource.x, resource.y, resource.cx, resource.cy);
    zoom.SetClientSize(client.size());
    QPoint origin = client.topLeft();
    if (ownerWidget != nullptr && (resource.style & DS_ABSALIGN) == 0)
        origin = ownerWidget->mapToGlobal(origin);
    widget->move(origin);

    for (const DialogItem& item : resource.items)
        dialog.AddControl(MakeControl(item, *widget, dialog, zoom, pointSize), item.id, item.style);

    const QPoint placed = widget->pos();
    CWnd* first = DialogManager::FirstTabStop(dialog);
    if (dialog.SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) != 0 &&
        dialog.HasWindow()) {
        if (CWnd* focus = DialogManager::FirstTabStop(dialog); focus != nullptr)
            focus->Peer()->Focus(WindowPeer::FocusReason::Tab);
    }
    if (!dialog.HasWindow())
        return false;

    // A dialog that is hidden at first and sits at 0, 0 is centred over its
    // owner, unless its initial step has moved or shown it.
    const bool hiddenAtOrigin =
        (resource.style & WS_VISIBLE) == 0 && resource.x == 0 && resource.y == 0;
    if ((resource.style & DS_CENTER) != 0 ||
        (hiddenAtOrigin && !widget->isVisible() && widget->pos() == placed))
        dialog.TopPeer()->Center(owner != nullptr ? owner->TopPeer() : nullptr,
                                 TopLevelPeer::Recentre::WhenFramed);
    return true;
}

} // namespace kit
