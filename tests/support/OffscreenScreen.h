#pragma once

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QSize>
#include <QTemporaryDir>
#include <QtGlobal>

// Runs a test program on offscreen screens of the given sizes, side by side from left to right, instead of the
// platform's one 800×600 screen. Each is named by its size ("1366x728"), for screenNamed(). On a screen without
// room for it a window takes the room there is. Called in main(), before the application exists.
inline void useOffscreenScreens(const QList<QSize>& sizes)
{
    static QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen configuration");
    QByteArray screens;
    int x = 0;
    for (const QSize& s : sizes) {
        const QByteArray w = QByteArray::number(s.width());
        const QByteArray h = QByteArray::number(s.height());
        if (!screens.isEmpty())
            screens += ", ";
        screens += R"({"name": ")" + w + 'x' + h + R"(", "x": )" + QByteArray::number(x) + R"(, "y": 0, "width": )" +
                   w + R"(, "height": )" + h + R"(, "logicalDpi": 96, "logicalBaseDpi": 96})";
        x += s.width();
    }
    config.write(R"({"screens": [)" + screens + "]}");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

// One offscreen screen of the given size, for tests of windows at the size they were designed for.
inline void useOffscreenScreen(int width, int height)
{
    useOffscreenScreens({QSize(width, height)});
}

// The screen useOffscreenScreens() named so, or null.
inline QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}
