#pragma once

// Shared set-up of the exchange tests: full fixture projects with rows in every child table, Null and empty
// values, side files; snapshots of a project's rows for comparing two installations; an independent look at
// an exchange file through Python's own SQLite module.

#include "Python.h"
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "core/SideFiles.h"
#include "db/Database.h"
#include "exchange/ExchangeFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <algorithm>

namespace exchangekit {

// A value for a field of the given declared type; `seed` varies it from row to row.
inline QVariant sampleValue(const QString& type, const QString& field, int seed)
{
    const QString t = type.toUpper();
    if (t.startsWith(QLatin1String("TEXT"))) {
        // Within the declared size, counted in GBK bytes (a Chinese character two).
        const int size = t.mid(5).chopped(1).toInt();
        if (size < 8)
            return QString::number(seed % 97).left(qMax(size, 1));
        return QStringLiteral("%1%2").arg(field.left(2)).arg(seed % 97);
    }
    if (t == QLatin1String("LONGTEXT"))
        return QStringLiteral("%1的长文本，第%2段。\n第二行").arg(field).arg(seed);
    if (t == QLatin1String("FLOAT"))
        return 1.5 + seed;
    if (t == QLatin1String("BOOLEAN"))
        return seed % 2;
    if (t == QLatin1String("DATETIME"))
        return QStringLiteral("2020-01-%1").arg(1 + seed % 28, 2, 10, QLatin1Char('0'));
    return seed % 30; // SMALLINT, INT, INTEGER
}

// Inserts one row into `table` of the program's database with every field filled, except: the fields named in
// nulls stay Null and those in empties hold empty text. Returns the rowid.
inline qint64 insertFullRow(db::Database& db, const QString& table, const QString& projectNo, int seed,
                            const QStringList& nulls = {}, const QStringList& empties = {})
{
    QStringList names, marks;
    QVariantList values;
    for (const QString& f : db.fieldNames(table)) {
        if (f == QLatin1String("ID"))
            continue;
        names.append(db::quoteName(f));
        marks.append(QStringLiteral("?"));
        if (f == QStringLiteral("项目编号"))
            values.append(projectNo);
        else if (nulls.contains(f))
            values.append(QVariant());
        else if (empties.contains(f))
            values.append(QString(QLatin1String("")));
        else
            values.append(sampleValue(db.declaredType(table, f), f, seed));
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(db::quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
    return db.lastInsertId();
}

// A full project, written through db (within the caller's transaction): its 申报书 row (年度 as given) and
// `childRows` rows in every child table, with a Null and an empty text in the project row and in the first row of
// each child table.
inline void insertFullProject(db::Database& db, const QString& projectNo, const QString& year, int childRows)
{
    const QStringList tables = ExchangeFile::tables();
    const qint64 rowid = insertFullRow(db, tables.first(), projectNo, projectNo.right(2).toInt(),
                                       {QStringLiteral("英文名称"), QStringLiteral("投资额2")},
                                       {QStringLiteral("密级"), QStringLiteral("推荐意见")});
    db.execute(QStringLiteral("UPDATE \"申报书\" SET \"年度\"=?, \"中文名称\"=? WHERE rowid=?"),
               {year, QStringLiteral("项目") + projectNo, rowid});
    for (int t = 1; t < tables.size(); ++t) {
        const QStringList fields = db.fieldNames(tables[t]);
        for (int r = 0; r < childRows; ++r)
            insertFullRow(db, tables[t], projectNo, r + t, r == 0 ? QStringList{fields.last()} : QStringList{},
                          r == 0 ? QStringList{fields.at(fields.size() - 2)} : QStringList{});
    }
}

// The same in a transaction of its own on a connection of its own.
inline void insertFullProject(const QString& projectNo, const QString& year = QStringLiteral("2023"), int childRows = 2)
{
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction tx(db);
    insertFullProject(db, projectNo, year, childRows);
    tx.commit();
}

// The long texts of 申报书 as a real document holds them, about 9,000 characters (27 KB) a project besides the
// kit's short values: the brief, the technical parts of some pages, the opinion and the list of materials, in
// lines of about 130 characters; each begins with the project's number.
inline void fillDocumentTexts()
{
    const QString sentence = QStringLiteral("本项目针对业务工作中的关键技术问题开展研究，取得了系统的创新成果。");
    const auto text = [&sentence](int chars) {
        QString t;
        while (t.size() < chars) {
            QString line;
            while (line.size() < 100)
                line += sentence;
            t += line + QStringLiteral("\r\n");
        }
        return t.left(chars);
    };
    const QList<std::pair<const char16_t*, int>> fields{{u"项目简介", 800},  {u"立项背景", 1500}, {u"详细内容", 3000},
                                                        {u"发现发明", 1200}, {u"综合比较", 800},  {u"应用效益", 800},
                                                        {u"推荐意见", 600},  {u"资料目录", 300}};
    QStringList sets;
    QVariantList values;
    for (const auto& [field, chars] : fields) {
        sets.append(QStringLiteral("%1 = \"项目编号\" || ?").arg(db::quoteName(QString::fromUtf16(field))));
        values.append(text(chars));
    }
    db::Database db(MyGlobal::DatabasePath);
    db.execute(QStringLiteral("UPDATE \"申报书\" SET ") + sets.join(QStringLiteral(", ")), values);
}

// `count` full projects of 2026 with three rows in every child table, numbered 202600001 on: the first `made` of
// them made one by one (with a real document's long texts when `documentTexts`), the others copies of those under
// numbers of their own, project after project, `made` of them a transaction (the connection keeps a transaction's
// pages in memory until its commit). The numbers stay nine digits long past 99,999 projects (202700000 and on).
inline void insertProjectSet(int count, int made, bool documentTexts)
{
    db::Database db(MyGlobal::DatabasePath);
    {
        db::Transaction t(db);
        for (int i = 1; i <= std::min(count, made); ++i)
            insertFullProject(db, QStringLiteral("2026%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("2026"), 3);
        t.commit();
    }
    if (documentTexts)
        fillDocumentTexts();
    if (count <= made)
        return;
    QStringList statements;
    for (const QString& table : ExchangeFile::tables()) {
        QStringList fields = db.fieldNames(table);
        fields.removeAll(QStringLiteral("ID"));
        QStringList names, values;
        for (const QString& f : fields) {
            names.append(db::quoteName(f));
            values.append(
                f == QStringLiteral("项目编号")
                    ? QStringLiteral("CAST(202600000 + CAST(substr(\"项目编号\", 5) AS INTEGER) + ?1 AS TEXT)")
                    : db::quoteName(f));
        }
        statements.append(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE \"项目编号\" <= ?2 ORDER BY rowid")
                .arg(db::quoteName(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    }
    const QString lastMade = QStringLiteral("2026%1").arg(made, 5, 10, QLatin1Char('0'));
    for (int offset = made; offset < count; offset += made) {
        db::Transaction t(db);
        for (const QString& statement : std::as_const(statements))
            db.execute(statement, {offset, lastMade});
        t.commit();
    }
}

// An exchange file written by hand, as another installation (or somebody else) might have made it: a new file
// "手工.mdb" in dir holding what script makes.
inline QString handMadeFile(const QString& dir, const QString& script)
{
    const QString file = QDir(dir).filePath(QStringLiteral("手工.mdb"));
    QFile::remove(file);
    db::Database db(file, true);
    db.executeScript(script);
    return file;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Both side files of a project in the program's work folder, with contents that name them.
inline void writeSideFiles(const QString& projectNo)
{
    for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
        writeFile(*SideFiles::path(MyGlobal::ProgramFolder, projectNo, kind),
                  (SideFiles::fileName(projectNo, kind) + QStringLiteral(" 的内容")).toUtf8());
}

// Every row of the projects in every exchanged table, as typed values: child rows without their ID (an import
// gives them new automatic numbers), ordered by project number and then table order.
inline QList<QVariantList> snapshot(const QString& databasePath, const QStringList& projectNumbers)
{
    db::Database db(databasePath);
    QList<QVariantList> rows;
    for (const QString& table : ExchangeFile::tables()) {
        for (const QString& no : projectNumbers) {
            db::Statement q(
                db, QStringLiteral("SELECT * FROM %1 WHERE \"项目编号\"=? ORDER BY rowid").arg(db::quoteName(table)),
                {no});
            while (q.next()) {
                QVariantList row{table};
                for (int i = 0; i < q.columnCount(); ++i) {
                    if (q.columnName(i) == QLatin1String("ID"))
                        continue;
                    row.append(q.columnName(i));
                    row.append(q.value(i));
                    row.append(q.isNull(i) ? QStringLiteral("null") : QString::fromLatin1(q.value(i).typeName()));
                }
                rows.append(row);
            }
        }
    }
    return rows;
}

// Runs a Python script with the standard library's sqlite3 module (an SQLite reader independent of ours) and
// returns what it printed as JSON.
inline QVariant pythonJson(const QString& script, const QStringList& args)
{
    QByteArray err;
    const QJsonDocument out = python::json(script, args, &err);
    if (out.isNull())
        qWarning() << err;
    return out.toVariant();
}

// The file's tables, each with its fields as [name, declared type, pk], its index count and its row count.
inline QVariantMap describeExchangeFile(const QString& path)
{
    return pythonJson(
               QString::fromUtf8(
                   "import json, sqlite3, sys\n"
                   "con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                   "out = {}\n"
                   "for (name,) in con.execute(\"select name from sqlite_master where type='table' order by rowid\"):\n"
                   "    q = name.replace('\"', '\"\"')\n"
                   "    fields = [[r[1], r[2], r[5]] for r in con.execute('pragma table_info(\"%s\")' % q)]\n"
                   "    indexes = len(con.execute('pragma index_list(\"%s\")' % q).fetchall())\n"
                   "    rows = con.execute('select count(*) from \"%s\"' % q).fetchone()[0]\n"
                   "    out[name] = {'fields': fields, 'indexes': indexes, 'rows': rows}\n"
                   "print(json.dumps(out))\n"),
               {path})
        .toMap();
}

// The one box a write stopped by a full disk leaves: critical, naming the file it could not finish, and not the
// database's own failure. A failure is recorded in the running test (QTest::currentTestFailed()).
inline void verifyDiskFullReported(const ScriptedDialogs& dialogs, const QString& file)
{
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.last().message.icon, Dialogs::Icon::Critical);
    const QString text = dialogs.last().message.text;
    // Chinese whole: the engine's general English for a full disk is not shown after the sentence.
    QCOMPARE(
        text,
        QStringLiteral("磁盘空间不足，文件“%1”不能写完。请清理该磁盘后再试。").arg(QDir::toNativeSeparators(file)));
    QVERIFY2(!text.contains(QStringLiteral("数据库不能保存修改")), qPrintable(text));
}

} // namespace exchangekit
