#pragma once

// The edit control of a dialog template (kit/win/edit.h), over
// QPlainTextEdit, behaving the way a Windows edit control does in a dialog.

#include "kit/base/cstring.h"
#include "kit/win/edit.h"

#include <QPlainTextEdit>
#include <QStringView>

namespace kit {

// Q_OBJECT for a class name of its own: see PushButton.
class EditControl : public QPlainTextEdit {
    Q_OBJECT

public:
    // What the user may enter before the program sets a limit.
    static constexpr int kDefaultLimit = 32767;

    // `style` is the control's style word from its template: the ES_ bits
    // above with WS_BORDER, WS_VSCROLL and WS_HSCROLL.
    explicit EditControl(DWORD style, QWidget* parent = nullptr);

    // WM_SETTEXT: any length, whatever the limit. CR LF, and a lone CR or LF,
    // each make one line break.
    void SetText(const CString& text);
    // WM_GETTEXT: every line break comes out as CR LF.
    CString Text() const;
    // WM_GETTEXTLENGTH, with a line break counted as two characters.
    int TextLength() const;

    // EM_LIMITTEXT; 0 lifts the limit as far as it goes.
    void SetLimitText(int limit);
    int GetLimitText() const { return m_limit; }

    // EM_SETSEL and EM_GETSEL, in characters as TextLength counts them. A
    // negative `start` removes the selection; a negative `end` runs to the
    // end of the text.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;

    // The messages above, as a window procedure receives them; false for
    // any other message.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Replaces the document's characters from `start` to `end` with `text`,
    // as typing would: nothing in a read-only control, and no more than the
    // limit lets in. Assistive technology edits the text through this.
    void ReplaceAsTyped(int start, int end, const QString& text);

    // How long a piece of the control's own text (Qt's line and paragraph
    // separators included) is in Windows characters.
    static int CountedLength(QStringView text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // How many more characters the user may put in place of the selection.
    int Room() const;
    // Inserts as much of `text` as the limit lets in, without splitting a
    // line break or a surrogate pair; beeps when something is left out.
    void InsertLimited(const QString& text);
    int DocumentPosition(int windowsPosition) const;
    int WindowsPosition(int documentPosition) const;

    DWORD m_style = 0;
    int m_limit = kDefaultLimit;
};

} // namespace kit
