// Amounts typed in the editor and scores typed in the review window are stored as the decimals the user typed:
// the data query's equality finds the project by the amount shown, and the saved result files (read back by
// openpyxl and dbfread, the text file byte for byte) hold the typed values.
#include "../editor/EditorFixture.h"
#include "Python.h"

#include "catalogue/frmPScore.h"
#include "query/frmQueryMain.h"
#include "query/frmQuerySave.h"
#include "values/Gbk.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

using namespace editortest;

namespace {

void click(QWidget* window, const QString& name)
{
    control<QAbstractButton>(window, name)->click();
}

// The rows of a saved workbook's first sheet as openpyxl reads them; an empty array when it cannot.
QJsonArray workbookRows(const QString& path, QByteArray* err)
{
    return python::json(QStringLiteral("import sys, json, openpyxl\n"
                                       "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                       "print(json.dumps([[c.value for c in r] for r in ws.iter_rows()]))"),
                        {path}, err)
        .array();
}

// The projects that the data query lists for `field` = `value`, built and run in the query window.
QStringList queryEqual(TestProgramFolder& folder, const QString& field, const QString& value)
{
    frmQueryMain w(folder.dialogs);
    w.show();
    auto* fields = control<QComboBox>(&w, QStringLiteral("cboField"));
    fields->setCurrentIndex(fields->findText(field));
    auto* ops = control<QComboBox>(&w, QStringLiteral("cboRelation"));
    ops->setCurrentIndex(ops->findText(QStringLiteral("=")));
    line(&w, QStringLiteral("txtValue"))->setText(value);
    click(&w, QStringLiteral("cmdAdd"));
    click(&w, QStringLiteral("cmdQuery"));
    auto* list = control<QTreeWidget>(&w, QStringLiteral("lvw"));
    QStringList found;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        found.append(list->topLevelItem(i)->text(1));
    return found;
}

// Saves the last query's projects with the given fields in the given format (0 .xlsx, 1 dBASE, 2 CSV, 3 SDF).
void saveResult(TestProgramFolder& folder, const QStringList& fields, int mode, const QString& path)
{
    frmQuerySave w(folder.dialogs);
    auto* list1 = control<QListWidget>(&w, QStringLiteral("List1"));
    for (const QString& name : fields) {
        list1->setCurrentItem(list1->findItems(name, Qt::MatchExactly).value(0));
        click(&w, QStringLiteral("cmdAdd"));
    }
    control<QRadioButton>(&w, QStringLiteral("OptMode_%1").arg(mode))->click();
    line(&w, QStringLiteral("txtFilename"))->setText(path);
    click(&w, QStringLiteral("cmdOK"));
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
}

} // namespace

class TestAmountsAsTyped : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { MyGlobal::reset(); }
    void equalityFindsTheAmountTyped_data();
    void equalityFindsTheAmountTyped();
    void savedResultsHoldTheTypedValues();
    void everyFormatHoldsTheAmountsTyped_data();
    void everyFormatHoldsTheAmountsTyped();
};

void TestAmountsAsTyped::equalityFindsTheAmountTyped_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // what the editor shows, and the user queries for
    QTest::newRow("投资额1, one decimal") << 0 << "253.5"
                                          << "253.5";
    QTest::newRow("投资额2, one decimal") << 1 << "62.3"
                                          << "62.3";
    QTest::newRow("投资额3, two decimals") << 2 << "0.07"
                                           << "0.07";
    QTest::newRow("two decimals, beyond single precision") << 0 << "1234567.89"
                                                           << "1234567.89";
    QTest::newRow("a third decimal, found as shown") << 1 << "12.345"
                                                     << "12.35";
}

void TestAmountsAsTyped::equalityFindsTheAmountTyped()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestProgramFolder folder;
    insertCompleteProject();
    QStringList amounts{QString(), QString(), QString()};
    amounts[box] = typed;
    typeAmounts(folder, amounts);
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('|'))));
    const QString field = QStringLiteral("投资额%1").arg(box + 1);
    QCOMPARE(queryEqual(folder, field, shown), QStringList{ProjectNo});
    QCOMPARE(MyGlobal::QueryCondition, field + QLatin1Char('=') + shown);
}

void TestAmountsAsTyped::savedResultsHoldTheTypedValues()
{
    TestProgramFolder folder;
    insertCompleteProject();
    typeAmounts(folder, {QStringLiteral("253.5"), QStringLiteral("62.3"), QStringLiteral("0.07")});
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('|'))));
    {
        MyGlobal::CurrentItemId = ProjectNo;
        frmPScore review(folder.dialogs);
        review.show();
        line(&review, QStringLiteral("txtScore_0"))->setText(QStringLiteral("85.3"));
        click(&review, QStringLiteral("cmdSave"));
        QVERIFY(folder.dialogs.shown().isEmpty());
    }
    QCOMPARE(queryEqual(folder, QStringLiteral("投资额2"), QStringLiteral("62.3")), QStringList{ProjectNo});

    const QStringList fields{QStringLiteral("项目编号"), QStringLiteral("投资额1"), QStringLiteral("投资额2"),
                             QStringLiteral("投资额3"), QStringLiteral("主审评分1")};
    const QList<double> typed{253.5, 62.3, 0.07, 85.3};

    const QString xlsx = folder.filePath(QStringLiteral("work/结果.xlsx"));
    saveResult(folder, fields, 0, xlsx);
    QByteArray err;
    const QJsonArray sheet = workbookRows(xlsx, &err);
    QVERIFY2(sheet.size() == 2, err.constData());
    for (int i = 0; i < typed.size(); ++i)
        QCOMPARE(sheet[1][i + 1].toDouble(), typed[i]);

    const QString dbf = folder.filePath(QStringLiteral("work/结果.dbf"));
    saveResult(folder, fields, 1, dbf);
    const QJsonArray records = python::json(QStringLiteral("import sys, json\nfrom dbfread import DBF\n"
                                                           "print(json.dumps([list(r.values()) for r in "
                                                           "DBF(sys.argv[1], encoding='gbk')]))"),
                                            {dbf}, &err)
                                   .array();
    QVERIFY2(records.size() == 1, err.constData());
    for (int i = 0; i < typed.size(); ++i)
        QCOMPARE(records[0][i + 1].toDouble(), typed[i]);

    const QString csv = folder.filePath(QStringLiteral("work/结果.txt"));
    saveResult(folder, fields, 2, csv);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(values::fromGbk(file.readAll()), ProjectNo + QStringLiteral(", 253.50 , 62.30 , .07 , 85.3 \r\n"));
}

void TestAmountsAsTyped::everyFormatHoldsTheAmountsTyped_data()
{
    QTest::addColumn<QStringList>("typed"); // the three amount boxes
    QTest::addColumn<QString>("numbers");   // the amounts of a text line, after the project's number
    QTest::newRow("beyond single precision")
        << QStringList{"1234567.89", "99999999.99", "62.3"} << " 1234567.89 , 99999999.99 , 62.30 ";
    QTest::newRow("small, and a seventh digit")
        << QStringList{"0.05", "123456.78", "1234630.24"} << " .05 , 123456.78 , 1234630.24 ";
}

// Amounts typed in the editor leave in every format of the saved query result as the stored decimal: the
// workbook's and the dBASE table's numbers (read by openpyxl and dbfread) equal to what was typed, the text
// lines with the two decimals the editor shows.
void TestAmountsAsTyped::everyFormatHoldsTheAmountsTyped()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, numbers);
    TestProgramFolder folder;
    insertCompleteProject();
    typeAmounts(folder, typed);
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('|'))));
    QCOMPARE(queryEqual(folder, QStringLiteral("投资额1"), typed.at(0)), QStringList{ProjectNo});
    const QStringList fields{QStringLiteral("项目编号"), QStringLiteral("投资额1"), QStringLiteral("投资额2"),
                             QStringLiteral("投资额3")};
    QList<double> values;
    for (const QString& t : typed)
        values.append(t.toDouble());

    QByteArray err;
    const QString xlsx = folder.filePath(QStringLiteral("work/结果.xlsx"));
    saveResult(folder, fields, 0, xlsx);
    const QJsonArray sheet = workbookRows(xlsx, &err);
    QVERIFY2(sheet.size() == 2, err.constData());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(sheet[1][i + 1].toDouble(), values[i]);

    // The dBASE fields are declared with the amounts' two decimals and wide enough for them.
    const QString dbf = folder.filePath(QStringLiteral("work/结果.dbf"));
    saveResult(folder, fields, 1, dbf);
    const QJsonObject table =
        python::json(QStringLiteral("import sys, json\nfrom dbfread import DBF\n"
                                    "t = DBF(sys.argv[1], encoding='gbk')\n"
                                    "print(json.dumps({'fields': [[f.type, f.length, f.decimal_count] for f in "
                                    "t.fields], 'records': [list(r.values()) for r in t]}))"),
                     {dbf}, &err)
            .object();
    const QJsonArray records = table.value(QStringLiteral("records")).toArray();
    QVERIFY2(records.size() == 1, err.constData());
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(records[0][i + 1].toDouble(), values[i]);
        const QJsonArray declared = table.value(QStringLiteral("fields"))[i + 1].toArray();
        QCOMPARE(declared[0].toString(), QStringLiteral("N"));
        QCOMPARE(declared[2].toInt(), 2);
    }

    for (const int mode : {2, 3}) {
        const QString path = folder.filePath(QStringLiteral("work/结果%1.txt").arg(mode));
        saveResult(folder, fields, mode, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString number = mode == 3 ? QLatin1Char('"') + ProjectNo + QLatin1Char('"') : ProjectNo;
        QCOMPARE(values::fromGbk(file.readAll()), number + QLatin1Char(',') + numbers + QStringLiteral("\r\n"));
    }
}

QTEST_MAIN(TestAmountsAsTyped)
#include "tst_amounts_as_typed.moc"
