// Damaged and hostile dBASE files are refused with a clear reason and never read outside their bytes. With
// DBASE_FUZZ_CORPUS set to a folder the test also leaves its inputs there as the seed corpus of the reader's
// fuzzer (an input is the table's length as four bytes, little-endian, the table, then the memo file).
#include "platform/dbase/DbfReader.h"
#include "platform/dbase/DbfWriter.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace dbase;

namespace {

struct Pair
{
    QByteArray table;
    QByteArray memo;
};

// Three records: a number, a text, a date and a memo. The first memo entry starts at block 1.
Pair validPair()
{
    DbfWriter w({DbfField::numeric(QStringLiteral("NO"), 4), DbfField::character(QStringLiteral("名称"), 10),
                 DbfField::date(QStringLiteral("RQ")), DbfField::memo(QStringLiteral("JJ"))});
    w.addRecord({1, QStringLiteral("第一"), QDate(2001, 1, 2), QStringLiteral("简介一").repeated(100)});
    w.addRecord({2, QStringLiteral("第二"), QVariant(), QVariant()});
    w.addRecord({3, QStringLiteral("第三"), QDate(2003, 3, 4), QStringLiteral("三")});
    return {w.tableBytes(), w.memoBytes()};
}

constexpr int HeaderLength = 32 + 4 * 32 + 1;
constexpr int RecordLength = 1 + 4 + 10 + 8 + 10;
constexpr int MemoPointer = HeaderLength + 1 + 4 + 10 + 8; // the memo field of record 0

void putU32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Opens and reads every record; the reason of the first refusal, or empty when all of it read.
QString readThrough(const Pair& p)
{
    DbfReader r;
    if (!r.openData(p.table, p.memo))
        return r.errorString();
    while (r.next()) {
        for (int i = 0; i < r.fieldCount(); ++i)
            r.value(i);
    }
    for (qint64 i = 0; i < r.recordCount(); ++i)
        r.seek(i);
    return r.errorString();
}

void saveSeed(const Pair& p)
{
    const QByteArray dir = qgetenv("DBASE_FUZZ_CORPUS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QByteArray seed(4, '\0');
    putU32(seed, 0, quint32(p.table.size()));
    seed += p.table + p.memo;
    QFile f(QDir(QString::fromLocal8Bit(dir))
                .filePath(QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex())));
    if (f.open(QIODevice::WriteOnly))
        f.write(seed);
}

} // namespace

class TestDbaseBadFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validPairReads()
    {
        const Pair p = validPair();
        saveSeed(p);
        QCOMPARE(readThrough(p), QString());
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("memo");
        QTest::addColumn<QString>("reason");
        const Pair p = validPair();
        const QByteArray noMemo; // null: no memo file at all

        QTest::newRow("empty file") << QByteArray() << noMemo << QStringLiteral("文件太短");
        QTest::newRow("header only part") << p.table.left(20) << p.memo << QStringLiteral("文件太短");
        {
            QByteArray t = p.table;
            putU32(t, 4, 4);
            QTest::newRow("record count past the end") << t << p.memo << QStringLiteral("文件中只有3条");
            putU32(t, 4, 0xFFFFFFFF);
            QTest::newRow("record count at the maximum") << t << p.memo << QStringLiteral("不完整");
        }
        QTest::newRow("truncated in the last record")
            << p.table.left(HeaderLength + 2 * RecordLength + 5) << p.memo << QStringLiteral("不完整");
        {
            QByteArray t = p.table;
            t[8] = char(0xFF);
            t[9] = char(0x7F);
            QTest::newRow("header length past the end") << t << p.memo << QStringLiteral("文件头的长度");
            t = p.table;
            t[8] = 40;
            t[9] = 0;
            QTest::newRow("header length too short") << t << p.memo << QStringLiteral("文件头的长度");
        }
        {
            QByteArray t = p.table;
            t[10] = 10;
            t[11] = 0;
            QTest::newRow("field past the record") << t << p.memo << QStringLiteral("超出了记录的长度");
            t = p.table;
            t[10] = 0;
            t[11] = 0;
            QTest::newRow("record length zero") << t << p.memo << QStringLiteral("记录长度");
        }
        {
            QByteArray t = p.table;
            t[32 + 32 + 16] = 0; // the width of the second field
            QTest::newRow("field of width zero") << t << p.memo << QStringLiteral("宽度为0");
            t = p.table;
            t[32 + 11] = 'B';
            QTest::newRow("unknown field type") << t << p.memo << QStringLiteral("类型");
            t = p.table;
            t[HeaderLength - 1] = 'X';
            QTest::newRow("no end of the field list") << t << p.memo << QStringLiteral("结束标记");
        }
        QTest::newRow("memo file missing") << p.table << noMemo << QStringLiteral(".dbt");
        {
            QByteArray t = p.table;
            t.replace(MemoPointer, 10, QByteArray("      9999"));
            QTest::newRow("memo pointer past the end") << t << p.memo << QStringLiteral("超出了备注文件的末尾");
            t.replace(MemoPointer, 10, QByteArray("9999999999"));
            QTest::newRow("memo pointer at the maximum") << t << p.memo << QStringLiteral("超出了备注文件的末尾");
            t.replace(MemoPointer, 10, QByteArray("     1x2  "));
            QTest::newRow("memo pointer not a number") << t << p.memo << QStringLiteral("不是数字");
        }
        {
            QByteArray m = p.memo;
            putU32(m, 512 + 4, 0x7FFFFFF0);
            QTest::newRow("memo length past the end") << p.table << m << QStringLiteral("超出了备注文件的末尾");
            putU32(m, 512 + 4, 3);
            QTest::newRow("memo length shorter than its header")
                << p.table << m << QStringLiteral("超出了备注文件的末尾");
            QTest::newRow("memo file cut inside an entry")
                << p.table << p.memo.left(512 + 100) << QStringLiteral("超出了备注文件的末尾");
        }
        {
            // A dBASE III memo file whose entry has no end mark.
            QByteArray t = p.table;
            t[0] = char(0x83);
            QByteArray m = p.memo;
            m.replace(512, 8, QByteArray(8, 'x'));
            m.replace('\x1a', 'y');
            m.replace('\x1f', 'y');
            m.truncate(1024);
            QTest::newRow("dBASE III memo without its end") << t << m << QStringLiteral("超出了备注文件的末尾");
        }
    }
    void refused()
    {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, memo);
        QFETCH(QString, reason);
        saveSeed({table, memo});
        const QString error = readThrough({table, memo});
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void fileOnDiskTruncated()
    {
        QTemporaryDir dir;
        const Pair p = validPair();
        QFile t(dir.filePath(QStringLiteral("t.dbf")));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(p.table.left(p.table.size() - 10));
        t.close();
        QFile m(dir.filePath(QStringLiteral("t.dbt")));
        QVERIFY(m.open(QIODevice::WriteOnly));
        m.write(p.memo);
        m.close();
        DbfReader r;
        QVERIFY(!r.open(t.fileName()));
        QVERIFY(r.errorString().contains(QStringLiteral("不完整")));
        QVERIFY(!r.next());
        QVERIFY(!r.open(dir.filePath(QStringLiteral("none.dbf"))));
        QVERIFY(r.errorString().contains(QStringLiteral("无法打开")));
    }

    void randomDamageNeverReadsOutside()
    {
        // Bytes overwritten at random, and files cut at random places: each either reads or is refused. The
        // fuzz build runs this under AddressSanitizer, which turns any read outside the bytes into a failure.
        const Pair p = validPair();
        QRandomGenerator rng(20240601);
        for (int round = 0; round < 3000; ++round) {
            Pair d = p;
            QByteArray& target = rng.bounded(3) == 0 ? d.memo : d.table;
            const int changes = 1 + int(rng.bounded(4));
            for (int c = 0; c < changes && !target.isEmpty(); ++c)
                target[int(rng.bounded(quint32(target.size())))] = char(rng.bounded(256));
            if (rng.bounded(5) == 0)
                target.truncate(int(rng.bounded(quint32(target.size() + 1))));
            if (round < 40)
                saveSeed(d);
            readThrough(d);
        }
    }
};

QTEST_GUILESS_MAIN(TestDbaseBadFiles)
#include "tst_dbase_badfiles.moc"
