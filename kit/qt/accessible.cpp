/*
 * Gives assistive technology such as screen readers a view of the kit's windows, their push
 * buttons and edit controls, and the areas a window paints itself. Once InstallAccessibility has
 * registered the factory, Qt asks MakeAccessible for an interface per object, and a null answer
 * passes the object on to Qt's own factories. Painted areas have no QObject, so AccessibleParts
 * creates and registers their interfaces on first request, and WindowAccessible lists them after
 * its controls. Changes go out as events through AccessibleParts::Changed and EnablingChanged.
 * Actions and edits are carried out only while the window takes input.
 */
#include "kit/qt/accessible.h"

#include "kit/qt/convert.h"
#include "kit/qt/edit_control.h"
#include "kit/qt/peers.h"
#include "kit/qt/window_widget.h"
#include "kit/qt/zoom.h"
#include "kit/win/top_window.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace kit::qt {
namespace {

// Whether the window that `widget` belongs to takes input now; a widget
// outside the kit's windows is not held back.
bool WindowTakesInput(const QWidget* widget) {
    const WindowWidget* top = KitWindowOf(const_cast<QWidget*>(widget));
    return top == nullptr || top->Window().IsWindowEnabled();
}

// Checks both the widget's own enabled flag and its window's. Null counts as not taking input, so
// a guarded pointer whose widget has been destroyed can be passed straight in.
bool TakesInput(const QWidget* widget) {
    return widget != nullptr && widget->isEnabled() && WindowTakesInput(widget);
}

// A mnemonic's '&' is not read out; "&&" is one '&'.
QString WithoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        // "&Save && exit" becomes "Save & exit": the first '&' is dropped and the 'S' after it
        // appended, while the pair adds one '&' and skips its second half. A lone '&' at the end
        // of the text adds nothing.
        if (text[index] == u'&') {
            if (index + 1 < text.size() && text[index + 1] == u'&')
                plain += u'&';
            ++index;
            if (index < text.size() && text[index] != u'&')
                plain += text[index];
            continue;
        }
        plain += text[index];
    }
    return plain;
}

// Null when the widget is null or its window's peer is missing or of another type, so callers have
// to test the result before asking for parts.
AccessibleParts* PartsOf(const WindowWidget* widget) {
    if (widget == nullptr)
        return nullptr;
    auto* peer = dynamic_cast<TopLevelWidgetPeer*>(widget->Window().TopPeer());
    return peer != nullptr ? &peer->Accessible() : nullptr;
}

// What every control of the kit shares: a disabled window's controls are
// disabled too, and they act for assistive technology only while the
// window takes input.
class ControlAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The base state describes the widget itself, so the window has to be asked separately.
        // Without this, a control behind a modal dialog would be announced as usable.
        if (!WindowTakesInput(widget())) {
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }
    // With no actions listed, a screen reader offers none. doAction checks again all the same,
    // because the window may be disabled between the listing and the request.
    QStringList actionNames() const override {
        return TakesInput(widget()) ? QAccessibleWidget::actionNames() : QStringList();
    }
    void doAction(const QString& action) override {
        if (TakesInput(widget()))
            QAccessibleWidget::doAction(action);
    }
};

// Children are numbered with the controls first and the painted parts after them. childCount,
// child and indexOfChild must keep to that same numbering, or a client walking the tree would land
// on the wrong child.
class WindowAccessible final : public ControlAccessible {
public:
    explicit WindowAccessible(WindowWidget* widget)
        : ControlAccessible(widget, QAccessible::Dialog) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return widget()->windowTitle();
        return ControlAccessible::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = ControlAccessible::state();
        state.active = widget()->isActiveWindow();
        // A window with a parent widget is reported as modal; one without a parent is not.
        state.modal = widget()->parentWidget() != nullptr;
        return state;
    }

    // The window's controls, then its painted parts.
    int childCount() const override {
        return ControlAccessible::childCount() + static_cast<int>(PartCount());
    }
    QAccessibleInterface* child(int index) const override {
        const int controls = ControlAccessible::childCount();
        // With three controls, child(2) is the last control and child(3) is part 0. An index past
        // the last part comes back null, because AccessibleParts::Part checks its range.
        if (index < controls)
            return ControlAccessible::child(index);
        AccessibleParts* parts = Parts();
        return parts != nullptr ? parts->Part(static_cast<std::size_t>(index - controls)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Parts are looked up first because the base class knows only child widgets. The control
        // count is added to turn a part's own number into a child index.
        if (const AccessibleParts* parts = Parts(); parts != nullptr) {
            if (const int part = parts->IndexOf(child); part >= 0)
                return ControlAccessible::childCount() + part;
        }
        return ControlAccessible::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // A control lying over a painted area wins, since it is what the user sees and clicks
        // there.
        if (QAccessibleInterface* control = ControlAccessible::childAt(x, y))
            return control;
        // Starts behind the controls, at the first part. Where parts overlap, the one with the
        // lowest index is returned.
        for (int index = ControlAccessible::childCount(); index < childCount(); ++index) {
            QAccessibleInterface* part = child(index);
            if (part != nullptr && part->rect().contains(x, y))
                return part;
        }
        return nullptr;
    }

private:
    WindowWidget* Widget() const { return static_cast<WindowWidget*>(widget()); }
    AccessibleParts* Parts() const { return PartsOf(Widget()); }
    std::size_t PartCount() const {
        const AccessibleParts* parts = Parts();
        return parts != nullptr ? parts->Count() : 0;
    }
};

class ButtonAccessible final : public ControlAccessible {
public:
    explicit ButtonAccessible(QPushButton* button)
        : ControlAccessible(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        // A name set explicitly on the widget takes precedence over the button's label.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithoutMnemonic(Button()->text());
        return ControlAccessible::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = ControlAccessible::state();
        state.pressed = Button()->isDown();
        state.defaultButton = Button()->isDefault();
        return state;
    }
    QStringList actionNames() const override {
        if (!TakesInput(widget()))
            return {};
        // Press comes first, ahead of what the base class offers.
        return QStringList{pressAction()} + ControlAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        if (!TakesInput(widget()))
            return;
        if (action != pressAction()) {
            ControlAccessible::doAction(action);
            return;
        }
        // Later, from the event loop: the command may run a modal dialog,
        // and the screen reader waits for its call to return. The window may
        // have been disabled in between.
        QPointer<QPushButton> button = Button();
        // The button is also the timer's context object, so the call is dropped if the button is
        // destroyed first. TakesInput then repeats the check made when the action was requested.
        QTimer::singleShot(0, button, [button] {
            if (TakesInput(button))
                button->click();
        });
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
};

// The edit control's text for reading, and its editing, which goes through
// the control's own rules (read-only, the limit) and only while its window
// takes input. Offsets are the document's positions, one for a line break.
class EditAccessible final : public ControlAccessible,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(EditControl* edit)
        : ControlAccessible(edit, QAccessible::EditableText) {}

    // Each interface is a separate base class at its own place in the object, and the result is an
    // untyped pointer. The cast must therefore name the exact interface before the conversion to
    // void*, or the caller would use the wrong function table.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return ControlAccessible::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return Edit()->toPlainText();
        return ControlAccessible::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = ControlAccessible::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        // The control has at most one selection, numbered 0. Any other number, or no selection,
        // yields the empty range 0 to 0.
        const QTextCursor cursor = Edit()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection()) {
            *startOffset = *endOffset = 0;
            return;
        }
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        // As there is only one selection, adding one replaces whatever was selected.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0 || !TakesInput(widget()))
            return;
        QTextCursor cursor = Edit()->textCursor();
        // Drops the highlight but leaves the caret where it was.
        cursor.clearSelection();
        Edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0 || !TakesInput(widget()))
            return;
        QTextCursor cursor = Edit()->textCursor();
        // The first position sets the anchor and the second, with KeepAnchor, the caret, so the
        // caret ends up at endOffset even when that lies before startOffset.
        cursor.setPosition(Clamped(startOffset));
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return Edit()->textCursor().position(); }
    void setCursorPosition(int position) override {
        if (!TakesInput(widget()))
            return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(Clamped(position));
        Edit()->setTextCursor(cursor);
    }
    QString text(int startOffset, int endOffset) const override {
        const QString all = Edit()->toPlainText();
        // A negative end means the end of the text, and an end before the start gives an empty
        // string. For "hello", (2, -1) gives "llo", and (4, 2) becomes (4, 4), which is empty.
        const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        const int end = endOffset < 0 ? static_cast<int>(all.size())
                                      : std::clamp(endOffset, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Edit()->toPlainText().size()); }
    QRect characterRect(int offset) const override {
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(Clamped(offset));
        QRect rect = Edit()->cursorRect(cursor);
        // A caret's rectangle is only a thin line, so it is widened to at least an average
        // character to give a magnifier or highlight something to show.
        rect.setWidth(std::max(rect.width(), Edit()->fontMetrics().averageCharWidth()));
        rect.moveTopLeft(Edit()->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Edit()->viewport()->mapFromGlobal(point);
        // cursorForPosition would return the nearest position even for a point outside, so such
        // points are turned away first with -1.
        if (!Edit()->viewport()->rect().contains(local))
            return -1;
        return Edit()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        QTextCursor cursor = Edit()->textCursor();
        // The anchor goes to the end and the caret to the start, so that ensureCursorVisible
        // brings the start of the range into view when the range is longer than the viewport.
        cursor.setPosition(Clamped(endIndex));
        cursor.setPosition(Clamped(startIndex), QTextCursor::KeepAnchor);
        // Scrolls without moving the caret.
        const QTextCursor caret = Edit()->textCursor();
        Edit()->setTextCursor(cursor);
        Edit()->ensureCursorVisible();
        Edit()->setTextCursor(caret);
    }
    // The whole text is reported as a single run with no attributes, whatever the offset.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return {};
    }

    // QAccessibleEditableTextInterface.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Deleting is a replacement by nothing and inserting a replacement of an empty range, so the
    // input check here covers all three operations.
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (TakesInput(widget()))
            Edit()->ReplaceAsTyped(startOffset, endOffset, text);
    }

private:
    EditControl* Edit() const { return static_cast<EditControl*>(widget()); }
    int Clamped(int position) const {
        // A document counts its closing paragraph separator as a character, so the last valid
        // position is one less than the count. "abc" counts 4 and allows 0 to 3; an empty document
        // counts 1 and allows only 0.
        return std::clamp(position, 0, Edit()->document()->characterCount() - 1);
    }
};

// A part of a window's client area that the program paints itself: the
// accessible object has no widget of its own.
class PartAccessible final : public QAccessibleInterface {
public:
    // Keeps the part's index rather than a pointer to it, so the object still works after the
    // window has changed or rebuilt its list of parts.
    PartAccessible(WindowWidget* widget, std::size_t index)
        : m_widget(widget)
        , m_index(index) {}

    // Turns false when the widget is destroyed or the list becomes too short for the index, and
    // true again if the list grows back.
    bool isValid() const override { return Part() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_widget != nullptr ? m_widget->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_widget != nullptr ? QAccessible::queryAccessibleInterface(m_widget.data())
                                   : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        const AccessiblePart* part = Part();
        if (part == nullptr)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return ToQString(part->name.GetString());
        case QAccessible::Description:
            return ToQString(part->description.GetString());
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const AccessiblePart* part = Part();
        if (part == nullptr)
            return {};
        // The part's right and bottom edges are exclusive, so the size is a plain difference: left
        // 10 and right 50 give a width of 40.
        QRect place(QPoint(part->rect.left, part->rect.top),
                    QSize(part->rect.right - part->rect.left, part->rect.bottom - part->rect.top));
        // Where the part shows on the screen, which a zoomed window draws
        // smaller.
        if (const Zoom* zoom = ZoomOf(m_widget); zoom != nullptr)
            place = zoom->ToWidget(place);
        // Clients expect screen coordinates. A part at (10, 20) in a window whose client area
        // starts at (300, 200) is reported at (310, 220). The widget cannot be null here, as
        // Part() found an entry through it.
        return place.translated(m_widget->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (m_widget == nullptr || !m_widget->isVisible())
            state.invisible = true;
        if (!WindowTakesInput(m_widget))
            state.disabled = true;
        return state;
    }

private:
    // Looked up afresh on every call, so name, description and place are always the current ones.
    // The pointer is for immediate use and must not be kept across changes to the list.
    const AccessiblePart* Part() const {
        if (m_widget == nullptr)
            return nullptr;
        const std::vector<AccessiblePart>& parts = m_widget->Window().AccessibleParts();
        return m_index < parts.size() ? &parts[m_index] : nullptr;
    }

    // Becomes null by itself when the widget is destroyed, which clients may outlast with an
    // interface still in hand.
    QPointer<WindowWidget> m_widget;
    std::size_t m_index;
};

// The class name Qt passes is ignored and the object's real type decides. Qt takes ownership of
// the returned interface.
QAccessibleInterface* MakeAccessible(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    // Valid because isWidgetType was checked above.
    auto* widget = static_cast<QWidget*>(object);
    if (auto* window = dynamic_cast<WindowWidget*>(widget))
        return new WindowAccessible(window);
    // Only the kit's controls; Qt's own windows (message boxes, menus) and
    // the parts of a control (an edit's viewport) keep Qt's interfaces.
    if (KitWindowOf(widget) == nullptr)
        return nullptr;
    if (auto* button = dynamic_cast<PushButton*>(widget))
        return new ButtonAccessible(button);
    if (auto* edit = dynamic_cast<EditControl*>(widget))
        return new EditAccessible(edit);
    return nullptr;
}

void SendStateChange(QAccessibleInterface* accessible, QAccessible::State changed) {
    if (accessible == nullptr)
        return;
    // The event says which flags changed, not their new values; listeners read those through
    // state(). The flags must therefore have been switched before this runs. The recursion reaches
    // controls and painted parts alike.
    QAccessibleStateChangeEvent event(accessible, changed);
    QAccessible::updateAccessibility(&event);
    for (int index = 0; index < accessible->childCount(); ++index)
        SendStateChange(accessible->child(index), changed);
}

} // namespace

void InstallAccessibility() {
    static bool installed = false;
    // After the application object, whose own factory for Qt's widgets comes
    // before it: factories installed later are asked first.
    if (installed || QCoreApplication::instance() == nullptr)
        return;
    // Set only once an application object exists, so a call made too early does nothing and a
    // later one can still install the factory.
    installed = true;
    QAccessible::installFactory(MakeAccessible);
}

AccessibleParts::AccessibleParts(WindowWidget& widget)
    : m_widget(&widget) {}

AccessibleParts::~AccessibleParts() {
    // The parts have no QObject whose destruction would make Qt drop their interfaces, so they are
    // deleted here by id. An id of 0 marks a part that was never asked for.
    for (const QAccessible::Id id : m_ids)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
}

std::size_t AccessibleParts::Count() const {
    return m_widget != nullptr ? m_widget->Window().AccessibleParts().size() : 0;
}

QAccessibleInterface* AccessibleParts::Part(std::size_t index) {
    if (index >= Count())
        return nullptr;
    // Slots are filled on demand: asking first for part 2 makes three slots and leaves 0 and 1 at
    // zero. Slots are not removed when the list shrinks, so a part that returns at the same index
    // gets the same interface.
    if (m_ids.size() <= index)
        m_ids.resize(index + 1, 0);
    if (m_ids[index] == 0)
        m_ids[index] =
            QAccessible::registerAccessibleInterface(new PartAccessible(m_widget.data(), index));
    // Returns the same object for an index each time, which IndexOf relies on when it compares
    // pointers.
    return QAccessible::accessibleInterface(m_ids[index]);
}

int AccessibleParts::IndexOf(const QAccessibleInterface* part) const {
    if (part == nullptr)
        return -1;
    // Searches only interfaces already created and creates none. A slot may outlive its part when
    // the list has shrunk, so a match at or beyond Count() is reported as not found.
    for (std::size_t index = 0; index < m_ids.size(); ++index)
        if (m_ids[index] != 0 && QAccessible::accessibleInterface(m_ids[index]) == part)
            return index < Count() ? static_cast<int>(index) : -1;
    return -1;
}

void AccessibleParts::Changed(std::size_t index, AccessibleChange change) {
    // Qt drops the event itself when no assistive technology listens.
    if (m_widget == nullptr)
        return;
    // Creates the interface if nobody has asked for it yet. The window's list must already contain
    // the part, a newly added one included; otherwise Part returns null and no event is sent.
    QAccessibleInterface* part = Part(index);
    if (part == nullptr)
        return;
    QAccessible::Event type = QAccessible::ObjectCreated;
    switch (change) {
    case AccessibleChange::Added:
        type = QAccessible::ObjectCreated;
        break;
    case AccessibleChange::Name:
        type = QAccessible::NameChanged;
        break;
    case AccessibleChange::Description:
        type = QAccessible::DescriptionChanged;
        break;
    case AccessibleChange::Place:
        type = QAccessible::LocationChanged;
        break;
    }
    QAccessibleEvent event(part, type);
    QAccessible::updateAccessibility(&event);
}

void AccessibleParts::EnablingChanged() {
    if (m_widget == nullptr)
        return;
    // Names both flags because ControlAccessible::state switches both with the window's enabling.
    // The same event serves for enabling and disabling.
    QAccessible::State changed;
    changed.disabled = true;
    changed.focusable = true;
    SendStateChange(QAccessible::queryAccessibleInterface(m_widget.data()), changed);
}

} // namespace kit::qt
