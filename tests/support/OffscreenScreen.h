#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Runs a test program on one offscreen screen of the given size instead of the platform's 800×600, for tests of
// windows at the size they were designed for: on a screen without room for it a window takes the room there is.
// Called in main(), before the application exists.
inline void useOffscreenScreen(int width, int height)
{
    static QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen configuration");
    config.write(QByteArray(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": )") +
                 QByteArray::number(width) + R"(, "height": )" + QByteArray::number(height) +
                 R"(, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}
