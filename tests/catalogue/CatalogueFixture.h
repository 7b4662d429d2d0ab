#pragma once

// Helpers shared by the catalogue's window tests: finding controls, acting on a modal window while it runs,
// child rows and side files of a project.

#include "ListClicks.h"
#include "TestProgramFolder.h"

#include "catalogue/CatalogueStore.h"
#include "core/MyGlobal.h"
#include "core/SideFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace catalogue_test {

template <typename T> T* child(QObject* parent, const char* name)
{
    T* c = parent->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

inline void click(QObject* window, const char* button)
{
    child<QAbstractButton>(window, button)->click();
}

// Runs action on the next modal window of type T once it is running (its exec() has started). Gives up after
// five seconds, so that a window that never opens cannot hang the test. The timer belongs to the application, so
// one left waiting when the test ends is freed.
template <typename T> void whenModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, action, deadline] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

// The texts of one column of a list, top to bottom.
inline QStringList column(const QAbstractItemView* list, int c)
{
    QStringList out;
    for (int i = 0; i < listRowCount(list); ++i)
        out.append(listText(list, i, c));
    return out;
}

// Types text key by key, Chinese characters included (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget* input, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// One row with the number in each of the eight child tables.
inline void insertChildRows(const QString& number)
{
    for (const QString& table : CatalogueStore::ChildTableOrder)
        execSql(QStringLiteral("INSERT INTO \"%1\" (\"项目编号\") VALUES (?)").arg(table), {number});
}

// The number of rows with the number in each child table, in ChildTableOrder.
inline QList<int> childRowCounts(const QString& number)
{
    QList<int> out;
    for (const QString& table : CatalogueStore::ChildTableOrder)
        out.append(querySql(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"项目编号\" = ?").arg(table), {number})
                       .toInt());
    return out;
}

inline QString sideFile(const QString& number, SideFiles::Kind kind)
{
    return QDir(MyGlobal::ProgramFolder).filePath(QStringLiteral("work/") + SideFiles::fileName(number, kind));
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeSideFiles(const QString& number)
{
    writeFile(sideFile(number, SideFiles::Kind::DetailContent), "detail of " + number.toUtf8());
    writeFile(sideFile(number, SideFiles::Kind::Attachment), "attachment of " + number.toUtf8());
}

} // namespace catalogue_test
