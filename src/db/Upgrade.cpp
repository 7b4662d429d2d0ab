#include "db/Upgrade.h"

#include "db/Database.h"
#include "db/Schema.h"

#include "values/SingleText.h"

#include <QHash>

#include <vector>

namespace db {

QString declaredTypeOf(FieldType type, int size)
{
    switch (type) {
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Long:
        return QStringLiteral("INT");
    case FieldType::Single:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    case FieldType::Text:
        return QStringLiteral("TEXT(%1)").arg(size);
    case FieldType::Memo:
        return QStringLiteral("LONGTEXT");
    }
    return QStringLiteral("TEXT(%1)").arg(size);
}

const QList<UpgradeStep>& startupUpgradeSteps()
{
    static const QString t = QStringLiteral("申报书");
    static const QList<UpgradeStep> steps = {
        {t, QStringLiteral("主要完成人"), FieldType::Text, 150},
        {t, QStringLiteral("主要完成单位"), FieldType::Text, 200},
        {t, QStringLiteral("评审组"), FieldType::Integer, 8},
        {t, QStringLiteral("专家评审意见"), FieldType::Memo, 20},
        {t, QStringLiteral("主审1"), FieldType::Text, 20},
        {t, QStringLiteral("主审等级1"), FieldType::Text, 20},
        {t, QStringLiteral("主审评分1"), FieldType::Single, 8},
        {t, QStringLiteral("主审2"), FieldType::Text, 20},
        {t, QStringLiteral("主审等级2"), FieldType::Text, 20},
        {t, QStringLiteral("主审评分2"), FieldType::Single, 8},
        {t, QStringLiteral("主审3"), FieldType::Text, 20},
        {t, QStringLiteral("主审等级3"), FieldType::Text, 20},
        {t, QStringLiteral("主审评分3"), FieldType::Single, 8},
        {t, QStringLiteral("副审"), FieldType::Text, 20},
        {t, QStringLiteral("副审等级"), FieldType::Text, 20},
        {t, QStringLiteral("副审评分"), FieldType::Single, 8},
        {t, QStringLiteral("基层申报等级"), FieldType::Single, 8},
        {t, QStringLiteral("成果类别"), FieldType::Text, 50},
        {QStringLiteral("评委库"), QStringLiteral("单位"), FieldType::Text, 50},
    };
    return steps;
}

void EnsureField(const QString& databasePath, const QString& table, const QString& field, FieldType type, qint16 size)
{
    Database db(databasePath);
    if (!db.hasTable(table))
        throw DbError(1, QStringLiteral("在此集合中找不到项目 %1").arg(table));
    // A field made again rewrites the whole table in one transaction, which ends whole or not at all: its pages
    // may go to the log before the commit instead of all staying in memory.
    db.allowCacheSpill();

    Transaction tx(db);

    // The index named "成果类别" goes on every call, whatever field the step concerns.
    if (db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND tbl_name=? AND name=?"),
                  {table, QStringLiteral("成果类别")}))
        db.execute(QStringLiteral("DROP INDEX ") + quoteName(QStringLiteral("成果类别")));

    const bool exists = db.fieldNames(table).contains(field); // exact, case-sensitive
    const bool recreate = exists && type == FieldType::Text && db.declaredSize(table, field) != size;
    if (exists && !recreate) {
        tx.commit();
        return;
    }

    const QString qt = quoteName(table);
    const QString qf = quoteName(field);

    // The values are kept in the table itself, under a name of their own while the field is made again, so that
    // memory does not grow with the table: the old field is renamed, the new one added after the existing fields,
    // every row's value copied over as text (Null becomes ""), and the old field dropped.
    if (recreate) {
        const QStringList fields = db.fieldNames(table);
        QString aside = field + QStringLiteral("_旧");
        while (fields.contains(aside, Qt::CaseInsensitive))
            aside += QLatin1Char('_');
        const QString qa = quoteName(aside);

        // An index over the field would stop its removal: set such indexes aside and build them again after.
        QStringList names, indexesToRestore;
        {
            Statement idx(db,
                          QStringLiteral("SELECT DISTINCT m.name, m.sql FROM sqlite_master m, "
                                         "pragma_index_info(m.name) i "
                                         "WHERE m.type='index' AND m.tbl_name=? AND i.name=? AND m.sql IS NOT NULL"),
                          {table, field});
            while (idx.next()) {
                names.append(idx.text(0));
                indexesToRestore.append(idx.text(1));
            }
        }
        for (const QString& n : names)
            db.execute(QStringLiteral("DROP INDEX ") + quoteName(n));
        db.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(qt, qf, qa));
        db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(qt, qf, declaredTypeOf(type, size)));
        db.execute(QStringLiteral("UPDATE %1 SET %2 = COALESCE(CAST(%3 AS TEXT), '')").arg(qt, qf, qa));
        db.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(qt, qa));
        for (const QString& sql : indexesToRestore)
            db.execute(sql);
    } else {
        db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(qt, qf, declaredTypeOf(type, size)));
    }
    tx.commit();
}

// Whether every step would find its field in place, at its size, and no index named "成果类别": the usual start,
// checked on one connection instead of one per step.
static bool upgradeIsDone(const QString& databasePath)
{
    Database db(databasePath);
    if (db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name=?"),
                  {QStringLiteral("成果类别")}))
        return false;
    QHash<QString, QHash<QString, QString>> declared; // table -> field -> declared type
    for (const UpgradeStep& s : startupUpgradeSteps()) {
        auto it = declared.find(s.table);
        if (it == declared.end()) {
            QHash<QString, QString> fields;
            Statement q(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {s.table});
            while (q.next())
                fields.insert(q.text(0), q.text(1));
            it = declared.insert(s.table, fields);
        }
        if (it->isEmpty() || !it->contains(s.field)) // no such table (EnsureField reports it), or a field to add
            return false;
        if (s.type == FieldType::Text && Database::sizeOfDeclaredType(it->value(s.field)) != s.size)
            return false;
    }
    return true;
}

void mendStoredDecimals(Database& db)
{
    if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= DecimalsStoredVersion)
        return;
    const QString table = Schema::ProjectTable;
    QStringList fields;
    Statement types(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (types.next())
        if (types.text(1).compare(declaredTypeOf(FieldType::Single, 0), Qt::CaseInsensitive) == 0)
            fields.append(types.text(0));

    Transaction tx(db);
    if (!fields.isEmpty()) {
        QStringList columns, anyReal;
        for (const QString& f : fields) {
            columns.append(quoteName(f));
            anyReal.append(QStringLiteral("typeof(%1) = 'real'").arg(quoteName(f)));
        }
        Statement rows(
            db, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3")
                    .arg(columns.join(QLatin1Char(',')), quoteName(table), anyReal.join(QStringLiteral(" OR "))));
        std::vector<Statement> put;
        put.reserve(fields.size());
        for (const QString& f : fields)
            put.emplace_back(
                db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quoteName(table), quoteName(f)));
        while (rows.next()) {
            for (int i = 0; i < fields.size(); ++i) {
                // Whole numbers (integer storage) and texts the engine could not take as numbers stay as they are.
                if (rows.value(1 + i).typeId() != QMetaType::Double)
                    continue;
                const double stored = rows.real(1 + i);
                const double mended = values::storedSingle(fields[i], stored);
                if (mended == stored)
                    continue;
                put[i].reset();
                put[i].bind(1, mended);
                put[i].bind(2, rows.integer(0));
                put[i].exec();
            }
        }
    }
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(DecimalsStoredVersion));
    tx.commit();
}

void runStartupUpgrade(const QString& databasePath)
{
    if (!upgradeIsDone(databasePath))
        for (const UpgradeStep& s : startupUpgradeSteps())
            EnsureField(databasePath, s.table, s.field, s.type, s.size);
    Database db(databasePath);
    // The side-file journal and the index of the catalogue's year test, which databases of older installations
    // lack; then the amounts and scores an older version stored through single precision.
    // The mend may change every row of 申报书 in its one transaction, which ends whole or not at all.
    db.allowCacheSpill();
    Schema::ensureSideFileJournal(db);
    Schema::ensureTrimmedYearIndex(db);
    mendStoredDecimals(db);
}

} // namespace db
