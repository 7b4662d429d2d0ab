#include "TestProgramFolder.h"

#include "db/Database.h"
#include "db/Upgrade.h"

#include <QFile>
#include <QtTest>

// The start-up upgrade against a database of an older installation.
class TestStartupUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void upgradesAnOldDatabase();
    void freshDatabaseNeedsNothing();
    void currentDatabaseButOneThing_data();
    void currentDatabaseButOneThing();
    void nonTextStepLooksAtExistenceOnly();
    void wideFieldShrinksWithValuesKept();
    void failedStepLeavesTableWhole();
    void mendsNumbersRoundedThroughSinglePrecision();
};

namespace {

// A 申报书 of an older installation: 主要完成人 at size 100, none of the reviewer fields, an index named
// "成果类别" created first among several, and 评委库 without 单位.
void makeOldDatabase(const QString& path)
{
    QFile::remove(path);
    db::Database db(path, true);
    db.executeScript(QStringLiteral(
        "CREATE TABLE \"申报书\" (\"项目编号\" TEXT(9), \"年度\" TEXT(10), \"中文名称\" TEXT(200), "
        "\"主要完成人\" TEXT(100), \"评审意见\" LONGTEXT);"
        "CREATE INDEX \"成果类别\" ON \"申报书\" (\"年度\");"
        "CREATE INDEX \"项目编号索引\" ON \"申报书\" (\"项目编号\");"
        "CREATE INDEX \"完成人索引\" ON \"申报书\" (\"主要完成人\");"
        "CREATE TABLE \"评委库\" (\"姓名\" TEXT(20), \"出生年月\" TEXT(20), \"职称\" TEXT(50), \"职务\" TEXT(50));"));
    db.execute(QStringLiteral("INSERT INTO \"申报书\" VALUES ('200110101','2001','甲',' 张三 李四',NULL)"));
    db.execute(QStringLiteral("INSERT INTO \"申报书\" VALUES ('200110102','2001','乙',NULL,'意见')"));
    db.execute(QStringLiteral("INSERT INTO \"申报书\" VALUES ('200110103','2001','丙','王五',NULL)"));
    // A gap in the rowids: values must follow their rows, not their positions.
    db.execute(QStringLiteral("DELETE FROM \"申报书\" WHERE \"项目编号\"='200110102'"));
    db.execute(QStringLiteral("INSERT INTO \"申报书\" VALUES ('200110104','2001','丁','赵六',NULL)"));
    db.execute(QStringLiteral("INSERT INTO \"评委库\" VALUES ('专家甲','60-01-01','研究员','主任')"));
}

} // namespace

void TestStartupUpgrade::upgradesAnOldDatabase()
{
    TestProgramFolder folder(false);
    const QString path = folder.databasePath();
    makeOldDatabase(path);

    db::runStartupUpgrade(path);

    db::Database db(path);
    const QStringList fields = db.fieldNames(QStringLiteral("申报书"));
    const QStringList expected = {
        QStringLiteral("项目编号"), QStringLiteral("年度"), QStringLiteral("中文名称"), QStringLiteral("评审意见"),
        // re-created and added fields, appended in the order of the steps
        QStringLiteral("主要完成人"), QStringLiteral("主要完成单位"), QStringLiteral("评审组"),
        QStringLiteral("专家评审意见"), QStringLiteral("主审1"), QStringLiteral("主审等级1"),
        QStringLiteral("主审评分1"), QStringLiteral("主审2"), QStringLiteral("主审等级2"), QStringLiteral("主审评分2"),
        QStringLiteral("主审3"), QStringLiteral("主审等级3"), QStringLiteral("主审评分3"), QStringLiteral("副审"),
        QStringLiteral("副审等级"), QStringLiteral("副审评分"), QStringLiteral("基层申报等级"),
        QStringLiteral("成果类别")};
    QCOMPARE(fields, expected);
    QCOMPARE(db.declaredSize(QStringLiteral("申报书"), QStringLiteral("主要完成人")), 150);
    QCOMPARE(db.declaredSize(QStringLiteral("申报书"), QStringLiteral("主要完成单位")), 200);
    QCOMPARE(db.declaredSize(QStringLiteral("申报书"), QStringLiteral("成果类别")), 50);
    QCOMPARE(db.declaredType(QStringLiteral("申报书"), QStringLiteral("评审组")), QStringLiteral("SMALLINT"));
    QCOMPARE(db.declaredType(QStringLiteral("申报书"), QStringLiteral("专家评审意见")), QStringLiteral("LONGTEXT"));
    QCOMPARE(db.declaredType(QStringLiteral("申报书"), QStringLiteral("主审评分1")), QStringLiteral("FLOAT"));
    QCOMPARE(db.declaredSize(QStringLiteral("评委库"), QStringLiteral("单位")), 50);
    // A field or table that is not there has no type and no size.
    QCOMPARE(db.declaredType(QStringLiteral("申报书"), QStringLiteral("没有的字段")), QString());
    QCOMPARE(db.declaredSize(QStringLiteral("没有的表"), QStringLiteral("单位")), 0);

    // Every row keeps its own value; Null became the empty text.
    db::Statement q(
        db,
        QStringLiteral("SELECT \"项目编号\", \"主要完成人\", typeof(\"主要完成人\") FROM \"申报书\" ORDER BY rowid"));
    QStringList got;
    while (q.next())
        got << q.text(0) + QLatin1Char('=') + q.text(1) + QLatin1Char(':') + q.text(2);
    QCOMPARE(got, (QStringList{QStringLiteral("200110101= 张三 李四:text"), QStringLiteral("200110103=王五:text"),
                               QStringLiteral("200110104=赵六:text")}));

    // The "成果类别" index is gone; the others stay, including the one over the re-created field.
    QVERIFY(!db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name='成果类别'")));
    QVERIFY(db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name='项目编号索引'")));
    QVERIFY(db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name='完成人索引'")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT \"单位\" FROM \"评委库\"")), QVariant());

    // The catalogue's year test (the trimmed 年度) now finds its rows through an index, not a scan of the table.
    QString plan;
    db::Statement explain(db,
                          QStringLiteral("EXPLAIN QUERY PLAN SELECT \"项目编号\" FROM \"申报书\" "
                                         "WHERE trim(\"年度\") = ?"),
                          {QStringLiteral("2001")});
    while (explain.next())
        plan += explain.text(3) + QLatin1Char('\n');
    QVERIFY2(plan.contains(QStringLiteral("USING INDEX 申报书_去空格年度")), qPrintable(plan));
    QCOMPARE(db.texts(QStringLiteral("SELECT \"项目编号\" FROM \"申报书\" WHERE trim(\"年度\") = ? ORDER BY 1"),
                      {QStringLiteral("2001")}),
             (QStringList{QStringLiteral("200110101"), QStringLiteral("200110103"), QStringLiteral("200110104")}));
}

void TestStartupUpgrade::freshDatabaseNeedsNothing()
{
    TestProgramFolder folder;
    db::Database before(folder.databasePath());
    const QString schema = before.scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master")).toString();
    db::runStartupUpgrade(folder.databasePath());
    db::Database after(folder.databasePath());
    QCOMPARE(after.scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master")).toString(), schema);
}

// A current database with one thing of an older one: the start-up, which checks the whole current schema at
// once before it looks at any step, still finds and mends that one thing.
void TestStartupUpgrade::currentDatabaseButOneThing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("field");    // the field that must be back at its size
    QTest::addColumn<QString>("declared"); // its declared type afterwards
    QTest::newRow("a text field too narrow")
        << QStringLiteral(
               "ALTER TABLE \"申报书\" DROP COLUMN \"主审1\"; ALTER TABLE \"申报书\" ADD COLUMN \"主审1\" TEXT(10)")
        << QStringLiteral("主审1") << QStringLiteral("TEXT(20)");
    QTest::newRow("a field missing") << QStringLiteral("ALTER TABLE \"申报书\" DROP COLUMN \"副审评分\"")
                                     << QStringLiteral("副审评分") << QStringLiteral("FLOAT");
}

void TestStartupUpgrade::currentDatabaseButOneThing()
{
    QFETCH(QString, change);
    QFETCH(QString, field);
    QFETCH(QString, declared);
    TestProgramFolder folder;
    try {
        {
            db::Database db(folder.databasePath());
            db.executeScript(change);
        }
        db::runStartupUpgrade(folder.databasePath());
    } catch (const db::DbError& e) {
        QFAIL(qPrintable(e.message()));
    }
    db::Database db(folder.databasePath());
    QCOMPARE(db.declaredType(QStringLiteral("申报书"), field), declared);
}

void TestStartupUpgrade::nonTextStepLooksAtExistenceOnly()
{
    TestProgramFolder folder(false);
    {
        db::Database db(folder.databasePath(), true);
        db.executeScript(QStringLiteral("CREATE TABLE \"申报书\" (\"项目编号\" TEXT(9), \"评审组\" TEXT(10));"));
    }
    db::EnsureField(folder.databasePath(), QStringLiteral("申报书"), QStringLiteral("评审组"), db::FieldType::Integer,
                    8);
    db::Database db(folder.databasePath());
    QCOMPARE(db.declaredType(QStringLiteral("申报书"), QStringLiteral("评审组")), QStringLiteral("TEXT(10)"));
}

void TestStartupUpgrade::wideFieldShrinksWithValuesKept()
{
    TestProgramFolder folder(false);
    const QString longName = QString(80, QChar(0x5F20)); // 160 bytes: longer than the new size
    {
        db::Database db(folder.databasePath(), true);
        db.executeScript(QStringLiteral("CREATE TABLE \"申报书\" (\"项目编号\" TEXT(9), \"主要完成人\" TEXT(255));"));
        db.execute(QStringLiteral("INSERT INTO \"申报书\" VALUES ('1', ?), ('2', '短')"), {longName});
    }
    db::EnsureField(folder.databasePath(), QStringLiteral("申报书"), QStringLiteral("主要完成人"), db::FieldType::Text,
                    150);
    db::Database db(folder.databasePath());
    QCOMPARE(db.declaredSize(QStringLiteral("申报书"), QStringLiteral("主要完成人")), 150);
    // Never truncated: the value is kept whole.
    QCOMPARE(db.scalar(QStringLiteral("SELECT \"主要完成人\" FROM \"申报书\" WHERE \"项目编号\"='1'")).toString(),
             longName);
    QCOMPARE(db.scalar(QStringLiteral("SELECT \"主要完成人\" FROM \"申报书\" WHERE \"项目编号\"='2'")).toString(),
             QStringLiteral("短"));
}

void TestStartupUpgrade::failedStepLeavesTableWhole()
{
    TestProgramFolder folder(false);
    {
        db::Database db(folder.databasePath(), true);
        db.executeScript(QStringLiteral(
            "CREATE TABLE \"申报书\" (\"项目编号\" TEXT(9), \"主要完成人\" TEXT(100));"
            "INSERT INTO \"申报书\" VALUES ('1', '张三');"
            // Writing the values back fails half-way through the step.
            "CREATE TRIGGER stop BEFORE UPDATE ON \"申报书\" BEGIN SELECT RAISE(ABORT, 'injected'); END;"));
    }
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::EnsureField(folder.databasePath(), QStringLiteral("申报书"),
                                                          QStringLiteral("主要完成人"), db::FieldType::Text, 150));
    db::Database db(folder.databasePath());
    QCOMPARE(db.declaredSize(QStringLiteral("申报书"), QStringLiteral("主要完成人")), 100);
    QCOMPARE(db.scalar(QStringLiteral("SELECT \"主要完成人\" FROM \"申报书\"")).toString(), QStringLiteral("张三"));
}

// A database of an older version held its amounts and scores through single precision: the start puts them back
// to the decimals the windows show, once, so that an equality query finds what the user sees.
void TestStartupUpgrade::mendsNumbersRoundedThroughSinglePrecision()
{
    TestProgramFolder folder;
    const QString path = folder.databasePath();
    {
        db::Database db(path);
        const QString insert =
            QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"投资额1\", \"投资额2\", \"投资额3\", "
                           "\"主审评分1\", \"主审评分2\", "
                           "\"主审评分3\", \"副审评分\", \"基层申报等级\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        db.execute(insert, {QStringLiteral("200510101"), double(253.5f), double(62.3f), double(0.07f), double(85.3f),
                            QStringLiteral("优"), QVariant(), 90, 2.0});
        // An amount in 元 turned into 万元 by the old dBASE import: shown, and now kept, to the cent of 万元.
        db.execute(insert, {QStringLiteral("200510102"), 1.2345, 1234567.875, QVariant(), double(92.45f), QVariant(),
                            QVariant(), QVariant(), QVariant()});
    }

    db::runStartupUpgrade(path);

    db::Database db(path);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), db::DecimalsStoredVersion);
    const auto found = [&](const QString& condition) {
        return db.texts(QStringLiteral("SELECT \"项目编号\" FROM \"申报书\" WHERE ") + condition +
                        QStringLiteral(" ORDER BY 1"));
    };
    QCOMPARE(found(QStringLiteral("\"投资额1\" = 253.5 AND \"投资额2\" = 62.3 AND \"投资额3\" = 0.07 AND "
                                  "\"主审评分1\" = 85.3 AND \"副审评分\" = 90 AND \"基层申报等级\" = 2")),
             QStringList{QStringLiteral("200510101")});
    QCOMPARE(found(QStringLiteral("\"投资额1\" = 1.23 AND \"投资额2\" = 1234567.88 AND \"主审评分1\" = 92.45")),
             QStringList{QStringLiteral("200510102")});
    // A text the engine could not take as a number, and Null, stay as they were.
    QCOMPARE(found(QStringLiteral("\"主审评分2\" = '优' AND \"主审评分3\" IS NULL")),
             QStringList{QStringLiteral("200510101")});

    // Once mended, a start leaves the values alone: the next start reads nothing of the table for it.
    db.execute(QStringLiteral("UPDATE \"申报书\" SET \"投资额2\" = ? WHERE \"项目编号\" = '200510101'"),
               {double(62.3f)});
    db::runStartupUpgrade(path);
    QCOMPARE(found(QStringLiteral("\"投资额2\" = 62.3")), QStringList());
}

QTEST_GUILESS_MAIN(TestStartupUpgrade)
#include "tst_startup_upgrade.moc"
