#include "exchange/ExchangeFile.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/ErrorText.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace ExchangeFile {

QStringList tables()
{
    return QStringList{db::Schema::ProjectTable} + db::Schema::ProjectChildTables;
}

Format sniff(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile())
        return Format::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return Format::Other;
    const QByteArray head = f.read(32);
    if (head.isEmpty())
        return Format::Empty;
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return Format::SQLite;
    // A Jet or ACE file: a four-byte page header, then the engine's name.
    if (head.size() >= 19 && head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB"))
        return Format::Jet;
    if (head.size() >= 19 && head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"))
        return Format::Jet;
    return Format::Other;
}

QString formatRefusal(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (sniff(path)) {
    case Format::SQLite:
        return {};
    case Format::Missing:
        // A folder, a pipe or a device under the name is there, but is no file to read.
        if (QFileInfo::exists(path))
            return QStringLiteral("“%1”不是普通文件，不能作为数据文件读取！").arg(shown);
        return QStringLiteral("找不到文件“%1”！").arg(shown);
    case Format::Jet:
        return QStringLiteral("“%1”是旧版Windows程序导出的Access（Jet）格式数据库文件，本程序不能读取这种格式。"
                              "请用本程序导出的数据文件进行导入。")
            .arg(shown);
    case Format::Empty:
    case Format::Other:
        break;
    }
    return QStringLiteral("“%1”不是数据库文件，请检查文件是否正确！").arg(shown);
}

QString writeFailure(const db::DbError& error, const QString& target)
{
    // The engine's sentence for a full disk speaks of the program's database; the engine's own text stays after it.
    QString text = error.message();
    const QString aboutDatabase = db::errorSentence(SQLITE_FULL);
    if ((error.code() & 0xff) == SQLITE_FULL && text.startsWith(aboutDatabase))
        text.replace(0, aboutDatabase.size(),
                     QStringLiteral("磁盘空间不足，文件“%1”不能写完。请清理该磁盘后再试。")
                         .arg(QDir::toNativeSeparators(target)));
    return text;
}

std::unique_ptr<db::Database> openForReading(const QString& path)
{
    try {
        auto db = db::Database::openUntrusted(path);
        // Reading the schema is where a damaged or foreign file first fails; make it fail here.
        db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return db;
    } catch (const db::DbError& e) {
        // A cause beside the file (a missing index of its log, an unfinished change) takes the place of the
        // engine's sentence, which would send the user looking for the file or speak of saving; the engine's own
        // text stays after it.
        const QString cause = db::readRefusal(path, e.code());
        const QString sentence = db::errorSentence(e.code());
        if (cause.isEmpty() || !e.message().startsWith(sentence))
            throw;
        throw db::DbError(e.code(), QString(e.message()).replace(0, sentence.size(), cause), e.extendedCode());
    }
}

bool hasPlainTable(db::Database& db, const QString& schema, const QString& table)
{
    // The name is compared exactly (SQLite's own look-up ignores the case of ASCII letters).
    db::Statement q(
        db, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type='table'").arg(db::quoteName(schema)));
    while (q.next()) {
        if (q.text(0) == table)
            return !q.text(1).trimmed().startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive);
    }
    return false;
}

QString createTableLike(db::Database& db, const QString& sourceSchema, const QString& targetSchema,
                        const QString& table)
{
    QStringList fields;
    db::Statement q(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?) ORDER BY cid"),
                    {table, sourceSchema});
    while (q.next()) {
        // Declared types are the system's own ("TEXT(150)", "LONGTEXT", "INTEGER"); anything else is left out
        // rather than pasted into the statement.
        static const QRegularExpression plainType(
            QStringLiteral("^[A-Za-z][A-Za-z ]*(\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))?$"));
        QString type = q.text(1).trimmed();
        if (!plainType.match(type).hasMatch())
            type.clear();
        fields.append(type.isEmpty() ? db::quoteName(q.text(0)) : db::quoteName(q.text(0)) + QLatin1Char(' ') + type);
    }
    if (fields.isEmpty())
        throw db::DbError(1, QStringLiteral("没有找到数据表：%1").arg(table));
    return QStringLiteral("CREATE TABLE %1.%2 (%3)")
        .arg(db::quoteName(targetSchema), db::quoteName(table), fields.join(QStringLiteral(", ")));
}

void copyDatabase(const QString& source, const QString& target)
{
    auto from = openForReading(source);
    db::Database to(target);
    to.allowCacheSpill(); // a copy into a file of its own, kept whole or thrown away
    db::copyPages(*from, to);
}

AttachedFile::AttachedFile(db::Database& db, const QString& path, const QString& schema) : m_db(db), m_schema(schema)
{
    m_db.execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(db::quoteName(schema)), {path});
}

AttachedFile::~AttachedFile()
{
    try {
        m_db.execute(QStringLiteral("DETACH DATABASE %1").arg(db::quoteName(m_schema)));
    } catch (const db::DbError&) {
        // Closing the connection detaches it as well.
    }
}

} // namespace ExchangeFile
