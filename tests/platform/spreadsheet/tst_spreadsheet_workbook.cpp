// The .xlsx writer: what we write reads back in an independent reader (python3-openpyxl) with numbers as
// numbers, dates as date cells, Chinese text intact, too-long texts cut and counted; a failed save keeps the
// old file.
#include "ChildProcess.h"
#include "Python.h"

#include "platform/spreadsheet/Workbook.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

using namespace spreadsheet;

namespace {

// Every sheet of the workbook: its name, and each cell as [type, value], with openpyxl's data type letter.
const QString kDump = QStringLiteral(R"(
import sys, json, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                v = v.isoformat()
            cells.append([c.data_type, v, c.is_date, bool(c.font and c.font.b)])
        rows.append(cells)
    out.append({'name': ws.title, 'rows': rows})
print(json.dumps(out, ensure_ascii=False))
)");

QJsonArray dump(const QString& path)
{
    QByteArray err;
    const QJsonDocument doc = python::json(kDump, {path}, &err);
    if (!doc.isArray())
        qWarning("%s", err.constData());
    return doc.array();
}

// The file that a failed save must leave as it is.
void writeOldFile(const QString& path)
{
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSpreadsheetWorkbook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesReadBackAsTheirTypes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("结果.xlsx"));
        Workbook book(path);
        QVERIFY2(book.isOk(), qPrintable(book.errorString()));
        const int sheet = book.addSheet(QStringLiteral("申报书"));
        QCOMPARE(sheet, 0);
        QVERIFY(book.writeHeader(sheet,
                                 {QStringLiteral("项目编号"), QStringLiteral("中文名称"), QStringLiteral("投资额1"),
                                  QStringLiteral("起始时间"), QStringLiteral("可否公布"), QStringLiteral("评审组")}));
        QVERIFY(book.appendRow(sheet, {QStringLiteral("200301001"), QStringLiteral("黄河下游防洪工程研究"), 12.5,
                                       QDate(2001, 5, 3), true, 3}));
        QVERIFY(book.appendRow(sheet, {QStringLiteral("200301002"), QVariant(), QVariant(),
                                       QDateTime(QDate(2002, 7, 27), QTime(13, 45, 10)), false, qlonglong(-7)}));
        QCOMPARE(book.rowCount(sheet), 3);
        QVERIFY(!QFile::exists(path)); // nothing reaches the target before save()
        QVERIFY2(book.save(), qPrintable(book.errorString()));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);

        const QJsonArray sheets = dump(path);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0][QStringLiteral("name")].toString(), QStringLiteral("申报书"));
        const QJsonArray rows = sheets[0][QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][1][1].toString(), QStringLiteral("中文名称"));
        QVERIFY(rows[0][1][3].toBool()); // bold header
        const QJsonArray first = rows[1].toArray();
        QCOMPARE(first[0][0].toString(), QStringLiteral("s"));
        QCOMPARE(first[0][1].toString(), QStringLiteral("200301001")); // a number in text stays text
        QCOMPARE(first[1][1].toString(), QStringLiteral("黄河下游防洪工程研究"));
        QCOMPARE(first[2][0].toString(), QStringLiteral("n"));
        QCOMPARE(first[2][1].toDouble(), 12.5);
        QVERIFY(first[3][2].toBool()); // a date cell
        QCOMPARE(first[3][1].toString(), QStringLiteral("2001-05-03T00:00:00"));
        QCOMPARE(first[4][0].toString(), QStringLiteral("b"));
        QCOMPARE(first[5][1].toInt(), 3);
        const QJsonArray second = rows[2].toArray();
        QVERIFY(second[1][1].isNull());
        QVERIFY(second[2][1].isNull());
        QCOMPARE(second[3][1].toString(), QStringLiteral("2002-07-27T13:45:10"));
        QCOMPARE(second[5][1].toInt(), -7);
    }

    void sheetNamesAreMadeValid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.xlsx"));
        Workbook book(path);
        QCOMPARE(book.sheetName(book.addSheet(QStringLiteral("完成人员"))), QStringLiteral("完成人员"));
        QCOMPARE(book.sheetName(book.addSheet(QStringLiteral("完成人员"))), QStringLiteral("完成人员1"));
        QCOMPARE(book.sheetName(book.addSheet(QStringLiteral("a/b:c[d]"))), QStringLiteral("a_b_c_d_"));
        QCOMPARE(book.sheetName(book.addSheet(QString())), QStringLiteral("Sheet"));
        const QString longName = QStringLiteral("长").repeated(40);
        QCOMPARE(book.sheetName(book.addSheet(longName)), QStringLiteral("长").repeated(31));
        QCOMPARE(book.sheetName(book.addSheet(longName)), QStringLiteral("长").repeated(30) + QStringLiteral("1"));
        QVERIFY2(book.save(), qPrintable(book.errorString()));
        const QJsonArray sheets = dump(path);
        QCOMPARE(sheets.size(), 6);
        QCOMPARE(sheets[2][QStringLiteral("name")].toString(), QStringLiteral("a_b_c_d_"));
    }

    void longTextIsCutAndReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        Workbook book(path);
        const int sheet = book.addSheet(QStringLiteral("S"));
        const QString exact = QStringLiteral("详").repeated(Workbook::MaxCellLength);
        QVERIFY(book.appendRow(sheet, {exact, exact + QStringLiteral("多出的字")}));
        QCOMPARE(book.truncatedCells(), 1);
        QVERIFY2(book.save(), qPrintable(book.errorString()));
        const QJsonArray rows = dump(path)[0][QStringLiteral("rows")].toArray();
        QCOMPARE(rows[0][0][1].toString(), exact);
        QCOMPARE(rows[0][1][1].toString(), exact);
    }

    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
        writeOldFile(path);
        {
            // Too many rows: the save is refused and the old file stays.
            Workbook book(path);
            const int sheet = book.addSheet(QStringLiteral("S"));
            QVERIFY(book.writeHeader(sheet, QStringList(Workbook::MaxColumns + 1, QStringLiteral("x"))) == false);
            QVERIFY(!book.isOk());
            QVERIFY(!book.save());
        }
        {
            // A workbook destroyed unsaved.
            Workbook book(path);
            book.appendRow(book.addSheet(QStringLiteral("S")), {1});
        }
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        Workbook nowhere(dir.filePath(QStringLiteral("missing/x.xlsx")));
        QVERIFY(!nowhere.isOk());
        QVERIFY(!nowhere.errorString().isEmpty());
        QVERIFY(!nowhere.save());
    }

    // The disk fills up while the workbook is written: the reason is the system's, in Chinese as the other saves
    // give it (磁盘空间不足), not the library's English; the old file stays. A real full disk: a small memory file
    // system, where this user may mount one (a size limit would cut the library's temporary files first).
    void fullDiskIsToldInChinese()
    {
        QTemporaryDir dir;
        const QString mountPoint = dir.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(mountPoint));
        if (::geteuid() != 0 ||
            ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no small file system can be mounted here");
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });
        const QString path = QDir(mountPoint).filePath(QStringLiteral("keep.xlsx"));
        writeOldFile(path);
        {
            Workbook book(path);
            const int sheet = book.addSheet(QStringLiteral("申报书"));
            QVERIFY(book.writeHeader(sheet, {QStringLiteral("项目编号"), QStringLiteral("内容")}));
            // Texts that do not compress, so that the archive outgrows the disk.
            QRandomGenerator random(7);
            for (int i = 0; i < 5000; ++i)
                QVERIFY(book.appendRow(
                    sheet, {i, QString::number(random.generate64(), 36) + QString::number(random.generate64(), 36)}));
            QVERIFY(!book.save());
            QVERIFY2(book.errorString().contains(QStringLiteral("磁盘空间不足")), qPrintable(book.errorString()));
            QVERIFY2(!book.errorString().contains(QStringLiteral("Zip")), qPrintable(book.errorString()));
        }
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xlsx"});
    }

    // The sheet's rows go to a temporary file first, whose writes the library does not check: when that file
    // cannot grow (here a size limit, as on a full temporary folder), the rows written into it are cut short while
    // the workbook made from them is small enough to be written. Such a save fails, and leaves no file.
    void cutSheetIsNotSaved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.xlsx"));
        const QString text = QStringLiteral("雷达资料同化与数值预报业务系统建设项目").repeated(4);
        const ChildResult r = runUnderSizeLimit(512 * 1024, [&](QString* error) {
            Workbook book(path);
            const int sheet = book.addSheet(QStringLiteral("申报书"));
            for (int i = 0; i < 20000; ++i)
                if (!book.appendRow(sheet, {i, text}))
                    break;
            const bool saved = book.save();
            *error = book.errorString();
            return saved;
        });
        QVERIFY(r.ran);
        QVERIFY2(!r.ok, "a workbook whose sheet was cut short was saved");
        QVERIFY2(r.error.contains(QStringLiteral("cut.xlsx")), qPrintable(r.error));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // The same rows without the limit: saved whole.
        Workbook book(path);
        const int sheet = book.addSheet(QStringLiteral("申报书"));
        for (int i = 0; i < 20000; ++i)
            QVERIFY(book.appendRow(sheet, {i, text}));
        QVERIFY2(book.save(), qPrintable(book.errorString()));
        QVERIFY(QFileInfo(path).size() < 512 * 1024);
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetWorkbook)
#include "tst_spreadsheet_workbook.moc"
