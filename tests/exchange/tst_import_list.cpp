// The import window's list of a file's projects: rows kept out of memory and read back as the view and the run ask
// for them, in any order, with the numbers the user changed.

#include "db/Database.h"
#include "exchange/ImportListModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QString numberOf(int row)
{
    return QStringLiteral("2026%1").arg(row, 5, 10, QLatin1Char('0'));
}

QString nameOf(int row)
{
    return QStringLiteral("项目名称%1").arg(row);
}

QList<ImportStore::ListRow> projects(int count)
{
    QList<ImportStore::ListRow> rows;
    for (int r = 0; r < count; ++r)
        rows.append({numberOf(r), nameOf(r)});
    return rows;
}

} // namespace

class TestImportList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows come back as they went in, whatever the order they are asked for in: from the start, backwards,
    // and jumping between distant stretches, more of them than are held at once.
    void rowsReadBackInAnyOrder()
    {
        ImportListModel list;
        constexpr int Count = 1000;
        list.setRows(projects(Count));
        QCOMPARE(list.rowCount(), Count);
        QList<int> order;
        for (int r = 0; r < Count; ++r)
            order.append(r);
        for (int r = Count - 1; r >= 0; --r)
            order.append(r);
        for (int i = 0; i < 400; ++i)
            order.append((i * 379) % Count);
        for (const int r : order) {
            QCOMPARE(list.fileNumber(r), numberOf(r));
            QCOMPARE(list.data(list.index(r, 0), Qt::DisplayRole).toString(), numberOf(r));
            QCOMPARE(list.data(list.index(r, 1), Qt::DisplayRole).toString(), nameOf(r));
        }
        QCOMPARE(list.fileNumber(Count), QString());
        QCOMPARE(list.fileNumber(-1), QString());
    }

    // A changed number is the row's number from then on; its file number stays the one it was loaded with, and
    // the search for a number sees the numbers as they are to be stored.
    void changedNumbers()
    {
        ImportListModel list;
        list.setRows(projects(300));
        list.setRows({{QStringLiteral("A"), QStringLiteral("甲")},
                      {QStringLiteral("B"), QStringLiteral("乙")},
                      {QStringLiteral("A"), QStringLiteral("丙")},
                      {QString(), QStringLiteral("丁")}});
        QCOMPARE(list.rowCount(), 4);
        QCOMPARE(list.rowWithNumber(QStringLiteral("A")), 0);
        QCOMPARE(list.rowWithNumber(QStringLiteral("A"), 0), 2);
        QCOMPARE(list.rowWithNumber(QStringLiteral("C")), -1);
        QCOMPARE(list.rowWithNumber(numberOf(5)), -1); // the earlier list is gone

        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        list.setNumber(0, QStringLiteral("C"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(list.number(0), QStringLiteral("C"));
        QCOMPARE(list.fileNumber(0), QStringLiteral("A"));
        QCOMPARE(list.data(list.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("C"));
        QCOMPARE(list.rowWithNumber(QStringLiteral("A")), 2);
        QCOMPARE(list.rowWithNumber(QStringLiteral("C")), 0);
        QCOMPARE(list.rowWithNumber(QStringLiteral("C"), 0), -1);

        // A number given to a later row is found before the same number kept by an even later one.
        list.setNumber(3, QStringLiteral("B"));
        QCOMPARE(list.rowWithNumber(QStringLiteral("B")), 1);
        QCOMPARE(list.rowWithNumber(QStringLiteral("B"), 1), 3);
        list.setNumber(1, QStringLiteral("D"));
        QCOMPARE(list.rowWithNumber(QStringLiteral("B")), 3);

        // Back to the file's own number: nothing held apart for it.
        list.setNumber(0, QStringLiteral("A"));
        QCOMPARE(list.rowWithNumber(QStringLiteral("A")), 0);
        QCOMPARE(list.rowWithNumber(QStringLiteral("C")), -1);
    }

    // Ticks belong to the list loaded: a new load, or clearing, starts unticked and empty.
    void loadStartsAfresh()
    {
        ImportListModel list;
        list.setRows(projects(70));
        list.setAllTicked(true);
        list.setNumber(69, QStringLiteral("X"));
        QVERIFY(list.isTicked(69));
        list.setRows(projects(100));
        QVERIFY(!list.isTicked(69));
        QCOMPARE(list.number(69), numberOf(69));
        list.clear();
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(list.rowWithNumber(numberOf(1)), -1);
        list.setRows({});
        QCOMPARE(list.rowCount(), 0);
    }

    // A load that fails part-way leaves an empty list, not part of the file's rows.
    void failedLoadLeavesNothing()
    {
        ImportListModel list;
        list.setRows(projects(10));
        int handed = 0;
        QVERIFY_THROWS_EXCEPTION(db::DbError, list.load([&](ImportStore::ListRow& row) {
            if (handed == 100)
                throw db::DbError(11, QStringLiteral("数据库文件已损坏"));
            row = {numberOf(handed), nameOf(handed)};
            ++handed;
            return true;
        }));
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(list.fileNumber(0), QString());
    }
};

QTEST_GUILESS_MAIN(TestImportList)
#include "tst_import_list.moc"
