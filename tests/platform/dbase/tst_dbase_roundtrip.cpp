// The dBASE library: what we write reads back in our reader and in an independent one (python3-dbfread), and
// tables that independent writers made (python3-dbf, GDAL's ogr2ogr) read in ours.
#include "ChildProcess.h"
#include "NoFreeDescriptors.h"
#include "Python.h"

#include "platform/dbase/DbfReader.h"
#include "platform/dbase/DbfWriter.h"
#include "platform/dbase/HeldFile.h"
#include "values/Gbk.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace dbase;

namespace {

// Each paragraph carries its index and ends in CR LF, so a round trip that loses, reorders or
// rewrites line ends across block boundaries shows up as a mismatch.
QString longMemo()
{
    QString s;
    for (int i = 0; i < 300; ++i)
        s += QStringLiteral("第%1段：成果的推广应用情况。\r\n").arg(i);
    return s; // several 512-byte blocks
}

// The fields cover every type: character, numeric with and without decimals, float, date, logical
// and memo. 基层奖励等级 is 12 bytes in GBK, over the 10-byte name limit, which tests the cut.
QList<DbfField> sampleFields()
{
    return {DbfField::character(QStringLiteral("项目编号"), 9),  DbfField::character(QStringLiteral("中文名称"), 40),
            DbfField::numeric(QStringLiteral("投资额1"), 12, 2), DbfField::numeric(QStringLiteral("基层奖励等级"), 4),
            {QStringLiteral("评分"), FieldType::Float, 10, 3},   DbfField::date(QStringLiteral("起始时间")),
            DbfField::logical(QStringLiteral("可否公布")),       DbfField::memo(QStringLiteral("项目简介"))};
}

// Row 1 fills every field. Row 2 leaves text, integer, float and date blank with QVariant(). Row 3
// carries quotes and a comma, an integer zero and a blank logical and memo.
QList<QVariantList> sampleRows()
{
    return {
        {QStringLiteral("200301001"), QStringLiteral("黄河下游防洪工程研究"), 1234.5, 2, 87.125, QDate(2001, 5, 3),
         true, longMemo()},
        {QStringLiteral("200301002"), QVariant(), -12.0, QVariant(), QVariant(), QVariant(), false,
         QStringLiteral("短的简介")},
        {QStringLiteral("200301003"), QStringLiteral("ab'c,\"d\""), QVariant(), 0, 0.5, QDate(1999, 12, 31), QVariant(),
         QVariant()},
    };
}

// error must point to a string; it is filled only when false is returned. A refused record stops
// the write before save, so no file is created.
bool writeSample(const QString& path, QString* error)
{
    DbfWriter w(sampleFields());
    for (const QVariantList& row : sampleRows())
        if (!w.addRecord(row)) {
            *error = w.errorString();
            return false;
        }
    if (!w.save(path)) {
        *error = w.errorString();
        return false;
    }
    return true;
}

// A dBASE III table with its memo file (entries ending 1A 1A), in GBK, written by python3-dbf.
bool writePythonSample(const QString& path)
{
    // cp936 is GBK, and the empty string and None rows give blank fields of each kind to read
    // back.
    const QString script = QStringLiteral(R"(
import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'XMBH C(9); XMMC C(40); TZE N(10,2); RQ D; GB L; JJ M', dbf_type='db3', codepage='cp936')
t.open(dbf.READ_WRITE)
t.append(('200101001', '黄河下游防洪工程研究', 12.5, datetime.date(2001, 5, 3), True, '简介' * 400))
t.append(('200101002', '', None, None, False, ''))
t.append(('200101003', '第三个项目', -3, datetime.date(1999, 1, 2), None, '第三个的简介'))
t.close()
)");
    const python::Result made = python::run(script, {path});
    // When the script fails, its stderr is logged so the failing test shows the cause.
    if (!made.ok)
        qWarning() << made.err;
    return made.ok;
}

// Reads until next() returns false. Callers check hasError() afterwards, because a failure also
// ends the loop.
QList<QVariantList> readAll(DbfReader& r)
{
    QList<QVariantList> rows;
    while (r.next())
        rows.append(r.values());
    return rows;
}

} // namespace

class TestDbase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripThroughOurReader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("申报书.dbf"));
        QString error;
        QVERIFY2(writeSample(path, &error), qPrintable(error));
        // The memo file is written beside the table under the same base name with .dbt.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("申报书.dbt"))));

        DbfReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorString()));
        QCOMPARE(r.fieldCount(), 8);
        QCOMPARE(r.fields()[3].name, QStringLiteral("基层奖励等")); // 12 bytes cut to 10, between characters
        // The numeric field keeps its width of 12 and its 2 decimals.
        QCOMPARE(r.fields()[2], DbfField::numeric(QStringLiteral("投资额1"), 12, 2));
        QCOMPARE(r.fields()[7].type, FieldType::Memo);
        QCOMPARE(r.recordCount(), 3);

        const QList<QVariantList> rows = readAll(r);
        QVERIFY(!r.hasError());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("200301001"));
        QCOMPARE(rows[0][1].toString(), QStringLiteral("黄河下游防洪工程研究"));
        QCOMPARE(rows[0][2].toDouble(), 1234.5);
        // A numeric field with no decimals reads as a 64-bit integer, not a double.
        QCOMPARE(rows[0][3].typeId(), QMetaType::LongLong);
        QCOMPARE(rows[0][3].toLongLong(), 2);
        QCOMPARE(rows[0][4].toDouble(), 87.125);
        QCOMPARE(rows[0][5].toDate(), QDate(2001, 5, 3));
        QCOMPARE(rows[0][6], QVariant(true));
        QCOMPARE(rows[0][7].toString(), longMemo());
        // Blank fields are Null whatever their type.
        QVERIFY(rows[1][1].isNull());
        QVERIFY(rows[1][3].isNull());
        QVERIFY(rows[1][4].isNull());
        QVERIFY(rows[1][5].isNull());
        QCOMPARE(rows[1][2].toDouble(), -12.0);
        QCOMPARE(rows[1][6], QVariant(false));
        QCOMPARE(rows[1][7].toString(), QStringLiteral("短的简介"));
        QCOMPARE(rows[2][1].toString(), QStringLiteral("ab'c,\"d\""));
        QVERIFY(rows[2][2].isNull());
        QCOMPARE(rows[2][3].toLongLong(), 0); // zero is a value, not a blank
        QCOMPARE(rows[2][4].toDouble(), 0.5);
        QVERIFY(rows[2][6].isNull());
        QVERIFY(rows[2][7].isNull());

        // By name, without regard to ASCII case, and by position of the record.
        QVERIFY(r.seek(1));
        QCOMPARE(r.value(QStringLiteral("项目编号")).toString(), QStringLiteral("200301002"));
        QCOMPARE(r.fieldIndex(QStringLiteral("投资额1")), 2);
        // An unknown field name yields an invalid QVariant instead of an error.
        QCOMPARE(r.value(QStringLiteral("没有")), QVariant());
        QVERIFY(!r.seek(3));
    }

    void independentReaderReadsWhatWeWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("result.dbf"));
        QString error;
        QVERIFY2(writeSample(path, &error), qPrintable(error));

        // Dates are turned into ISO strings because JSON has no date type, and ensure_ascii=False
        // keeps the Chinese text readable in the output.
        const QString script = QStringLiteral(R"(
import sys, json, datetime
from dbfread import DBF
t = DBF(sys.argv[1], encoding='gbk', char_decode_errors='strict')
def conv(v):
    if isinstance(v, (datetime.date,)):
        return v.isoformat()
    return v
print(json.dumps({'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
                  'rows': [[conv(v) for v in r.values()] for r in t]}, ensure_ascii=False))
)");
        QByteArray err;
        const QJsonDocument doc = python::json(script, {path}, &err);
        QVERIFY2(doc.isObject(), err.constData());
        const QJsonArray fields = doc.object().value(QStringLiteral("fields")).toArray();
        QCOMPARE(fields.size(), 8);
        QCOMPARE(fields[0].toArray()[0].toString(), QStringLiteral("项目编号"));
        QCOMPARE(fields[3].toArray()[0].toString(), QStringLiteral("基层奖励等"));
        QCOMPARE(fields[2].toArray()[1].toString(), QStringLiteral("N"));
        QCOMPARE(fields[2].toArray()[2].toInt(), 12);
        QCOMPARE(fields[2].toArray()[3].toInt(), 2);
        const QJsonArray rows = doc.object().value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), 3);
        const QJsonArray first = rows[0].toArray();
        QCOMPARE(first[1].toString(), QStringLiteral("黄河下游防洪工程研究"));
        QCOMPARE(first[2].toDouble(), 1234.5);
        QCOMPARE(first[3].toInt(), 2);
        QCOMPARE(first[5].toString(), QStringLiteral("2001-05-03"));
        QCOMPARE(first[6].toBool(), true);
        QCOMPARE(first[7].toString(), longMemo());
        const QJsonArray second = rows[1].toArray();
        // dbfread also reads the blank integer and the blank date as None.
        QVERIFY(second[3].isNull());
        QVERIFY(second[5].isNull());
        QCOMPARE(second[7].toString(), QStringLiteral("短的简介"));
        QCOMPARE(rows[2].toArray()[1].toString(), QStringLiteral("ab'c,\"d\""));
    }

    void fieldNamesAreCutAndMadeUnique_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("fit") << QStringList{"项目编号", "XMBH"} << QStringList{"项目编号", "XMBH"};
        QTest::newRow("cut between characters")
            << QStringList{"主要完成单位", "a中文名称测试"} << QStringList{"主要完成单", "a中文名称"};
        QTest::newRow("ascii cut") << QStringList{"ABCDEFGHIJKL"} << QStringList{"ABCDEFGHIJ"};
        // The first name is cut to 5 characters (10 bytes in GBK). The others would collide with
        // it, so each takes a digit and is cut one character shorter to stay within 10 bytes:
        // 主要完成1 is 9 bytes.
        QTest::newRow("collision after the cut") << QStringList{"主要完成单位1", "主要完成单位2", "主要完成单位3"}
                                                 << QStringList{"主要完成单", "主要完成1", "主要完成2"};
        // name and NAME collide without regard to case, so the second one takes the suffix 1.
        QTest::newRow("case-blind collision") << QStringList{"name", "NAME"} << QStringList{"name", "NAME1"};
        // Both names cut to A123456789. The second keeps 10 bytes by putting the digit 1 in place
        // of its last character.
        QTest::newRow("ascii collision at ten")
            << QStringList{"A1234567890", "A1234567899"} << QStringList{"A123456789", "A123456781"};
    }
    void fieldNamesAreCutAndMadeUnique()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, written);
        QList<DbfField> fields;
        for (const QString& n : names)
            fields.append(DbfField::character(n, 4));
        DbfWriter w(fields);
        QVERIFY(w.isValid());
        QStringList got;
        for (const DbfField& f : w.fields()) {
            got.append(f.name);
            // A written name never exceeds 10 bytes in GBK.
            QVERIFY(values::toGbk(f.name).size() <= 10);
        }
        QCOMPARE(got, written);
        DbfReader r;
        // Only character fields are used, so the table bytes open without a memo file.
        QVERIFY2(r.openData(w.tableBytes()), qPrintable(r.errorString()));
        QCOMPARE(r.fieldCount(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(r.fields()[i].name, written[i]);
    }

    void writerRefusesWhatItCannotWrite()
    {
        // Width 5 with 2 decimals fits 12.5 as "12.50" but not 1234.5, which would need "1234.50",
        // 7 characters. The refused record is not counted, so recordCount stays 1.
        DbfWriter tooWide({DbfField::numeric(QStringLiteral("N"), 5, 2)});
        QVERIFY(tooWide.addRecord({12.5}));
        QVERIFY(!tooWide.addRecord({1234.5}));
        QVERIFY(tooWide.errorString().contains(QStringLiteral("宽度")));
        QCOMPARE(tooWide.recordCount(), 1);

        // The writer is invalid with no fields, with a character width of 300 (past the one-byte
        // width of a dBASE field), and with 3 decimals in a width of 4.
        QVERIFY(!DbfWriter({}).isValid());
        QVERIFY(!DbfWriter({DbfField::character(QStringLiteral("C"), 300)}).isValid());
        QVERIFY(!DbfWriter({DbfField::numeric(QStringLiteral("N"), 4, 3)}).isValid());

        // Text is cut at a character boundary and the cut is counted.
        DbfWriter cut({DbfField::character(QStringLiteral("C"), 5)});
        // 中文字 is 6 bytes in GBK, and width 5 holds two characters (4 bytes) without splitting the
        // third. That is one cut value, while "abc" fits whole.
        QVERIFY(cut.addRecord({QStringLiteral("中文字")}));
        QVERIFY(cut.addRecord({QStringLiteral("abc")}));
        QCOMPARE(cut.truncatedValues(), 1);
        DbfReader r;
        QVERIFY(r.openData(cut.tableBytes()));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QStringLiteral("中文"));

        // A folder that does not exist: an error, and nothing is left behind.
        QTemporaryDir dir;
        DbfWriter w({DbfField::memo(QStringLiteral("M"))});
        QVERIFY(w.addRecord({QStringLiteral("x")}));
        // The save goes into a folder that does not exist.
        QVERIFY(!w.save(dir.filePath(QStringLiteral("missing/t.dbf"))));
        QVERIFY(!w.errorString().isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A table and its memo file are one: a save that fails at any point, the memo file's write or the table's,
    // leaves the old pair byte for byte, with no temporary beside it.
    void failedSaveKeepsTheOldPair_data()
    {
        QTest::addColumn<bool>("largerFails");
        QTest::newRow("the smaller file fails") << false;
        QTest::newRow("the larger file fails") << true;
    }

    void failedSaveKeepsTheOldPair()
    {
        QFETCH(bool, largerFails);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ry.dbf"));
        QString error;
        QVERIFY2(writeSample(path, &error), qPrintable(error));
        const auto bytes = [](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QString memoPath = dir.filePath(QStringLiteral("ry.dbt"));
        const QByteArray oldTable = bytes(path);
        const QByteArray oldMemo = bytes(memoPath);

        // A short memo text and many records: the memo file is written whole long before the table is.
        DbfWriter w(sampleFields());
        // Only record 0 has a memo, so the memo file stays small while 200 records make the table
        // large.
        for (int i = 0; i < 200; ++i)
            QVERIFY(
                w.addRecord({QStringLiteral("2003%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("名称"), i, 1,
                             0.5, QDate(2001, 5, 3), true, i == 0 ? QVariant(QStringLiteral("简介")) : QVariant()}));
        const qint64 table = w.tableBytes().size();
        const qint64 memo = w.memoBytes().size();
        QVERIFY(memo < table);
        // With memo-1 both files are too large; with table-1 only the table is. This mirrors the
        // backup window's full-disk test.
        const rlim_t limit = rlim_t((largerFails ? table : memo) - 1);
        // The save runs under the size limit inside runUnderSizeLimit. ran says it ran, ok is the
        // save's result and error is the writer's errorString.
        const ChildResult r = runUnderSizeLimit(limit, [&](QString* why) {
            const bool ok = w.save(path);
            *why = w.errorString();
            return ok;
        });
        QVERIFY(r.ran);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("文件超过了允许的大小")), qPrintable(r.error));
        QCOMPARE(bytes(path), oldTable);
        QCOMPARE(bytes(memoPath), oldMemo);
        // Hidden files are listed so that a dot-named temporary left beside the pair would be
        // caught.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"ry.dbf", "ry.dbt"}));

        // Without the limit the same save replaces both.
        QVERIFY2(w.save(path), qPrintable(w.errorString()));
        QCOMPARE(bytes(path), w.tableBytes());
        QCOMPARE(bytes(memoPath), w.memoBytes());
    }

    void largeTableAndDeletedRecords()
    {
        // More records than a 16-bit counter holds.
        DbfWriter w({DbfField::numeric(QStringLiteral("NO"), 6), DbfField::character(QStringLiteral("名称"), 6)});
        const int count = 40000;
        for (int i = 0; i < count; ++i)
            QVERIFY(w.addRecord({i, QStringLiteral("第%1").arg(i % 100)}));
        QByteArray bytes = w.tableBytes();
        // Mark records 1 and 39998 deleted, as dBASE does, by the first byte of the record.
        const int headerLength = 32 + 2 * 32 + 1;
        const int recordLength = 1 + 6 + 6;
        // Byte 0 of a record is its deletion flag; '*' marks record 1 and record 39998 deleted.
        bytes[headerLength + 1 * recordLength] = '*';
        bytes[headerLength + 39998 * recordLength] = '*';

        DbfReader r;
        QVERIFY2(r.openData(bytes), qPrintable(r.errorString()));
        QCOMPARE(r.recordCount(), count);
        qint64 seen = 0;
        qint64 last = -1;
        while (r.next()) {
            ++seen;
            last = r.value(0).toLongLong();
            // next() skips deleted records, so neither number is ever seen.
            QVERIFY(last != 1 && last != 39998);
        }
        QVERIFY(!r.hasError());
        QCOMPARE(seen, count - 2);
        QCOMPARE(last, count - 1);
        // seek still reaches a deleted record, and isDeleted reports it. The lower-case name "no"
        // finds the field NO.
        QVERIFY(r.seek(39998));
        QVERIFY(r.isDeleted());
        QCOMPARE(r.value(QStringLiteral("no")).toLongLong(), 39998);
        // After rewind, next() starts again from record 0.
        r.rewind();
        QVERIFY(r.next());
        QCOMPARE(r.position(), 0);
    }

    void memoFileIsFoundWithoutRegardToCase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sb.dbf"));
        QString error;
        QVERIFY2(writeSample(path, &error), qPrintable(error));
        // Both names are renamed so the memo file's case matches neither the table name nor the
        // .dbt extension.
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("sb.dbt")), dir.filePath(QStringLiteral("SB.DBT"))));
        QVERIFY(QFile::rename(path, dir.filePath(QStringLiteral("sb.DBF"))));
        DbfReader r;
        QVERIFY2(r.open(dir.filePath(QStringLiteral("sb.DBF"))), qPrintable(r.errorString()));
        QVERIFY(r.memoPath().endsWith(QStringLiteral("SB.DBT")));
        QVERIFY(r.next());
        QCOMPARE(r.value(7).toString(), longMemo());

        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("SB.DBT"))));
        // Without its memo file the table is refused, and the reason names .dbt.
        QVERIFY(!r.open(dir.filePath(QStringLiteral("sb.DBF"))));
        QVERIFY(r.errorString().contains(QStringLiteral(".dbt")));
    }

    // A table read from the files held open gives the values of one read whole, its memo places the same texts,
    // for our dBASE IV entries and python3-dbf's dBASE III ones; the memo file stays open and tells when it was
    // changed or cut short after the opening.
    void memoPlacesReadTheSameTexts_data()
    {
        QTest::addColumn<bool>("ours");
        QTest::newRow("dBASE IV, ours") << true;
        QTest::newRow("dBASE III, python3-dbf") << false;
    }
    void memoPlacesReadTheSameTexts()
    {
        QFETCH(bool, ours);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dbf"));
        QString error;
        if (ours)
            QVERIFY2(writeSample(path, &error), qPrintable(error));
        else
            QVERIFY(writePythonSample(path));
        DbfReader texts;
        QVERIFY2(texts.open(path), qPrintable(texts.errorString()));
        DbfReader places;
        // In Places mode the memo field holds MemoPlace values instead of texts, and the reader
        // keeps the memo file open as a HeldFile. The plain reader holds none.
        QVERIFY2(places.open(path, DbfReader::Memos::Places), qPrintable(places.errorString()));
        const std::shared_ptr<const HeldFile> memo = places.memoFile();
        QVERIFY(memo);
        QVERIFY(!texts.memoFile());
        // The memo is the last field in both samples.
        const int m = places.fieldCount() - 1;
        int read = 0;
        MemoPlace first;
        while (texts.next()) {
            QVERIFY(places.next());
            QCOMPARE(places.values().mid(0, m), texts.values().mid(0, m));
            QCOMPARE(places.value(m).isNull(), texts.value(m).isNull());
            if (texts.value(m).isNull())
                continue;
            QString text;
            QVERIFY(memo->text(places.value(m).value<MemoPlace>(), &text, &error));
            QCOMPARE(text, texts.value(m).toString());
            if (read++ == 0)
                first = places.value(m).value<MemoPlace>();
        }
        // Each sample has exactly two non-blank memos: rows 1 and 2 in ours, and rows 1 and 3 from
        // python3-dbf, whose empty memo reads as blank.
        QCOMPARE(read, 2);
        QVERIFY(memo->unchanged());

        // Cut short in place: the file says so, and a text past the new end is refused with a reason.
        QFile f(places.memoPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Only the first 512 bytes, one block, are kept, so the first text's place now lies past
        // the file's end.
        QVERIFY(f.resize(512));
        f.close();
        QVERIFY(!memo->unchanged());
        QString text;
        // The place saved from the first text can no longer be read, and the reason says the file
        // could not be read.
        QVERIFY(!memo->text(first, &text, &error));
        QVERIFY2(error.contains(QStringLiteral("无法读取文件")), qPrintable(error));
    }

    void tableWrittenByPythonDbfReads()
    {
        // A dBASE III table with its memo file (entries ending 1A 1A), in GBK.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("legacy.dbf"));
        QVERIFY(writePythonSample(path));

        DbfReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorString()));
        QCOMPARE(r.fieldCount(), 6);
        QCOMPARE(r.fields()[2], DbfField::numeric(QStringLiteral("TZE"), 10, 2));
        const QList<QVariantList> rows = readAll(r);
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][1].toString(), QStringLiteral("黄河下游防洪工程研究"));
        QCOMPARE(rows[0][2].toDouble(), 12.5);
        QCOMPARE(rows[0][3].toDate(), QDate(2001, 5, 3));
        QCOMPARE(rows[0][4], QVariant(true));
        QCOMPARE(rows[0][5].toString(), QStringLiteral("简介").repeated(400));
        // The empty string that python3-dbf wrote reads back as null.
        QVERIFY(rows[1][1].isNull());
        QVERIFY(rows[1][2].isNull());
        QVERIFY(rows[1][5].isNull());
        QCOMPARE(rows[2][2].toDouble(), -3.0);
        QCOMPARE(rows[2][5].toString(), QStringLiteral("第三个的简介"));
    }

    void tableWrittenByOgr2ogrReads()
    {
        const QString ogr2ogr = QStandardPaths::findExecutable(QStringLiteral("ogr2ogr"));
        // A missing ogr2ogr fails the test rather than skipping it.
        QVERIFY2(!ogr2ogr.isEmpty(), "ogr2ogr (gdal-bin) is installed by scripts/deps.sh");
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("XMBH,XMMC,TZE,NUM,RQ\n"
                               "200101001,黄河下游防洪工程研究,12.5,3,2001-05-03\n"
                               "200101002,,,,\n"
                               "200101003,\"第三个, 项目\",-0.25,40000,1999-12-31\n")
                    .toUtf8());
        f.close();
        const QString out = dir.filePath(QStringLiteral("out.dbf"));
        QProcess p;
        // ogr2ogr writes the table through its shapefile driver with a CP936 (GBK) encoding, and
        // AUTODETECT_TYPE lets it type the CSV columns. RQ then becomes a date field and NUM a
        // number.
        p.start(ogr2ogr, {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), QStringLiteral("-lco"),
                          QStringLiteral("ENCODING=CP936"), QStringLiteral("-oo"),
                          QStringLiteral("AUTODETECT_TYPE=YES"), out, csv});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        DbfReader r;
        QVERIFY2(r.open(out), qPrintable(r.errorString()));
        QCOMPARE(r.fieldCount(), 5);
        QCOMPARE(r.fields()[4].type, FieldType::Date);
        const QList<QVariantList> rows = readAll(r);
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("200101001"));
        QCOMPARE(rows[0][1].toString(), QStringLiteral("黄河下游防洪工程研究"));
        QCOMPARE(rows[0][2].toDouble(), 12.5);
        QCOMPARE(rows[0][3].toLongLong(), 3);
        QCOMPARE(rows[0][4].toDate(), QDate(2001, 5, 3));
        QVERIFY(rows[1][1].isNull());
        QVERIFY(rows[1][4].isNull());
        QCOMPARE(rows[2][1].toString(), QStringLiteral("第三个, 项目"));
        QCOMPARE(rows[2][2].toDouble(), -0.25);
        // 40000 reads back whole as an integer.
        QCOMPARE(rows[2][3].toLongLong(), 40000);
    }

    // A table that cannot be opened for want of a descriptor is not said to have failed a write.
    void openingOutOfDescriptorsNamesTheShortage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sb.dbf"));
        QString error;
        QVERIFY2(writeSample(path, &error), qPrintable(error));
        std::shared_ptr<dbase::HeldFile> file;
        {
            // The descriptor limit is lowered only inside this block, and lowered() confirms it
            // took effect, so the open below fails for want of a descriptor.
            const NoFreeDescriptors none;
            QVERIFY(none.lowered());
            file = dbase::HeldFile::open(path, &error);
        }
        QVERIFY(!file);
        // The reason must name the descriptor shortage and must not describe the failure as a
        // write.
        QVERIFY2(error.contains(QStringLiteral("打开的文件太多")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("写入")), qPrintable(error));
        // Once the limit is restored, the same file opens again, so the earlier failure was due to
        // the shortage alone.
        QVERIFY(dbase::HeldFile::open(path, &error));
    }
};

// QTEST_GUILESS_MAIN is enough because none of these tests needs widgets.
QTEST_GUILESS_MAIN(TestDbase)
#include "tst_dbase_roundtrip.moc"
