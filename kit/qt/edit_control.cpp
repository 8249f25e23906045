/*
 * Makes a QPlainTextEdit count, limit and select text the way a Windows edit control does. The
 * document stores a line break as one character and some characters as surrogate pairs, while
 * callers count a break as two and a pair as one; CountedLength and FittingPrefix translate
 * between the two. Typing and input method text are measured against Room before the base class
 * sees them, and paste and ReplaceAsTyped go through InsertLimited. HandleMessage maps window
 * messages onto the same methods, so both routes share m_limit and the text cursor.
 */
#include "kit/qt/edit_control.h"

#include "kit/qt/convert.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <climits>

namespace kit {
namespace {

bool IsLineBreak(QChar character) {
    return character == u'\n' || character == QChar::LineSeparator ||
           character == QChar::ParagraphSeparator;
}

// A surrogate without its partner, such as a high one at the very end, is not a pair and counts as
// a character by itself.
bool StartsPair(QStringView text, qsizetype index) {
    return text[index].isHighSurrogate() && index + 1 < text.size() &&
           text[index + 1].isLowSurrogate();
}

// Every kind of line break as the one the document takes, '\n'.
QString WithPlainBreaks(QString text) {
    // CR LF goes first: replacing lone CRs before it would turn one CR LF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The longest start of `text` whose length, counted as the control counts it,
// fits in `room`.
qsizetype FittingPrefix(QStringView text, int room) {
    // For "a", a line break and "b" with room for 2, "a" uses 1 and the break would make 3, so the
    // answer is 1; room for 3 gives 2. The result is an index into the text, not a count of
    // Windows characters.
    qsizetype index = 0;
    int used = 0;
    while (index < text.size()) {
        const int length = IsLineBreak(text[index]) ? 2 : 1;
        if (used + length > room)
            break;
        used += length;
        index += StartsPair(text, index) ? 2 : 1;
    }
    return index;
}

// Tab is named because isPrint is false for it. Backspace and the arrow keys give false, so they
// still work in a full control.
bool InsertsText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || !(text.front().isPrint() || text.front() == u'\t'))
        return false;
    // Ctrl with a letter is a command; AltGr arrives as Ctrl+Alt and types.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    return !(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier);
}

} // namespace

EditControl::EditControl(DWORD style, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_style(style) {
    const bool multiLine = (style & ES_MULTILINE) != 0;
    // A single-line control never wraps; a multi-line one wraps at its own width unless a
    // horizontal scrolling style is set.
    const bool sideways = !multiLine || (style & (ES_AUTOHSCROLL | WS_HSCROLL)) != 0;
    setLineWrapMode(sideways ? NoWrap : WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The bars depend on the style alone and do not come and go as the text grows.
    setVerticalScrollBarPolicy(multiLine && (style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(multiLine && (style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
    setFrameStyle((style & WS_BORDER) != 0 ? QFrame::StyledPanel | QFrame::Sunken
                                           : QFrame::NoFrame);
    setReadOnly((style & ES_READONLY) != 0);
    // In a dialog Tab moves between controls; Ctrl+Tab types a tab.
    setTabChangesFocus(true);
    // Windows edit controls take no drops.
    setAcceptDrops(false);
}

// setPlainText goes past Room, so the text may end up longer than m_limit; the user can then add
// nothing until enough is deleted.
void EditControl::SetText(const CString& text) {
    setPlainText(WithPlainBreaks(qt::ToQString(text.GetString())));
}

CString EditControl::Text() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return qt::FromQString(text);
}

int EditControl::TextLength() const {
    return CountedLength(document()->toRawText());
}

// "ab", a line break and "c" give 2 + 2 + 1 = 5, though the document holds 4 characters.
int EditControl::CountedLength(QStringView text) {
    int length = 0;
    for (qsizetype index = 0; index < text.size(); index += StartsPair(text, index) ? 2 : 1)
        length += IsLineBreak(text[index]) ? 2 : 1;
    return length;
}

// A negative value lifts the limit too; EM_LIMITTEXT with 0xFFFFFFFF becomes one in the cast to
// int.
void EditControl::SetLimitText(int limit) {
    m_limit = limit > 0 ? limit : INT_MAX;
}

// The selection is about to be replaced, so it does not count: a limit of 10 with 8 characters, 3
// of them selected, leaves 10 - 5 = 5. Text already over the limit gives 0, not a negative number.
int EditControl::Room() const {
    const int kept = TextLength() - CountedLength(textCursor().selectedText());
    return m_limit > kept ? m_limit - kept : 0;
}

// Callers check isReadOnly first, because insertPlainText edits a read-only control as well. When
// nothing fits, the selection stays instead of being deleted.
void EditControl::InsertLimited(const QString& text) {
    const qsizetype fitting = FittingPrefix(text, Room());
    if (fitting < text.size())
        QApplication::beep();
    if (fitting > 0)
        insertPlainText(text.left(fitting));
}

void EditControl::ReplaceAsTyped(int start, int end, const QString& text) {
    if (isReadOnly())
        return;
    // Positions here are the document's own, unlike those of SetSel. characterCount includes the
    // final paragraph separator, so the last valid position is one less.
    const int length = document()->characterCount() - 1;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(start, 0, length));
    cursor.setPosition(std::clamp(end < 0 ? length : end, 0, length), QTextCursor::KeepAnchor);
    // The selection must be set before InsertLimited runs: Room leaves the selected text out of
    // its count, and insertPlainText replaces it.
    setTextCursor(cursor);
    QString typed = WithPlainBreaks(text);
    if (const qsizetype stop = typed.indexOf(u'\n'); stop >= 0 && (m_style & ES_MULTILINE) == 0)
        typed.truncate(stop);
    // Empty text, or text cut to nothing at a leading line break, is a plain deletion, which
    // InsertLimited would not perform.
    if (typed.isEmpty())
        textCursor().removeSelectedText();
    else
        InsertLimited(typed);
}

int EditControl::DocumentPosition(int windowsPosition) const {
    // A position between CR and LF falls before the line break.
    return static_cast<int>(FittingPrefix(document()->toRawText(), windowsPosition));
}

int EditControl::WindowsPosition(int documentPosition) const {
    return CountedLength(QStringView(document()->toRawText()).left(documentPosition));
}

void EditControl::SetSel(int start, int end) {
    QTextCursor cursor = textCursor();
    if (start < 0) {
        cursor.clearSelection();
    } else {
        // "abc", a line break and "de" have length 7, so SetSel(5, -1) makes end 7 and selects
        // document positions 4 to 6, the "de". The anchor sits at start and the caret at end.
        const int length = TextLength();
        if (end < 0 || end > length)
            end = length;
        start = start < length ? start : length;
        cursor.setPosition(DocumentPosition(start));
        cursor.setPosition(DocumentPosition(end), QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
}

void EditControl::GetSel(int& start, int& end) const {
    const QTextCursor cursor = textCursor();
    start = WindowsPosition(cursor.selectionStart());
    end = WindowsPosition(cursor.selectionEnd());
}

bool EditControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_GETTEXTLENGTH:
        result = TextLength();
        return true;
    case EM_LIMITTEXT:
        SetLimitText(static_cast<int>(wParam));
        result = 0;
        return true;
    case EM_GETLIMITTEXT:
        result = m_limit;
        return true;
    case EM_SETSEL:
        // The step through LPARAM makes the unsigned wParam signed, so a start of -1 reaches
        // SetSel as a negative number.
        SetSel(static_cast<int>(static_cast<LPARAM>(wParam)), static_cast<int>(lParam));
        result = 0;
        return true;
    case EM_GETSEL: {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // Each half of the result has 16 bits: a position of 70000 comes back as 4464 here, while
        // the DWORDs written above hold it whole.
        result = static_cast<LRESULT>(MAKEWPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
        return true;
    }
    default:
        return false;
    }
}

void EditControl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Without ES_WANTRETURN Enter presses the dialog's default button, and
        // Ctrl+Enter is how the user breaks a line.
        const bool wanted = (m_style & ES_MULTILINE) != 0 && !isReadOnly() &&
                            ((m_style & ES_WANTRETURN) != 0 || control);
        if (!wanted) {
            // An ignored key press goes on to the parent widget, which is how Enter leaves the
            // control.
            event->ignore();
            return;
        }
        InsertLimited(QStringLiteral("\n"));
        event->accept();
        return;
    }
    if (key == Qt::Key_Tab && control && (m_style & ES_MULTILINE) != 0 && !isReadOnly()) {
        InsertLimited(QStringLiteral("\t"));
        event->accept();
        return;
    }
    // Refused here because the base class knows nothing of m_limit. Text that fits goes on to the
    // base class, which replaces the selection as Room assumed.
    if (!isReadOnly() && InsertsText(event) && CountedLength(event->text()) > Room()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The limit applies to the committed text, not to what is still being composed. A commit that
// fits, an empty one included, passes unchanged; otherwise a second event carries the shortened
// commit with the same composition and replacement range.
void EditControl::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const qsizetype fitting = FittingPrefix(commit, Room());
    if (isReadOnly() || fitting == commit.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    QInputMethodEvent limited(event->preeditString(), event->attributes());
    limited.setCommitString(commit.left(fitting), event->replacementStart(),
                            event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&limited);
}

// QPlainTextEdit sends pasted content through here, so overriding it is enough to put paste under
// the limit.
void EditControl::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText())
        return;
    QString text = WithPlainBreaks(source->text());
    // A single-line control takes the first line of what is pasted.
    if (const qsizetype end = text.indexOf(u'\n'); end >= 0 && (m_style & ES_MULTILINE) == 0)
        text.truncate(end);
    InsertLimited(text);
}

void EditControl::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // The dialog manager selects the whole text of an edit control that the
    // user reaches from the keyboard.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason)
        selectAll();
}

} // namespace kit
