/*
 * Keeps one replaceable pointer for each seam, with null standing for the default. The Current
 * functions choose at the moment they are called: the peer's own timers, no observer at all, or
 * the toolkit's message box. The setters return the raw pointer they displace, so passing that
 * back to the same setter restores the earlier state, default included. Nothing here is owned or
 * locked.
 */
#include "kit/win/seams.h"

#include "kit/win/peer.h"
#include "kit/win/top_window.h"

#include <utility>

namespace kit {

// kit/qt/message_box.cpp.
MessageBoxPresenter& ToolkitMessageBox();

namespace {

class PeerTimers final : public TimerSource {
public:
    int Start(TopLevelWindow& window, UINT_PTR, UINT elapse) override {
        // A window without a peer gives 0, the token that SetTimer reports as a failed start.
        return window.TopPeer() != nullptr ? window.TopPeer()->StartTimer(elapse) : 0;
    }
    void Stop(TopLevelWindow& window, int token) override {
        if (window.TopPeer() != nullptr)
            window.TopPeer()->StopTimer(token);
    }
};

PeerTimers g_peerTimers;
TimerSource* g_timerSource = nullptr;
ModalObserver* g_modalObserver = nullptr;
MessageBoxPresenter* g_presenter = nullptr;

} // namespace

TimerSource* SetTimerSource(TimerSource* source) {
    return std::exchange(g_timerSource, source);
}

ModalObserver* SetModalObserver(ModalObserver* observer) {
    return std::exchange(g_modalObserver, observer);
}

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return std::exchange(g_presenter, presenter);
}

TimerSource& CurrentTimerSource() {
    return g_timerSource != nullptr ? *g_timerSource : g_peerTimers;
}

ModalObserver* CurrentModalObserver() {
    return g_modalObserver;
}

MessageBoxPresenter& CurrentMessageBoxPresenter() {
    return g_presenter != nullptr ? *g_presenter : ToolkitMessageBox();
}

} // namespace kit
