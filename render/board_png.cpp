// Writes a fresh board and a finished one as PNG files, for a person to look
// at. Usage: tavel-board-png <folder>

#include "core/board_size.h"
#include "core/cast.h"
#include "kit/image_surface.h"
#include "render/board.h"

#include <QGuiApplication>
#include <cstdio>
#include <string>

namespace {

// Records nothing of the host; the painter is driven directly.
class NoHost : public CastHost {
public:
    void StartSpinTimer() override {}
    void StopSpinTimer() override {}
    void RedrawBoard(bool) override {}
};

// Spins until the coin shows `face`, then stops.
void Toss(CastState& cast, CastHost& host, int face) {
    cast.OnDice(host);
    cast.OnTimer(host);
    if (cast.m_nCoin != face)
        cast.OnTimer(host);
    cast.OnDice(host);
}

bool Write(const CastState& cast, bool withDisc, const std::string& path) {
    kit::ImageSurface window(g_boardSize.cx, g_boardSize.cy);
    render::RedrawBoard(window, cast, withDisc);
    if (window.Image().save(QString::fromStdString(path), "PNG"))
        return true;
    std::fprintf(stderr, "tavel-board-png: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavel-board-png <folder>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string folder = argv[1];

    CastState cast;
    cast.ResetCast();
    bool written = Write(cast, kWithoutDisc, folder + "/board-fresh.png");

    // Lines 9, 6, 7, 8, 7, 9: King Wen 37 with lines 1, 2 and 6 changing.
    NoHost host;
    for (int face : {3, 3, 3, 2, 2, 2, 3, 2, 2, 3, 3, 2, 2, 3, 2, 3, 3, 3})
        Toss(cast, host, face);
    written = Write(cast, kWithoutDisc, folder + "/board-finished.png") && written;

    cast.m_nRadius = 380;
    written = Write(cast, kWithDisc, folder + "/board-spinning.png") && written;
    return written ? 0 : 1;
}
