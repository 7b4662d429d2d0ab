#pragma once

// Old dBASE sets for the legacy import tests, written by python3-dbf (legacy_set.py beside this file), and the
// user's way through the legacy import window.

#include "TestProgramFolder.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "exchange/LegacyListModel.h"
#include "exchange/frmOldDbf.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace legacy {

inline QString script()
{
    return QStringLiteral(VELK_SOURCE_DIR "/tests/exchange/legacy_set.py");
}

// One table of a set: its layout ("sb", "sbry", "sbwdw", "sbtdw", "tjxm"), the file name to write it under and
// its records, each an object of field name and value (absent fields blank; dates as "YYYY-MM-DD"); types: fields
// of the layout written with another type ({"SRMC": "C(12)"}).
struct Table
{
    QString layout;
    QString file;
    QJsonArray records;
    QJsonObject types = {};
};

// A record given as its values in field order, for a table written as rows. A table of one such record must be
// written {inOrder({...})}: braces around a lone QJsonArray copy that array under clang, and the table would get one
// record per value.
inline QJsonValue inOrder(const QJsonArray& values)
{
    return values;
}

// Writes the tables into folder with the independent writer. False (and a reason in the test log) on failure.
inline bool writeSet(const QString& folder, const QList<Table>& tables)
{
    QJsonArray list;
    for (const Table& t : tables)
        list.append(QJsonObject{{"table", t.layout}, {"file", t.file}, {"records", t.records}, {"types", t.types}});
    const QString listPath = QDir(folder).filePath(QStringLiteral("tables.json"));
    QFile tableList(listPath);
    if (!tableList.open(QIODevice::WriteOnly))
        return false;
    tableList.write(QJsonDocument(QJsonObject{{"folder", folder}, {"tables", list}}).toJson());
    tableList.close();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {script(), QStringLiteral("tables"), listPath});
    const bool ok = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        qWarning().noquote() << QString::fromUtf8(p.readAllStandardError());
    QFile::remove(listPath);
    return ok;
}

// The benchmarks' set of `projects` projects and `contributors` contributors with memo texts, written once by the
// independent writer and kept in the temporary folder between runs (the writer takes longer than what is measured);
// empty when it could not be written. Each project has `named` values that the closing list names (1 or 3).
inline QString benchSet(int projects, int contributors, int named = 1)
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("velk_legacy_bench_%1_%2").arg(projects).arg(contributors) +
                                         (named == 1 ? QString() : QStringLiteral("_%1").arg(named)));
    const QString done = QDir(folder).filePath(QStringLiteral("complete"));
    if (QFile::exists(done))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {script(), QStringLiteral("bench"), folder, QString::number(projects),
                                                 QString::number(contributors), QString::number(named)});
    if (!p.waitForFinished(3600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QFile(done).open(QIODevice::WriteOnly);
    return folder;
}

inline QJsonObject project(const QString& number, QJsonObject fields = {})
{
    fields.insert(QStringLiteral("SBH"), number);
    return fields;
}

template <class T> T* child(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

inline QTreeView* list(frmOldDbf& w, int index)
{
    return w.lvw1[index];
}

// The rows of a list of the window.
inline LegacyListModel* rowsOf(QTreeView* list)
{
    return qobject_cast<LegacyListModel*>(list->model());
}

// Types the folder, finds the files and loads them, as the user does.
inline void load(frmOldDbf& w, const QString& folder)
{
    w.txtFolder->setText(folder);
    QTest::mouseClick(w.cmdFile, Qt::LeftButton);
    QTest::mouseClick(w.cmdLoad, Qt::LeftButton);
}

// Ticks the 申报书 rows whose number is in numbers (all rows when numbers is empty).
inline void tick(frmOldDbf& w, const QStringList& numbers = {})
{
    LegacyListModel* projects = rowsOf(w.lvw1[0]);
    for (int i = 0; i < projects->rowCount(); ++i)
        projects->setTicked(i, numbers.isEmpty() || numbers.contains(projects->text(i, 1)));
}

// Runs the import, answering the question about 元 with yuan.
inline void import(frmOldDbf& w, ScriptedDialogs& dialogs, bool yuan = false)
{
    dialogs.answer(yuan ? Dialogs::Button::Yes : Dialogs::Button::No);
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
}

// The closing message as the user reads it: its text, then the lines of its scrolling list, if any.
inline QString closingText(const ScriptedDialogs::Shown& shown)
{
    QStringList lines{shown.message.text};
    lines += shown.list;
    return lines.join(QStringLiteral("\r\n"));
}

// The first row that the statement gives, by field name; empty when there is none.
inline QVariantMap row(const QString& sql, const QVariantList& params = {})
{
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(db, sql, params);
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            m.insert(q.columnName(i), q.value(i));
    return m;
}

inline QList<QVariantMap> rows(const QString& sql, const QVariantList& params = {})
{
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(db, sql, params);
    QList<QVariantMap> all;
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.columnCount(); ++i)
            m.insert(q.columnName(i), q.value(i));
        all.append(m);
    }
    return all;
}

inline QVariantMap projectRow(const QString& id)
{
    return row(QStringLiteral("SELECT * FROM \"申报书\" WHERE \"项目编号\"=?"), {id});
}

inline int count(const QString& table, const QString& id)
{
    return querySql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"项目编号\"=?").arg(db::quoteName(table)), {id})
        .toInt();
}

// Look-up rows of our own, so that the expectations do not depend on the shipped reference rows.
inline void setLookups()
{
    execSql(QStringLiteral("DELETE FROM \"任务来源\""));
    execSql(QStringLiteral("INSERT INTO \"任务来源\" VALUES ('A', '国家计划', '01'), ('B', '自然基金', '02')"));
    execSql(QStringLiteral("DELETE FROM \"投资单位\""));
    execSql(QStringLiteral("INSERT INTO \"投资单位\" VALUES ('X', '部委', '01'), ('Y', '', '02')"));
}

} // namespace legacy
