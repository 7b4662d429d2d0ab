// The SQL of the contributor window: contributors by rank then ID and addressed by ID, review sheets by ID.
#include "ContributorsTestKit.h"
#include "contributors/ContributorStore.h"
#include "contributors/ReviewSheetStore.h"
#include "db/Database.h"

#include <QtTest>

using namespace contributorstest;

// Checks ContributorStore and ReviewSheetStore directly against the project database, with no
// window. Each test creates a TestProgramFolder and seeds rows with openProject and
// addContributor. It then opens db::Database on MyGlobal::DatabasePath and reads back with field
// or the store's own methods. Rows are addressed by project and ID. A row seeded under project
// 200510102 checks that listing and saving through kProject leave it out.
class TestContributorsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsByRankThenId();
    void savesDetailsByIdOnly();
    void fitsTextToDeclaredSize();
    void referenceListsInTheirOrder();
    void reviewSheetsOfOneNameStayApart();
    void reviewSheetInsertCutsKeyFields();
};

// Inserts ranks 2, 1, 2, null and 7 out of order. The list must put the null rank first, then sort
// by rank, with the repeated rank 2 ordered by ID (b before c). The other project's rank 1 must be
// absent.
void TestContributorsStore::listsByRankThenId()
{
    TestProgramFolder folder;
    openProject();
    const qint64 b = addContributor(2, QStringLiteral("乙"));
    const qint64 a = addContributor(1, QStringLiteral("甲"));
    const qint64 c = addContributor(2, QStringLiteral("丙")); // a repeated rank
    const qint64 d = addContributor(QVariant(), QStringLiteral("丁"));
    const qint64 e = addContributor(7, QStringLiteral("戊")); // a gap
    addContributor(1, QStringLiteral("外"), {}, QStringLiteral("200510102"));

    // The store is opened after seeding, on the same database file that field reads.
    db::Database db(MyGlobal::DatabasePath);
    ContributorStore store(db);
    const auto rows = store.list(kProject);
    QList<qint64> ids;
    for (const auto& r : rows)
        ids << r.id;
    QCOMPARE(ids, (QList<qint64>{d, a, b, c, e}));
    QVERIFY(rows.first().rank.isNull());
    QCOMPARE(rows.at(1).name, QStringLiteral("甲"));
}

void TestContributorsStore::savesDetailsByIdOnly()
{
    TestProgramFolder folder;
    openProject();
    const qint64 first = addContributor(1, QStringLiteral("甲"));
    const qint64 twin = addContributor(1, QStringLiteral("乙"));
    const qint64 other = addContributor(1, QStringLiteral("外"), {}, QStringLiteral("200510102"));

    db::Database db(MyGlobal::DatabasePath);
    ContributorStore store(db);
    // The name key in the map is not written: only the birthplace changes. It changes only on
    // twin, although first has the same rank.
    QVERIFY(store.saveDetails(
        kProject, twin,
        {{QStringLiteral("籍贯"), QStringLiteral("杭州")}, {QStringLiteral("姓名"), QStringLiteral("不写")}}));
    QCOMPARE(field(QStringLiteral("完成人员"), twin, QStringLiteral("籍贯")).toString(), QStringLiteral("杭州"));
    QCOMPARE(field(QStringLiteral("完成人员"), twin, QStringLiteral("姓名")).toString(), QStringLiteral("乙"));
    QVERIFY(field(QStringLiteral("完成人员"), first, QStringLiteral("籍贯")).isNull());
    // Another project's row is never reached through this project.
    QVERIFY(!store.saveDetails(kProject, other, {{QStringLiteral("籍贯"), QStringLiteral("x")}}));
    QVERIFY(field(QStringLiteral("完成人员"), other, QStringLiteral("籍贯")).isNull());
    // An ID that does not exist also returns false.
    QVERIFY(!store.saveDetails(kProject, 9999, {{QStringLiteral("籍贯"), QStringLiteral("x")}}));
}

// Runs on the database of a fresh folder, without openProject.
void TestContributorsStore::fitsTextToDeclaredSize()
{
    TestProgramFolder folder;
    db::Database db(MyGlobal::DatabasePath);
    ContributorStore store(db);
    // 籍贯 is TEXT(20): twenty characters are kept, counted as characters.
    const QString long25 = QString(25, QChar(0x4E2D));
    QCOMPARE(store.fitField(QStringLiteral("籍贯"), long25), QString(20, QChar(0x4E2D)));
    QCOMPARE(store.fitField(QStringLiteral("主要贡献"), long25), long25); // no size: unchanged
}

// Reference lists come from their tables: the nation list starts with 汉族, and unit names run from
// 北京市局 to 局机关.
void TestContributorsStore::referenceListsInTheirOrder()
{
    TestProgramFolder folder;
    db::Database db(MyGlobal::DatabasePath);
    ContributorStore store(db);
    const QStringList nations = store.referenceValues(QStringLiteral("民族"));
    QCOMPARE(nations.first(), QStringLiteral("汉族"));
    const QStringList units = store.unitNames();
    QCOMPARE(units.first(), QStringLiteral("北京市局"));
    QCOMPARE(units.last(), QStringLiteral("局机关"));

    // Rows go in with codes 1, 3, 2, and the expected list runs by code 3, 2, 1, so insertion
    // order does not decide the order.
    db.execute(QStringLiteral("DELETE FROM \"文化程度\""));
    db.execute(QStringLiteral("INSERT INTO \"文化程度\" VALUES ('1','中专'),('3','博士'),('2','大学')"));
    QCOMPARE(store.referenceValues(QStringLiteral("文化程度")),
             (QStringList{QStringLiteral("博士"), QStringLiteral("大学"), QStringLiteral("中专")}));
}

// Runs once per sheet kind, each on a fresh connection. Two sheets with one name stay separate
// rows, and update and remove act only on the given ID.
void TestContributorsStore::reviewSheetsOfOneNameStayApart()
{
    TestProgramFolder folder;
    openProject();
    for (auto kind : {ReviewSheetStore::Kind::Organs, ReviewSheetStore::Kind::Leaders}) {
        db::Database db(MyGlobal::DatabasePath);
        ReviewSheetStore store(db, kind);
        const QString unit = store.unitField();
        const qint64 a = store.insert(kProject, MyGlobal::CurrentItemName, QStringLiteral("张三"),
                                      {{unit, QStringLiteral("甲单位")}});
        const qint64 b = store.insert(kProject, MyGlobal::CurrentItemName, QStringLiteral("张三"),
                                      {{unit, QStringLiteral("乙单位")}});
        QVERIFY(a != b);
        // Of two sheets with one name, idOfName gives the one inserted first.
        QCOMPARE(store.idOfName(kProject, QStringLiteral("张三")), std::optional<qint64>(a));
        QVERIFY(!store.idOfName(QStringLiteral("200510102"), QStringLiteral("张三")));

        QVERIFY(store.update(kProject, b, {{unit, QStringLiteral("丙单位")}}));
        QCOMPARE(store.sheet(kProject, a)->value(unit).toString(), QStringLiteral("甲单位"));
        QCOMPARE(store.sheet(kProject, b)->value(unit).toString(), QStringLiteral("丙单位"));

        QVERIFY(store.remove(kProject, b));
        // A second remove of the same ID returns false.
        QVERIFY(!store.remove(kProject, b));
        QCOMPARE(store.list(kProject).size(), 1);
        QCOMPARE(store.list(kProject).first().id, a);
        QVERIFY(!store.update(kProject, b, {{unit, QStringLiteral("x")}}));
    }
}

// insert cuts the name to 20 characters and the project title to 200, even when no other fields
// are given.
void TestContributorsStore::reviewSheetInsertCutsKeyFields()
{
    TestProgramFolder folder;
    openProject();
    db::Database db(MyGlobal::DatabasePath);
    ReviewSheetStore store(db, ReviewSheetStore::Kind::Organs);
    const QString longName = QString(25, QChar(0x5F20));
    const QString longTitle = QString(210, QLatin1Char('x'));
    const qint64 id = store.insert(kProject, longTitle, longName, {});
    const auto sheet = store.sheet(kProject, id);
    QVERIFY(sheet);
    QCOMPARE(sheet->value(QStringLiteral("姓名")).toString(), QString(20, QChar(0x5F20)));
    QCOMPARE(sheet->value(QStringLiteral("项目名称")).toString().size(), 200);
}

QTEST_MAIN(TestContributorsStore)
#include "tst_contributors_store.moc"
