/*
 * Describes virtual screens in a JSON file and points Qt's offscreen platform at it through
 * environment variables. Qt reads these while the application object is being made, so a later
 * call has no effect on it.
 */
#include "kit/testing/screen.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace kit::testing {

bool UseVirtualScreens(std::initializer_list<VirtualScreen> screens) {
    // The platform reads the file when the application starts; it stays
    // until the process ends.
    static QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    QJsonArray list;
    QStringList scales;
    bool scaled = false;
    for (const VirtualScreen& screen : screens) {
        list.append(QJsonObject{{"name", screen.name},
                                {"x", screen.x},
                                {"y", screen.y},
                                {"width", screen.width},
                                {"height", screen.height},
                                {"logicalDpi", 96}});
        // Scales are matched to screens by name: a screen "A" at 1.5 gives "A=1.5".
        scales.append(
            QStringLiteral("%1=%2").arg(QString::fromUtf8(screen.name)).arg(screen.scale));
        scaled = scaled || screen.scale != 1;
    }
    const QString path = folder.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    // Flushing brings out a late write error here, before the environment is touched.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{"screens", list}}).toJson()) < 0 || !file.flush())
        return false;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    if (scaled)
        qputenv("QT_SCREEN_SCALE_FACTORS", scales.join(QLatin1Char(';')).toLocal8Bit());
    return true;
}

void UseDesktopScreen() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only the bare name passes. A value such as "offscreen:configfile=..." differs from it, so
    // screens set up earlier by UseVirtualScreens stay.
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    UseVirtualScreens({{"Desktop", 0, 0, 1280, 1024}});
}

} // namespace kit::testing
