// The edit control with a reading of the longest kind: setting it, reading it
// back, and a keystroke, which counts the whole text against the limit.

#include "kit/base/codepage.h"
#include "kit/qt/edit_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr DWORD kReadingStyle =
    ES_MULTILINE | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
constexpr int kLimit = 60000;

// Paragraphs of Cyrillic text with CR LF CR LF between them, as a reading
// has, `length` characters in all.
CString Reading(int length) {
    const std::string paragraph = kit::Cp1251FromUtf8(
        "Вода течет непрерывно, заполняет каждую впадину и идет дальше, не теряя своей "
        "природы. Сила в опасности — во внутренней цельности.\r\n\r\n");
    std::string text;
    while (static_cast<int>(text.size()) < length)
        text += paragraph;
    text.resize(static_cast<std::size_t>(length));
    return CString(text);
}

struct Control {
    Control() {
        edit.resize(393, 675);
        edit.show();
        edit.SetLimitText(kLimit);
        QApplication::processEvents();
    }
    kit::EditControl edit{kReadingStyle};
};

void SendKey(QWidget& widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

void SetAndReadBack(benchmark::State& state) {
    Control control;
    const CString reading = Reading(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        control.edit.SetText(reading);
        QApplication::processEvents();
        benchmark::DoNotOptimize(control.edit.Text());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SetAndReadBack)->Arg(6000)->Arg(63000)->Unit(benchmark::kMillisecond);

// One letter typed and taken back again, in a control one short of the limit.
void TypeAndErase(benchmark::State& state) {
    Control control;
    control.edit.SetText(Reading(kLimit - 1));
    control.edit.moveCursor(QTextCursor::End);
    for (auto _ : state) {
        SendKey(control.edit, Qt::Key_unknown, QStringLiteral("ж"));
        SendKey(control.edit, Qt::Key_Backspace, QString());
    }
    if (control.edit.TextLength() != kLimit - 1)
        state.SkipWithError("the letter did not come and go");
}
BENCHMARK(TypeAndErase)->Unit(benchmark::kMicrosecond);

// A letter refused by a full control.
void TypeRefused(benchmark::State& state) {
    Control control;
    control.edit.SetText(Reading(kLimit));
    control.edit.moveCursor(QTextCursor::End);
    for (auto _ : state)
        SendKey(control.edit, Qt::Key_unknown, QStringLiteral("ж"));
    if (control.edit.TextLength() != kLimit)
        state.SkipWithError("the full control took a letter");
}
BENCHMARK(TypeRefused)->Unit(benchmark::kMicrosecond);

} // namespace
