// Writes a fresh board and a finished one (also at ratio 2) as PNG files, for a person to look
// at. Usage: tavel-board-png <folder>

#include "core/board_size.h"
#include "core/cast.h"
#include "kit/qt/image_surface.h"
#include "render/board.h"
#include "tests/cast_fixtures.h"

#include <QGuiApplication>
#include <cstdio>
#include <string>

namespace {

bool Write(const CastState& cast, bool withDisc, const std::string& path, double scale = 1.0) {
    kit::ImageSurface window(g_boardSize.cx, g_boardSize.cy, scale);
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

    // King Wen 37 with lines 1, 2 and 6 changing.
    cast = fixtures::CastFromFaces(fixtures::kFamilyFaces);
    written = Write(cast, kWithoutDisc, folder + "/board-finished.png") && written;
    written = Write(cast, kWithoutDisc, folder + "/board-finished@2x.png", 2.0) && written;

    cast.m_nRadius = 380;
    written = Write(cast, kWithDisc, folder + "/board-spinning.png") && written;
    return written ? 0 : 1;
}
