// The searchable fields: 36 in their fixed order, each naming a field that 申报书 really has, with the type the
// database declares for it.
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "query/QueryFieldTable.h"

#include <QTest>

// The checks run against the column names and declared types of table 申报书, as read through the
// database at MyGlobal::DatabasePath.
class TestQueryFieldTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesMatchTheSchema()
    {
        // folder is declared before db, so db is destroyed first and the connection closes before
        // the folder object goes.
        TestProgramFolder folder;
        db::Database db(MyGlobal::DatabasePath);
        const QList<QueryField>& entries = QueryFieldTable::entries();
        QCOMPARE(entries.size(), QueryFieldTable::Count);
        QCOMPARE(entries[0].shownName, QStringLiteral("年度"));
        QCOMPARE(entries[3].shownName, QStringLiteral("项目名称"));
        QCOMPARE(entries[3].field, QStringLiteral("中文名称"));
        // BasicCount splits the table into two parts: the last entry of the first part is 截止时间 and
        // the first entry after it is 评审组.
        QCOMPARE(entries[QueryFieldTable::BasicCount - 1].shownName, QStringLiteral("截止时间"));
        QCOMPARE(entries[QueryFieldTable::BasicCount].shownName, QStringLiteral("评审组"));
        QCOMPARE(entries[35].shownName, QStringLiteral("副审评分"));
        const QStringList fields = db.fieldNames(QStringLiteral("申报书"));
        QSet<QString> shown;
        for (const QueryField& f : entries) {
            QVERIFY2(fields.contains(f.field), qPrintable(f.field));
            // 项目名称 is the one entry whose shown name differs from its column (中文名称). Every other
            // entry shows its column name unchanged.
            if (f.shownName != QStringLiteral("项目名称"))
                QCOMPARE(f.shownName, f.field);
            shown.insert(f.shownName);
            // byShownName must return the address of the entry inside entries() itself, not merely
            // an equal copy.
            QCOMPARE(QueryFieldTable::byShownName(f.shownName), &f);
            // Types are compared in upper case. A Text entry accepts any declared type starting
            // with TEXT; Integer, Single and Date must match SMALLINT, FLOAT and DATETIME exactly.
            const QString declared = db.declaredType(QStringLiteral("申报书"), f.field).toUpper();
            switch (f.type) {
            case QueryField::Type::Text:
                QVERIFY2(declared.startsWith(QStringLiteral("TEXT")), qPrintable(f.field));
                break;
            case QueryField::Type::Integer:
                QCOMPARE(declared, QStringLiteral("SMALLINT"));
                break;
            case QueryField::Type::Single:
                QCOMPARE(declared, QStringLiteral("FLOAT"));
                break;
            case QueryField::Type::Date:
                QCOMPARE(declared, QStringLiteral("DATETIME"));
                break;
            }
        }
        // A set of Count shown names proves no two entries share a shown name.
        QCOMPARE(shown.size(), QueryFieldTable::Count);
        // Lookup is by shown name only, so the column name 中文名称 finds nothing.
        QCOMPARE(QueryFieldTable::byShownName(QStringLiteral("中文名称")), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestQueryFieldTable)
#include "tst_query_field_table.moc"
