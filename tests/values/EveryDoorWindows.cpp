#include "EveryDoorWindows.h"

#include "EditorFixture.h"
#include "ExchangeTestKit.h"
#include "LegacyTestKit.h"
#include "ListClicks.h"
#include "OutsideReader.h"
#include "TestProgramFolder.h"
#include "catalogue/QueryConditionCompiler.h"
#include "catalogue/frmPScore.h"
#include "core/MyGlobal.h"
#include "core/ProjectNumberRule.h"
#include "db/Database.h"
#include "exchange/frmImport.h"
#include "values/AmountText.h"
#include "values/Blanks.h"
#include "values/Gbk.h"
#include "values/NumberText.h"
#include "values/SingleText.h"

#include <QInputMethodEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace doors {

namespace {

using exchangekit::handMadeFile;

const QString Refused = QStringLiteral("-");

// A field of a project's 申报书 row as another program reads it: its type and value ("real:62.3",
// "integer:2", "text:abc"), "null" for Null, "" for no such row.
QString storedAs(const QString& field, const QString& projectNo)
{
    return outside::value(MyGlobal::DatabasePath,
                          QStringLiteral("SELECT coalesce(typeof(%1) || ':' || %1, 'null') FROM \"申报书\" "
                                         "WHERE \"项目编号\" = '%2'")
                              .arg(db::quoteName(field), projectNo))
        .toString();
}

// A text as an SQL literal of a script.
QString sqlText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

void loadExchangeFile(frmImport& w, TestProgramFolder& folder, const QString& file)
{
    folder.dialogs.answerFile(file);
    w.cmdBrowse->click();
    w.cmdLoad->click();
}

// What the file holds for a row's text: the text, or after "=" a literal of the file's SQL (a number).
QString fileValue(const QString& text)
{
    return text.startsWith(QLatin1Char('=')) ? text.mid(1) : sqlText(text);
}

// Imports every project of the file through the window and returns the closing box's text, the window and its
// connection gone. The new project's failure, when `refused`, is named before the question whether to write over
// 2023002: yes.
QString importEveryProject(TestProgramFolder& target, const QString& file, bool refused)
{
    frmImport w(target.dialogs);
    loadExchangeFile(w, target, file);
    w.cmdSelAll->click();
    if (refused)
        target.dialogs.answer(Dialogs::Button::Ok);
    target.dialogs.answer(Dialogs::Button::Yes);
    w.cmdImport->click();
    return target.dialogs.last().message.text;
}

// Imports through the window a file of three projects whose fields have no type, so that it holds texts as texts:
// 2023001 is new (copied with its group) and 2023002 is written over the one stored (中文名称 "旧名" and `stored`),
// both with `text` in each of `fields`; 2023003 holds `third`, the fields' values as the file's SQL writes them.
// Returns the closing box's text, the window and its connection gone.
QString importThreeProjects(TestProgramFolder& target, const QStringList& fields, QVariantMap stored,
                            const QString& third, const QString& text, bool refused)
{
    QTemporaryDir dir;
    stored.insert(QStringLiteral("中文名称"), QStringLiteral("旧名"));
    insertProject(QStringLiteral("2023002"), stored);
    QStringList columns, values;
    for (const QString& field : fields) {
        columns << QLatin1Char('"') + field + QLatin1Char('"');
        values << fileValue(text);
    }
    const QString file = handMadeFile(
        dir.path(), QStringLiteral("CREATE TABLE \"申报书\" (\"项目编号\", \"中文名称\", %1);"
                                   "INSERT INTO \"申报书\" VALUES ('2023001', '新项目', %2);"
                                   "INSERT INTO \"申报书\" VALUES ('2023002', '新名', %2);"
                                   "INSERT INTO \"申报书\" VALUES ('2023003', '第三', %3);")
                        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), third));
    return importEveryProject(target, file, refused);
}

// The closing box of a file whose two projects with the value were refused.
void verifyBothRefused(const QString& closing)
{
    QVERIFY2(closing.contains(QStringLiteral("以下项目没有导入，数据库中的数据保持原样：'2023001'、'2023002'")),
             qPrintable(closing));
}

// A double click as the user makes it: the first click selects the row, the second opens the number edit.
void doubleClickRow(QAbstractItemView* list, int row)
{
    const QPoint at = listRowRect(list, row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Of the texts below, those that the one amount rule reads (thousands separators): an amount of 1234.
bool isGroupedAmount(const QString& text)
{
    return text == QStringLiteral("１，２３４") || text == QStringLiteral("1,234");
}

// The texts that hold no number by the one rule, with the names of their rows.
const QList<std::pair<const char*, QString>> NoNumbers = {
    {"full-width thousands", QStringLiteral("１，２３４")},
    {"minus sign", QStringLiteral("\u221212")},
    {"a word", QStringLiteral("abc")},
    {"inf", QStringLiteral("inf")},
    {"nan", QStringLiteral("nan")},
    {"hexadecimal", QStringLiteral("0x10")},
    {"thousands in a free box", QStringLiteral("1,234")},
    {"letters after", QStringLiteral("12abc")},
    {"two points", QStringLiteral("1.2.3")},
    {"sign after", QStringLiteral("5-")},
    {"d for an exponent", QStringLiteral("1d3")},
    {"blank inside", QStringLiteral("12 34")},
    {"too large", QStringLiteral("1e400")},
};

} // namespace

// --- The editor's amounts ---------------------------------------------------------------------------------------

void editorAmountsData()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // 投资额2 after the save, as another program reads it; "-": refused
    QTest::newRow("full-width digits") << QStringLiteral("１２３") << QStringLiteral("real:123.0");
    QTest::newRow("full-width point") << QStringLiteral("６２．３") << QStringLiteral("real:62.3");
    QTest::newRow("blanks around") << QStringLiteral(" 12\u3000") << QStringLiteral("real:12.0");
    QTest::newRow("exponent") << QStringLiteral("1e3") << QStringLiteral("real:1000.0");
    QTest::newRow("third decimal") << QStringLiteral("12.345") << QStringLiteral("real:12.35");
    QTest::newRow("empty") << QString() << QStringLiteral("real:0.0");
    // The amount rule, as the Word import reads the field: the unit words and thousands separators.
    QTest::newRow("万元 written") << QStringLiteral("12.5万元") << QStringLiteral("real:12.5");
    QTest::newRow("万 written") << QStringLiteral("12.5 万") << QStringLiteral("real:12.5");
    QTest::newRow("元 written") << QStringLiteral("5000元") << QStringLiteral("real:0.5");
    QTest::newRow("grouped with decimals") << QStringLiteral("1,234.5") << QStringLiteral("real:1234.5");
    QTest::newRow("a word before") << QStringLiteral("约5000元") << Refused;
    QTest::newRow("a word after") << QStringLiteral("5000元整") << Refused;
    // More decimals than the field's two of 万元: the box shows the rounded amount before the save stores it.
    QTest::newRow("123元") << QStringLiteral("123元") << QStringLiteral("real:0.01");
    QTest::newRow("full-width 元 with separator") << QStringLiteral("１２，３４５元") << QStringLiteral("real:1.23");
    QTest::newRow("many 元") << QStringLiteral("123456789元") << QStringLiteral("real:12345.68");
    QTest::newRow("rounds to nothing") << QStringLiteral("0.004万元") << QStringLiteral("real:0.0");
    // Beyond the largest amount of every door.
    QTest::newRow("1e20") << QStringLiteral("1e20") << Refused;
    QTest::newRow("1e300") << QStringLiteral("1e300") << Refused;
    QTest::newRow("sixteen nines of 元") << QStringLiteral("9999999999999999元") << Refused;
    QTest::newRow("forty digits") << QStringLiteral("1234567890").repeated(4) << Refused;
    for (const auto& [name, text] : NoNumbers)
        QTest::newRow(name) << text << (isGroupedAmount(text) ? QStringLiteral("real:1234.0") : Refused);
}

void editorAmounts()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    using namespace editortest;
    const bool refused = stored == Refused;
    // The one amount rule, the Word import's for the same field.
    QCOMPARE(!values::trimBlanks(text).isEmpty() && !values::readAmount(text).value, refused);

    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("投资额2"), 7.0}});
    auto w = openEditor(folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    combo(w.get(), QStringLiteral("cboInvestUnit_1"))->setCurrentIndex(1);
    QLineEdit* box = line(w.get(), QStringLiteral("txtInvestFee_1"));
    enter(box);
    box->setText(text);
    leave(box);
    if (refused) {
        // Never shown as 0.00, nor counted in the total.
        QCOMPARE(box->text(), text);
        QCOMPARE(line(w.get(), QStringLiteral("txtInvestFee_3"))->text(), QString());
    } else if (!values::trimBlanks(text).isEmpty()) {
        // The amount the save stores, shown before it saves.
        QCOMPARE(box->text(), values::storedAmountText(*values::readAmount(text).value));
    }
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    if (!refused) {
        QVERIFY2(folder.dialogs.messages().isEmpty(), qPrintable(folder.dialogs.texts().join(' ')));
        QCOMPARE(storedAs(QStringLiteral("投资额2"), ProjectNo), stored);
        if (values::trimBlanks(text).isEmpty())
            return;
        // Typed again and saved before the box is left: the box shows what the save stored.
        enter(box);
        box->setText(text);
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(box->text(), values::storedAmountText(*values::readAmount(text).value));
        QCOMPARE(storedAs(QStringLiteral("投资额2"), ProjectNo), stored);
        return;
    }
    const QString refusal = values::amountRefusal(QStringLiteral("投资额2"), text, values::readAmount(text).fault);
    QCOMPARE(folder.dialogs.texts(), QStringList{refusal});
    QCOMPARE(storedAs(QStringLiteral("投资额2"), ProjectNo), QStringLiteral("real:7.0"));
    QVERIFY(w->dataChanged());

    // Closing with 是 saves the same way: refused, and the window stays open with the text.
    folder.dialogs.clear();
    folder.dialogs.answer(Dialogs::Button::Yes);
    w->reject();
    QCOMPARE(folder.dialogs.texts(), (QStringList{QStringLiteral("记录已经被改变，是否保存？"), refusal}));
    QVERIFY(w->isVisible());
    QCOMPARE(box->text(), text);
    QCOMPARE(storedAs(QStringLiteral("投资额2"), ProjectNo), QStringLiteral("real:7.0"));
    folder.dialogs.answer(Dialogs::Button::No);
    w->reject();
}

// --- The legacy import's numbers --------------------------------------------------------------------------------

void legacyNumbersData()
{
    QTest::addColumn<QString>("text");   // in sb.dbf's JCSBDJ and sbtdw.dbf's TZE
    QTest::addColumn<QString>("level");  // 基层申报等级 as stored; "-": left empty and named
    QTest::addColumn<QString>("amount"); // 投资额1 as stored; "-": left empty and named
    QTest::newRow("exponent") << QStringLiteral("1e3") << QStringLiteral("real:1000.0")
                              << QStringLiteral("real:1000.0");
    QTest::newRow("exponent and point") << QStringLiteral("1.5E2") << QStringLiteral("real:150.0")
                                        << QStringLiteral("real:150.0");
    QTest::newRow("full-width digits") << QStringLiteral("１２３") << QStringLiteral("real:123.0")
                                       << QStringLiteral("real:123.0");
    QTest::newRow("full-width point") << QStringLiteral("６２．３") << QStringLiteral("real:62.3")
                                      << QStringLiteral("real:62.3");
    QTest::newRow("ideographic space alone")
        << QStringLiteral("\u3000") << QStringLiteral("null") << QStringLiteral("real:0.0");
    for (const auto& [name, text] : NoNumbers) {
        // What a character field of eight bytes in the old files' code page holds (it has no minus sign U+2212).
        if (values::gbkSize(text) <= 8 && !text.contains(QChar(0x2212)))
            QTest::newRow(name) << text << Refused << (isGroupedAmount(text) ? QStringLiteral("real:1234.0") : Refused);
    }
}

void legacyNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, level);
    QFETCH(QString, amount);
    using namespace legacy;
    TestProgramFolder folder;
    setLookups();
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(),
                     {{"sb", "sb.dbf", {project(QStringLiteral("981234"), {{"JCSBDJ", text}})}},
                      {"sbtdw", "sbtdw.dbf", {inOrder({QStringLiteral("981234"), QStringLiteral("01甲"), text})}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read once the window and its connection are gone
    const QString closing = closingText(folder.dialogs.last());
    // The project is stored; what holds no number is left empty and named, as a date that is none is.
    QVERIFY2(closing.startsWith(QStringLiteral("OK，数据记录转换顺利完成 ！")), qPrintable(closing));
    QCOMPARE(storedAs(QStringLiteral("基层申报等级"), QStringLiteral("981234")),
             level == Refused ? QStringLiteral("null") : level);
    QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("981234")),
             amount == Refused ? QStringLiteral("null") : amount);
    const QString trimmed = values::trimBlanks(text);
    for (const auto& [field, expected] :
         {std::pair{QStringLiteral("基层申报等级"), level}, std::pair{QStringLiteral("投资额1"), amount}}) {
        const QString named = QStringLiteral("编号 981234：项目的“%1”“%2”不是数值，未存入").arg(field, trimmed);
        QCOMPARE(closing.contains(named), expected == Refused);
    }
    for (const QString& value : {level, amount})
        QVERIFY(!value.contains(QStringLiteral("inf"), Qt::CaseInsensitive) &&
                !value.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
}

// --- The exchange import's number fields ------------------------------------------------------------------------

void exchangeNumbersData()
{
    QTest::addColumn<QString>("text");   // in the file's 投资额1 (FLOAT) and 基层奖励等级 (SMALLINT)
    QTest::addColumn<QString>("amount"); // 投资额1 of a new project as stored; "-": the projects are refused
    QTest::addColumn<QString>("level");  // 基层奖励等级
    QTest::newRow("plain") << QStringLiteral("12") << QStringLiteral("real:12.0") << QStringLiteral("integer:12");
    QTest::newRow("full-width digits") << QStringLiteral("１２３") << QStringLiteral("real:123.0")
                                       << QStringLiteral("integer:123");
    QTest::newRow("blanks around") << QStringLiteral("\u3000 62.3 ") << QStringLiteral("real:62.3")
                                   << QStringLiteral("real:62.3");
    QTest::newRow("exponent") << QStringLiteral("1e3") << QStringLiteral("real:1000.0")
                              << QStringLiteral("integer:1000");
    QTest::newRow("blanks alone: no value") << QStringLiteral("  ") << QStringLiteral("null") << QStringLiteral("null");
    QTest::newRow("not a number") << QStringLiteral("not a number") << Refused << Refused;
    // A real the file holds that is no finite number ("=" leads a literal of the file's SQL, not a text).
    QTest::newRow("infinite real") << QStringLiteral("=9e999") << Refused << Refused;
    for (const auto& [name, text] : NoNumbers)
        QTest::newRow(name) << text << Refused << Refused;
}

void exchangeNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, amount);
    QFETCH(QString, level);
    const bool refused = amount == Refused;
    TestProgramFolder target;
    // 2023003 holds numbers.
    const QString closing = importThreeProjects(target, {QStringLiteral("投资额1"), QStringLiteral("基层奖励等级")},
                                                {{QStringLiteral("投资额1"), 5.0}, {QStringLiteral("基层奖励等级"), 2}},
                                                QStringLiteral("1.5, 3"), text, refused);
    QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023003")), QStringLiteral("real:1.5"));
    if (!refused) {
        QVERIFY2(!closing.contains(QStringLiteral("失败")), qPrintable(closing));
        QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023001")), amount);
        QCOMPARE(storedAs(QStringLiteral("基层奖励等级"), QStringLiteral("2023001")), level);
        // Written over: a value is stored; no value keeps the one stored.
        QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023002")),
                 amount == QStringLiteral("null") ? QStringLiteral("real:5.0") : amount);
        QCOMPARE(storedAs(QStringLiteral("基层奖励等级"), QStringLiteral("2023002")),
                 level == QStringLiteral("null") ? QStringLiteral("integer:2") : level);
        QCOMPARE(storedAs(QStringLiteral("中文名称"), QStringLiteral("2023002")), QStringLiteral("text:新名"));
        return;
    }
    // Refused for its project, named with its field and text as it failed and in the closing box; the project
    // written over stays as it was, and no text is stored in the number field.
    // (The first number field of the row that holds the text is named: 基层奖励等级 comes before 投资额1.)
    const QString named = text.startsWith(QLatin1Char('='))
                              ? QStringLiteral("“基层奖励等级”的值不是有限的数值")
                              : QStringLiteral("“基层奖励等级”的值“%1”不是数值").arg(text);
    QVERIFY2(target.dialogs.texts().filter(named).size() >= 1, qPrintable(target.dialogs.texts().join('\n')));
    verifyBothRefused(closing);
    QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023001")), QString());
    QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023002")), QStringLiteral("real:5.0"));
    QCOMPARE(storedAs(QStringLiteral("基层奖励等级"), QStringLiteral("2023002")), QStringLiteral("integer:2"));
    QCOMPARE(storedAs(QStringLiteral("中文名称"), QStringLiteral("2023002")), QStringLiteral("text:旧名"));
    QCOMPARE(outside::value(MyGlobal::DatabasePath,
                            QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE typeof(\"投资额1\") = 'text' "
                                           "OR typeof(\"基层奖励等级\") = 'text'"))
                 .toInt(),
             0);
}

// --- The exchange import's date fields --------------------------------------------------------------------------

void exchangeDatesData()
{
    QTest::addColumn<QString>("text");   // in the file's 起始时间 (DATETIME in the system)
    QTest::addColumn<QString>("stored"); // 起始时间 of a new project as stored; "-": the projects are refused
    const QString day = QStringLiteral("text:2001-05-03");
    QTest::newRow("stored form") << QStringLiteral("2001-05-03") << day;
    QTest::newRow("in words") << QStringLiteral("2001年5月3日") << day;
    QTest::newRow("slashes") << QStringLiteral("2001/5/3") << day;
    QTest::newRow("full-width") << QStringLiteral("２００１－０５－０３") << day;
    QTest::newRow("blanks around") << QStringLiteral("\u3000 2001.5.3 ") << day;
    // The field holds moments: a time of day is kept, to the fraction of a second.
    QTest::newRow("time of day") << QStringLiteral("2001-05-03 10:30:15") << QStringLiteral("text:2001-05-03 10:30:15");
    QTest::newRow("hours and minutes") << QStringLiteral("2001-05-03 10:30")
                                       << QStringLiteral("text:2001-05-03 10:30:00");
    QTest::newRow("one-digit parts") << QStringLiteral("2001/5/3 9:5:7") << QStringLiteral("text:2001-05-03 09:05:07");
    QTest::newRow("a T and a fraction of a second")
        << QStringLiteral("2031-05-03T10:30:00.250") << QStringLiteral("text:2031-05-03 10:30:00.250");
    QTest::newRow("midnight written out") << QStringLiteral("2001-05-03 00:00:00") << day;
    QTest::newRow("eight digits as a number") << QStringLiteral("=20010503") << day;
    QTest::newRow("blanks alone: no value") << QStringLiteral("  ") << QStringLiteral("null");
    QTest::newRow("a word") << QStringLiteral("not a date") << Refused;
    QTest::newRow("no such day") << QStringLiteral("2001/2/30") << Refused;
    QTest::newRow("impossible time") << QStringLiteral("2001-05-03 24:00") << Refused;
    QTest::newRow("a year alone") << QStringLiteral("2001") << Refused;
    QTest::newRow("a month alone") << QStringLiteral("2001年5月") << Refused;
    QTest::newRow("a real number") << QStringLiteral("=36892.5") << Refused;
}

void exchangeDates()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const bool refused = stored == Refused;
    TestProgramFolder target;
    // As for the number fields; 2023003 holds a date.
    const QString closing = importThreeProjects(target, {QStringLiteral("起始时间")},
                                                {{QStringLiteral("起始时间"), QStringLiteral("2020-01-01")}},
                                                QStringLiteral("'2022-01-01'"), text, refused);
    QCOMPARE(storedAs(QStringLiteral("起始时间"), QStringLiteral("2023003")), QStringLiteral("text:2022-01-01"));
    if (!refused) {
        QVERIFY2(!closing.contains(QStringLiteral("失败")), qPrintable(closing));
        QCOMPARE(storedAs(QStringLiteral("起始时间"), QStringLiteral("2023001")), stored);
        QCOMPARE(storedAs(QStringLiteral("起始时间"), QStringLiteral("2023002")),
                 stored == QStringLiteral("null") ? QStringLiteral("text:2020-01-01") : stored);
        QCOMPARE(storedAs(QStringLiteral("中文名称"), QStringLiteral("2023002")), QStringLiteral("text:新名"));
        return;
    }
    // Refused for its project, named with its field and value as it failed and in the closing box; the project
    // written over stays as it was, and nothing but a stored date is in the date field.
    const QString named = text.startsWith(QLatin1Char('='))
                              ? QStringLiteral("“起始时间”的值“%1”不是日期").arg(text.mid(1))
                              : QStringLiteral("“起始时间”的值“%1”不是日期").arg(text);
    QVERIFY2(target.dialogs.texts().filter(named).size() >= 1, qPrintable(target.dialogs.texts().join('\n')));
    verifyBothRefused(closing);
    QCOMPARE(storedAs(QStringLiteral("起始时间"), QStringLiteral("2023001")), QString());
    QCOMPARE(storedAs(QStringLiteral("起始时间"), QStringLiteral("2023002")), QStringLiteral("text:2020-01-01"));
    QCOMPARE(storedAs(QStringLiteral("中文名称"), QStringLiteral("2023002")), QStringLiteral("text:旧名"));
    QCOMPARE(outside::value(MyGlobal::DatabasePath,
                            QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"起始时间\" IS NOT NULL AND "
                                           "(typeof(\"起始时间\") <> 'text' OR \"起始时间\" NOT GLOB "
                                           "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]')"))
                 .toInt(),
             0);
}

// --- The exchange import's number prompt ------------------------------------------------------------------------

void projectNumbersData()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown"); // the refused answer as the prompt quotes it
    const auto row = [](const char* name, const QString& answer, bool taken, const QString& shown = QString()) {
        QTest::newRow(name) << answer << taken << (shown.isEmpty() ? answer : shown);
    };
    row("nine digits", QStringLiteral("202399001"), true);
    row("four Chinese characters and a digit: nine bytes", QStringLiteral("四个汉字1"), true);
    row("nine Chinese characters: eighteen bytes", QStringLiteral("》（、气象同意推荐"), false);
    row("five Chinese characters", QStringLiteral("五个汉字甲"), false);
    row("ten digits", QStringLiteral("2023990011"), false);
    row("path separator", QStringLiteral("20/23"), false);
    row("half a character", QString(QChar(0xD800)) + QStringLiteral("1"), false, QStringLiteral("<U+D800>1"));
    row("blank at the end", QStringLiteral("2023 "), false);
    // Characters GBK does not store, visible or not, alike: each would be stored as "?". One that shows nothing is
    // quoted by its code, so that the box does not read as the number without it.
    row("emoji", QStringLiteral("2023\U0001F600"), false);
    row("zero-width space inside", QStringLiteral("2023\u200B1"), false, QStringLiteral("2023<U+200B>1"));
    row("byte order mark inside", QStringLiteral("20\uFEFF231"), false, QStringLiteral("20<U+FEFF>231"));
    row("eight digits and a Chinese character: ten bytes", QStringLiteral("12345678甲"), false);
}

void exchangeProjectNumbersData()
{
    projectNumbersData();
}

void exchangeProjectNumbers()
{
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    // The rule of every way of making a project, the catalogue's size and the Word import prompt's characters.
    QCOMPARE(ProjectNumberRule::refused(answer, 9).isEmpty(), taken);

    QTemporaryDir dir;
    TestProgramFolder target;
    const QString file = handMadeFile(dir.path(), QStringLiteral("CREATE TABLE \"申报书\" (\"项目编号\" TEXT, "
                                                                 "\"中文名称\" TEXT);"
                                                                 "INSERT INTO \"申报书\" VALUES ('2023001', '项目');"));
    frmImport w(target.dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    loadExchangeFile(w, target, file);
    setListCurrentRow(w.lvw, 0);
    target.dialogs.clear();
    target.dialogs.answerInput(answer);
    doubleClickRow(w.lvw, 0);
    QCOMPARE(listText(w.lvw, 0, 0), taken ? answer : QStringLiteral("2023001"));
    if (taken) {
        QCOMPARE(target.dialogs.shown().size(), 1); // the prompt alone
        w.cmdSelAll->click();
        w.cmdImport->click();
        QCOMPARE(outside::value(
                     MyGlobal::DatabasePath,
                     QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = %1").arg(sqlText(answer)))
                     .toInt(),
                 1);
        return;
    }
    QCOMPARE(target.dialogs.last().message.title, QStringLiteral("修改编号"));
    QVERIFY2(target.dialogs.last().message.text.contains(ProjectNumberRule::refused(answer, 9)),
             qPrintable(target.dialogs.last().message.text));
    // The one quote form of both prompts, every character seen.
    QVERIFY2(target.dialogs.last().message.text.contains(QStringLiteral("编号“%1”不能使用").arg(shown)),
             qPrintable(target.dialogs.last().message.text));
}

// --- The legacy import's number prompt --------------------------------------------------------------------------

void legacyProjectNumbersData()
{
    projectNumbersData();
}

void legacyProjectNumbers()
{
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    using namespace legacy;
    TestProgramFolder folder;
    setLookups();
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project(QStringLiteral("981234"))}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        QTreeView* projects = list(w, 0);
        projects->setCurrentIndex(projects->model()->index(0, 0));
        folder.dialogs.clear();
        folder.dialogs.answerInput(answer);
        w.mnuModifyID->trigger();
        QCOMPARE(rowsOf(projects)->text(0, 1), taken ? answer : QStringLiteral("981234"));
        if (!taken) {
            QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("修改记录编号"));
            QVERIFY2(folder.dialogs.last().message.text.contains(ProjectNumberRule::refused(answer, 9)),
                     qPrintable(folder.dialogs.last().message.text));
            QVERIFY2(folder.dialogs.last().message.text.contains(QStringLiteral("编号“%1”不能使用").arg(shown)),
                     qPrintable(folder.dialogs.last().message.text));
            return;
        }
        QCOMPARE(folder.dialogs.shown().size(), 1); // the prompt alone
        tick(w);
        import(w, folder.dialogs);
    } // read once the window and its connection are gone
    QCOMPARE(storedAs(QStringLiteral("项目编号"), answer), QStringLiteral("text:") + answer);
}

// A number in the file itself, which the file's wider field lets hold more GBK bytes than 项目编号 does: the run
// refuses it before anything is stored, as the prompt would.
void legacyProjectNumbersInTheFileData()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("taken");
    QTest::newRow("six Chinese characters, 12 bytes") << QStringLiteral("甲乙丙丁戊己") << false;
    QTest::newRow("five Chinese characters, 10 bytes") << QStringLiteral("甲乙丙丁戊") << false;
    QTest::newRow("four Chinese characters and a digit, 9 bytes") << QStringLiteral("甲乙丙丁1") << true;
    QTest::newRow("nine digits") << QStringLiteral("981234567") << true;
}

void legacyProjectNumbersInTheFile()
{
    QFETCH(QString, number);
    QFETCH(bool, taken);
    using namespace legacy;
    TestProgramFolder folder;
    setLookups();
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project(number)}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        folder.dialogs.clear();
        import(w, folder.dialogs);
        if (!taken) {
            QVERIFY(!folder.dialogs.shown().isEmpty());
            const QString text = folder.dialogs.shown().first().message.text;
            QVERIFY2(text.contains(QStringLiteral("不能使用")) && text.contains(ProjectNumberRule::refusal(number, 9)),
                     qPrintable(text));
        }
    } // read once the window and its connection are gone
    QCOMPARE(outside::value(MyGlobal::DatabasePath, QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(),
             taken ? 1 : 0);
}

// --- The legacy import's amounts -------------------------------------------------------------------------------

void legacyAmountsData()
{
    QTest::addColumn<QString>("text");   // in sbtdw.dbf's TZE
    QTest::addColumn<bool>("yuan");      // the answer to the question whether to turn 元 into 万元
    QTest::addColumn<QString>("amount"); // 投资额1 as stored
    QTest::addColumn<QString>("named");  // what the closing message says of it after the field ("" for nothing)
    const QString range = values::amountRangeClause(values::AmountUnit::Yuan) + QStringLiteral("，未存入");
    const QString rangeInTenThousands = values::amountRangeClause() + QStringLiteral("，未存入");
    QTest::newRow("是: 万元 as written") << QStringLiteral("12.5万元") << true << QStringLiteral("real:12.5")
                                         << QString();
    QTest::newRow("是: 123元") << QStringLiteral("123元") << true << QStringLiteral("real:0.01")
                               << QStringLiteral("“123元”存为0.01万元");
    QTest::newRow("是: full-width 元 with separator")
        << QStringLiteral("１２，３４５元") << true << QStringLiteral("real:1.23")
        << QStringLiteral("“１２，３４５元”存为1.23万元");
    QTest::newRow("是: many 元") << QStringLiteral("123456789元") << true << QStringLiteral("real:12345.68")
                                 << QStringLiteral("“123456789元”存为12345.68万元");
    QTest::newRow("是: rounds to nothing") << QStringLiteral("0.004万元") << true << QStringLiteral("real:0.0")
                                           << QStringLiteral("“0.004万元”存为0.00万元");
    QTest::newRow("是: a bare 25 is 25 元")
        << QStringLiteral("25") << true << QStringLiteral("real:0.0") << QStringLiteral("“25”存为0.00万元");
    QTest::newRow("否: a bare 25 stays") << QStringLiteral("25") << false << QStringLiteral("real:25.0") << QString();
    QTest::newRow("否: 1e20") << QStringLiteral("1e20") << false << QStringLiteral("null")
                              << QStringLiteral("“1e20”") + range;
    QTest::newRow("否: 1e300") << QStringLiteral("1e300") << false << QStringLiteral("null")
                               << QStringLiteral("“1e300”") + range;
    QTest::newRow("否: sixteen nines of 元") << QStringLiteral("9999999999999999元") << false << QStringLiteral("null")
                                             << QStringLiteral("“9999999999999999元”") + range;
    QTest::newRow("是: sixteen nines of 元") << QStringLiteral("9999999999999999元") << true << QStringLiteral("null")
                                             << QStringLiteral("“9999999999999999元”") + rangeInTenThousands;
    const QString forty = QStringLiteral("1234567890").repeated(4);
    QTest::newRow("否: forty digits") << forty << false << QStringLiteral("null")
                                      << QStringLiteral("“%1”").arg(forty) + range;
}

void legacyAmounts()
{
    QFETCH(QString, text);
    QFETCH(bool, yuan);
    QFETCH(QString, amount);
    QFETCH(QString, named);
    using namespace legacy;
    TestProgramFolder folder;
    setLookups();
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project(QStringLiteral("981234"))}},
                                  {"sbtdw",
                                   "sbtdw.dbf",
                                   {inOrder({QStringLiteral("981234"), QStringLiteral("01甲"), text})},
                                   {{"TZE", "C(60)"}}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs, yuan);
    } // read once the window and its connection are gone
    const QString closing = closingText(folder.dialogs.last());
    QVERIFY2(closing.startsWith(QStringLiteral("OK，数据记录转换顺利完成 ！")), qPrintable(closing));
    QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("981234")), amount);
    if (named.isEmpty())
        QVERIFY2(!closing.contains(QStringLiteral("投资额1")), qPrintable(closing));
    else
        QVERIFY2(closing.contains(QStringLiteral("编号 981234：项目的“投资额1”") + named), qPrintable(closing));
}

// --- The exchange import's amounts ------------------------------------------------------------------------------

void exchangeAmountsData()
{
    QTest::addColumn<QString>("text");   // in the file's 投资额1 ("=" leads a literal of the file's SQL)
    QTest::addColumn<QString>("amount"); // 投资额1 of the new project as stored; "-": the projects are refused
    QTest::newRow("万元 written") << QStringLiteral("12.5万元") << QStringLiteral("real:12.5");
    QTest::newRow("元 written") << QStringLiteral("5000元") << QStringLiteral("real:0.5");
    QTest::newRow("the largest as a real")
        << QStringLiteral("=99999999999.99") << QStringLiteral("real:99999999999.99");
    QTest::newRow("1e20 as text") << QStringLiteral("1e20") << Refused;
    QTest::newRow("1e20 as a real") << QStringLiteral("=1e20") << Refused;
    QTest::newRow("1e300 as a real") << QStringLiteral("=1e300") << Refused;
    QTest::newRow("an integer beyond") << QStringLiteral("=1000000000000000000") << Refused;
    QTest::newRow("sixteen nines of 元") << QStringLiteral("9999999999999999元") << Refused;
}

void exchangeAmounts()
{
    QFETCH(QString, text);
    QFETCH(QString, amount);
    const bool refused = amount == Refused;
    TestProgramFolder target;
    // As for the number fields; 2023003 holds an amount.
    const QString closing = importThreeProjects(target, {QStringLiteral("投资额1")}, {{QStringLiteral("投资额1"), 5.0}},
                                                QStringLiteral("1.5"), text, refused);
    QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023003")), QStringLiteral("real:1.5"));
    if (!refused) {
        QVERIFY2(!closing.contains(QStringLiteral("失败")), qPrintable(closing));
        QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023001")), amount);
        QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023002")), amount);
        return;
    }
    // Refused for its project, named with its field as it failed; the project written over stays as it was.
    QVERIFY2(target.dialogs.texts()
                     .filter(QStringLiteral("“投资额1”的值"))
                     .filter(QStringLiteral("超出了金额的范围"))
                     .size() >= 1,
             qPrintable(target.dialogs.texts().join('\n')));
    verifyBothRefused(closing);
    QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023001")), QString());
    QCOMPARE(storedAs(QStringLiteral("投资额1"), QStringLiteral("2023002")), QStringLiteral("real:5.0"));
}

// --- Numbers typed through an input method ----------------------------------------------------------------------

void inputMethodNumbersData()
{
    QTest::addColumn<QString>("box"); // "year": 曾获奖励情况's 获奖时间; "score": the first review score
    QTest::addColumn<QString>("committed"); // what the input method commits (the box's key filter never sees it)
    QTest::addColumn<QString>("stored");    // as another program reads it
    QTest::newRow("year in full-width digits") << "year" << QStringLiteral("２００６") << QStringLiteral("text:2006");
    QTest::newRow("year in ASCII digits") << "year" << QStringLiteral("2006") << QStringLiteral("text:2006");
    QTest::newRow("year mixed") << "year" << QStringLiteral("２0０6") << QStringLiteral("text:2006");
    QTest::newRow("year before 1980") << "year" << QStringLiteral("１９７９") << QStringLiteral("text:1980");
    QTest::newRow("score in full-width digits") << "score" << QStringLiteral("８５") << QStringLiteral("real:85.0");
    QTest::newRow("score with a full-width point")
        << "score" << QStringLiteral("８５．５") << QStringLiteral("real:85.5");
    QTest::newRow("score with blanks around") << "score" << QStringLiteral("　８５　") << QStringLiteral("real:85.0");
}

void inputMethodNumbers()
{
    QFETCH(QString, box);
    QFETCH(QString, committed);
    QFETCH(QString, stored);
    using namespace editortest;
    TestProgramFolder folder;
    const auto commit = [&committed](QLineEdit* input) {
        QInputMethodEvent event;
        event.setCommitString(committed);
        QCoreApplication::sendEvent(input, &event);
    };
    if (box == QStringLiteral("score")) {
        insertProject(ProjectNo);
        MyGlobal::CurrentItemId = ProjectNo;
        {
            frmPScore w(folder.dialogs);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            auto* score = w.findChild<QLineEdit*>(QStringLiteral("txtScore_0"));
            QVERIFY(score);
            commit(score);
            QCOMPARE(score->text(), committed);
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
            QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join('|')));
        } // read once the window and its connection are gone
        QCOMPARE(storedAs(QStringLiteral("主审评分1"), ProjectNo), stored);
        return;
    }
    insertProject(ProjectNo);
    {
        auto w = openEditor(folder);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(3);
        QLineEdit* year = line(w.get(), QStringLiteral("txtDateJL"));
        enter(year);
        year->clear();
        commit(year);
        QCOMPARE(year->text(), committed);
        leave(year);
        // The year as the save stores it, shown before.
        QCOMPARE(year->text().trimmed(), stored.mid(5));
        line(w.get(), QStringLiteral("txtNameItem"))->setText(QStringLiteral("装置"));
        combo(w.get(), QStringLiteral("cboUnitJL"))->setEditText(QStringLiteral("某局"));
        QWidget* page = year->parentWidget();
        while (page && !page->inherits("AwardsPage"))
            page = page->parentWidget();
        QVERIFY(page);
        page->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
        QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join('|')));
    }
    QCOMPARE(outside::value(MyGlobal::DatabasePath,
                            QStringLiteral("SELECT typeof(\"获奖时间\") || ':' || \"获奖时间\" FROM \"曾获奖励情况\""))
                 .toString(),
             stored);
}

// --- Stored date texts in conditions ----------------------------------------------------------------------------

void storedDatesData()
{
    QTest::addColumn<QString>("stored");    // 起始时间 of P1; P2 holds 2021-12-31, P3 2023-06-30
    QTest::addColumn<QString>("condition"); // finds P1 alone, or nothing
    QTest::addColumn<bool>("found");
    // The day 2022-01-01 in the forms the date reading reads, and its moment 10:30 in some of them.
    const QStringList days = {
        QStringLiteral("2022年1月1日"),
        QStringLiteral("2022年01月01日"),
        QStringLiteral("２０２２－０１－０１"),
        QStringLiteral("20220101"),
        QStringLiteral("2022.1.1"),
        QStringLiteral(" 2022/1/1\u3000"),
        QStringLiteral("2022-01-01"),
        QStringLiteral("2022-01-01 00:00:00"),
    };
    const QStringList moments = {
        QStringLiteral("2022年1月1日 10:30"),
        QStringLiteral("2022-1-1 10:30:00"),
        QStringLiteral("2022/01/01 10:30"),
    };
    // Conditions on the day: they find the day and any moment of it.
    const QStringList onTheDay = {
        QStringLiteral("DateValue(起始时间) = '2022-01-01'"),
        QStringLiteral("Year(起始时间) = 2022 And Month(起始时间) = 1 And Day(起始时间) = 1"),
        QStringLiteral("起始时间 Between #2022-01-01# And '2022年6月1日'"),
        QStringLiteral("起始时间 < #2022-06-01# And 起始时间 > '2021/12/31'"),
        QStringLiteral("DateValue(起始时间) = DateValue('2022-01-01 10:30')"),
        QStringLiteral("DateValue(起始时间) = DateValue('2022年1月1日 10:30')"),
    };
    // A day written alone is its midnight: it finds the stored day, not a later moment of it.
    const QStringList atMidnight = {
        QStringLiteral("起始时间 = '2022/1/1'"),
        QStringLiteral("起始时间 = '2022年1月1日'"),
        QStringLiteral("起始时间 = #2022-01-01#"),
        QStringLiteral("起始时间 In ('2022-01-01', '2024-01-01')"),
    };
    // A date with a time of day is that moment, quoted or between #…#, in each form the date reading reads.
    const QStringList atTheMoment = {
        QStringLiteral("起始时间 = '2022-01-01 10:30'"),
        QStringLiteral("起始时间 = '2022年1月1日 10:30'"),
        QStringLiteral("起始时间 = #2022-1-1 10:30:00#"),
        QStringLiteral("起始时间 In ('2022-01-01 10:30', '2024-01-01')"),
    };
    for (const QString& s : days + moments) {
        const bool moment = moments.contains(s);
        const auto rows = [&](const QStringList& conditions, bool found) {
            for (const QString& c : conditions)
                QTest::newRow(qPrintable(s + QStringLiteral(" | ") + c)) << s << c << found;
        };
        rows(onTheDay, true);
        rows(atMidnight, !moment);
        rows(atTheMoment, moment);
    }
}

void storedDates()
{
    QFETCH(QString, stored);
    QFETCH(QString, condition);
    QFETCH(bool, found);
    TestProgramFolder folder;
    insertProject(QStringLiteral("P1"), {{QStringLiteral("起始时间"), stored}});
    insertProject(QStringLiteral("P2"), {{QStringLiteral("起始时间"), QStringLiteral("2021-12-31")}});
    insertProject(QStringLiteral("P3"), {{QStringLiteral("起始时间"), QStringLiteral("2023-06-30")}});
    db::Database db(MyGlobal::DatabasePath);
    QueryConditionCompiler compiler(db);
    QString error;
    const auto compiled = compiler.compile(condition, &error);
    QVERIFY2(compiled, qPrintable(error));
    db::Statement q(db,
                    QStringLiteral("SELECT \"项目编号\" FROM \"申报书\"") +
                        QueryConditionCompiler::whereClause(*compiled) + QStringLiteral(" ORDER BY \"项目编号\""),
                    compiled->params);
    QStringList listed;
    while (q.next())
        listed.append(q.text(0));
    QCOMPARE(listed, found ? QStringList{QStringLiteral("P1")} : QStringList{});
}

} // namespace doors
