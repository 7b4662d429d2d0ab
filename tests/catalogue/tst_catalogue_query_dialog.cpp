/*
 * Drives the query-condition dialog frmQuery through its child widgets, which are found by object
 * name. It checks what the dialog writes to MyGlobal::QueryCondition and MyGlobal::QueryConfirmed,
 * what appears in the expression editor, and which messages it reports through the folder's
 * dialogs object. Each test builds a fresh dialog over a new program folder that holds one
 * project. Every condition the conditions tab or the builder produces is also passed to
 * QueryConditionCompiler against the database at MyGlobal::DatabasePath. This means a change to
 * either side must keep the two in step.
 */
#include "CatalogueFixture.h"
#include "WrittenAmounts.h"

#include "catalogue/QueryConditionCompiler.h"
#include "catalogue/frmQXkindSel.h"
#include "catalogue/frmQuery.h"
#include "db/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace catalogue_test;

// The query-condition dialog: the conditions its two tabs write, and what it accepts.
class TestCatalogueQueryDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loads();
    void conditionsTab_data();
    void conditionsTab();
    void conditionsTabSetsTheCategory();
    void categoryFromThePicker();
    void builder_data();
    void builder();
    void builderRefusesAValueWithoutANumber_data();
    void builderRefusesAValueWithoutANumber();
    void amountBuilder_data();
    void amountBuilder();
    void builderRefusesANonDate();
    void builderTakesADateInWords();
    void connectives();
    void acceptsATypedExpression();
    void refusesATypedExpression_data();
    void refusesATypedExpression();

private:
    // Recreated by init and destroyed by cleanup, so SQL run by one test, such as emptying 成果类别,
    // never reaches the next. The dialog reports messages through its dialogs member, which tests
    // read back with shown(), texts() and last().
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestCatalogueQueryDialog::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // The single project inserted before each test; refusesATypedExpression expects 申报书 to still
    // hold exactly one row at its end.
    insertProject(QStringLiteral("200510101"), {{QStringLiteral("年度"), QStringLiteral("2005")},
                                                {QStringLiteral("中文名称"), QStringLiteral("大气环流研究")}});
}

void TestCatalogueQueryDialog::cleanup()
{
    m_folder.reset();
}

void TestCatalogueQueryDialog::loads()
{
    // Set to true beforehand so the check below proves that constructing the dialog clears it.
    MyGlobal::QueryConfirmed = true;
    frmQuery q(m_folder->dialogs);
    QCOMPARE(q.windowTitle(), QStringLiteral("查询"));
    QVERIFY(!MyGlobal::QueryConfirmed);
    QCOMPARE(child<QTabWidget>(&q, "SSTab1")->currentIndex(), 0);
    QCOMPARE(child<QTabWidget>(&q, "SSTab1")->tabText(1), QStringLiteral("自定义方式查询"));
    auto* op = child<QComboBox>(&q, "cboRelationYear");
    // Each condition row offers seven operators, with "=" preselected and 包含 last at index 6.
    QCOMPARE(op->count(), 7);
    QCOMPARE(op->currentText(), QStringLiteral("="));
    QCOMPARE(op->itemText(6), QStringLiteral("包含"));
    QCOMPARE(child<QComboBox>(&q, "cboGroup")->count(), 6);
    QVERIFY(child<QCheckBox>(&q, "chkGroup")->isHidden());
    auto* kinds = child<QComboBox>(&q, "cboValueKind");
    // The kind list is filled with 13 entries here, but after the category table is emptied below
    // it still holds one, so at least one entry does not come from 成果类别.
    QCOMPARE(kinds->count(), 13);
    QCOMPARE(kinds->currentText(), QStringLiteral("基础研究类"));
    auto* fields = child<QComboBox>(&q, "cboField");
    // The builder's field list has 23 entries and starts on 年度, the field cmdAdd uses when none is
    // chosen (see connectives).
    QCOMPARE(fields->count(), 23);
    QCOMPARE(fields->currentText(), QStringLiteral("年度"));
    QCOMPARE(child<QComboBox>(&q, "cboRelation")->count(), 7);
    QVERIFY(child<QPlainTextEdit>(&q, "txtExpress")->toPlainText().isEmpty());

    execSql(QStringLiteral("DELETE FROM \"成果类别\""));
    frmQuery empty(m_folder->dialogs);
    QCOMPARE(child<QComboBox>(&empty, "cboValueKind")->count(), 1);
}

void TestCatalogueQueryDialog::conditionsTab_data()
{
    // Rows ticked, each as "row:operator:value"; rows are year, kind, cname, ename, man, unit, id.
    QTest::addColumn<QStringList>("ticks");
    // The exact condition OK must write; an empty value means nothing ticked gives an empty
    // condition that is still accepted.
    QTest::addColumn<QString>("condition");
    QTest::newRow("nothing ticked") << QStringList{} << QString();
    // Ticked rows are joined with " AND ". Spacing differs per row: the name row writes
    // "InStr(中文名称, '…')" with a space, and the kind row writes "InStr(1,…)" with a start argument.
    QTest::newRow("year and name contained")
        << QStringList{QStringLiteral("year:=:2005"), QStringLiteral("cname:包含:环流")}
        << QStringLiteral("年度='2005' AND InStr(中文名称, '环流')>0");
    // A single quote in a value is doubled inside the SQL literal.
    QTest::newRow("quote doubled") << QStringList{QStringLiteral("man:=:O'Brien")}
                                   << QStringLiteral("主要完成人='O''Brien'");
    // A kind that names a whole group compares the first character of 类别编号, and the chosen
    // operator is ignored.
    QTest::newRow("group whatever the operator")
        << QStringList{QStringLiteral("kind:>:基础研究类")} << QStringLiteral("left$(类别编号,1)='1'");
    // The kind value is trimmed before use, so " 公益服务 " becomes '公益服务'.
    QTest::newRow("member contained after the year")
        << QStringList{QStringLiteral("year:>=:2004"), QStringLiteral("kind:包含: 公益服务 ")}
        << QStringLiteral("年度>='2004' AND InStr(1,成果类别,'公益服务')>0");
    QTest::newRow("group 40 is a group too")
        << QStringList{QStringLiteral("kind:包含:软科学类")} << QStringLiteral("left$(类别编号,1)='4'");
    // Text that matches no category is kept as typed, with the chosen operator.
    QTest::newRow("text that names no category")
        << QStringList{QStringLiteral("kind:<>:无此类别")} << QStringLiteral("成果类别<>'无此类别'");
    // The output order is fixed by row (year, ename, man, unit, id), not by tick order: man,
    // ticked last, lands third.
    QTest::newRow("every other row") << QStringList{QStringLiteral("year:包含:06"), QStringLiteral("ename:<:M"),
                                                    QStringLiteral("unit:包含:中心"), QStringLiteral("id:<=:2006"),
                                                    QStringLiteral("man:包含:张")}
                                     << QStringLiteral(
                                            "InStr(年度,'06')>0 AND 英文名称<'M' AND InStr(主要完成人, '张')>0 AND "
                                            "InStr(主要完成单位, '中心')>0 AND 项目编号<='2006'");
    // An empty value still yields a comparison rather than dropping the row.
    QTest::newRow("empty value still compares") << QStringList{QStringLiteral("ename:=:"), QStringLiteral("id:包含:")}
                                                << QStringLiteral("英文名称='' AND InStr(项目编号, '')>0");
}

void TestCatalogueQueryDialog::conditionsTab()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, condition);
    frmQuery q(m_folder->dialogs);
    // Object names of one row's check box, operator combo and value widget, keyed by the short
    // names used in the data.
    struct Row
    {
        const char* check;
        const char* op;
        const char* value;
    };
    // The project-number row uses different names (chkItemID, cboItemID, txtItemID) from the
    // others.
    const QMap<QString, Row> rows{{QStringLiteral("year"), {"chkYear", "cboRelationYear", "txtValueYear"}},
                                  {QStringLiteral("kind"), {"chkKind", "cboRelationKind", "cboValueKind"}},
                                  {QStringLiteral("cname"), {"chkCname", "cboRelationCname", "txtValueCname"}},
                                  {QStringLiteral("ename"), {"chkEname", "cboRelationEname", "txtValueEname"}},
                                  {QStringLiteral("man"), {"chkMan", "cboRelationMan", "txtValueMan"}},
                                  {QStringLiteral("unit"), {"chkUnit", "cboRelationUnit", "txtValueUnit"}},
                                  {QStringLiteral("id"), {"chkItemID", "cboItemID", "txtItemID"}}};
    for (const QString& tick : ticks) {
        // Splits "row:operator:value" on ':', so a value in these rows can't itself contain a
        // colon.
        const QStringList parts = tick.split(QLatin1Char(':'));
        const Row row = rows.value(parts[0]);
        child<QCheckBox>(&q, row.check)->setChecked(true);
        auto* op = child<QComboBox>(&q, row.op);
        op->setCurrentIndex(op->findText(parts[1]));
        QWidget* value = child<QWidget>(&q, row.value);
        // The kind row takes its value in an editable combo box, while every other row uses a line
        // edit.
        if (auto* box = qobject_cast<QComboBox*>(value))
            box->setCurrentText(parts[2]);
        else
            qobject_cast<QLineEdit*>(value)->setText(parts[2]);
    }
    click(&q, "cmdOK");
    QCOMPARE(MyGlobal::QueryCondition, condition);
    QVERIFY(MyGlobal::QueryConfirmed);
    QCOMPARE(q.result(), int(QDialog::Accepted));
    // Whatever the conditions tab writes compiles.
    db::Database db(MyGlobal::DatabasePath);
    QVERIFY(QueryConditionCompiler(db).compile(condition));
}

void TestCatalogueQueryDialog::conditionsTabSetsTheCategory()
{
    // Preset so the check below proves that OK overwrites the category with the chosen kind even
    // when no row is ticked.
    MyGlobal::CurrentCategory = QStringLiteral("旧");
    frmQuery q(m_folder->dialogs);
    child<QComboBox>(&q, "cboValueKind")->setCurrentText(QStringLiteral("技术推广应用"));
    click(&q, "cmdOK");
    QCOMPARE(MyGlobal::QueryCondition, QString());
    QCOMPARE(MyGlobal::CurrentCategory, QStringLiteral("技术推广应用"));
}

void TestCatalogueQueryDialog::categoryFromThePicker()
{
    frmQuery q(m_folder->dialogs);
    // Shown so the picker opened from it is a modal child that whenModal can catch.
    q.show();
    // The handler is registered before cmdQxlb is clicked, because the click blocks until the
    // modal picker closes.
    whenModal<frmQXkindSel>([](frmQXkindSel* picker) {
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        auto* tree = child<QTreeWidget>(picker, "TreeView1");
        clickListItem(tree,
                      tree->findItems(QStringLiteral("20.应用研究类"), Qt::MatchExactly | Qt::MatchRecursive).first());
        click(picker, "cmdOK");
    });
    click(&q, "cmdQxlb");
    // The tree item "20.应用研究类" arrives in the kind box without its "20." prefix.
    QCOMPARE(child<QComboBox>(&q, "cboValueKind")->currentText(), QStringLiteral("应用研究类"));

    // Cancelling the picker leaves the earlier choice in place.
    whenModal<frmQXkindSel>([](frmQXkindSel* picker) { click(picker, "cmdCancel"); });
    click(&q, "cmdQxlb");
    QCOMPARE(child<QComboBox>(&q, "cboValueKind")->currentText(), QStringLiteral("应用研究类"));
}

void TestCatalogueQueryDialog::builder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    // Operator count after choosing the field: 7 for text fields, 6 for numeric and date fields.
    QTest::addColumn<int>("operators");
    // The 项目名称 entry compares the 中文名称 column and doubles the quote.
    QTest::newRow("project name compares 中文名称")
        << QStringLiteral("项目名称") << QStringLiteral("=") << QStringLiteral("O'Brien")
        << QStringLiteral("中文名称='O''Brien'") << 7;
    QTest::newRow("contains") << QStringLiteral("主题词") << QStringLiteral("包含") << QStringLiteral("气象")
                              << QStringLiteral("InStr(1,主题词,'气象')>0") << 7;
    // Full-width digits become ASCII, giving 62.3 unquoted.
    QTest::newRow("number in full-width digits")
        << QStringLiteral("投资额1") << QStringLiteral(">=") << QStringLiteral("\uFF16\uFF12.\uFF13")
        << QStringLiteral("投资额1>=62.3") << 6;
    // Surrounding blanks, including the ideographic space U+3000, are dropped, and 1e3 is written
    // out as 1000.
    QTest::newRow("number among blanks, with an exponent")
        << QStringLiteral("投资额2") << QStringLiteral("=") << QStringLiteral(" 1e3\u3000")
        << QStringLiteral("投资额2=1000") << 6;
    QTest::newRow("whole number") << QStringLiteral("基层奖励等级") << QStringLiteral("<>") << QStringLiteral("2")
                                  << QStringLiteral("基层奖励等级<>2") << 6;
    // A date stays as typed inside #…#, with the field wrapped in DateValue.
    QTest::newRow("date as typed") << QStringLiteral("起始时间") << QStringLiteral(">=") << QStringLiteral("2001-5-1")
                                   << QStringLiteral("DateValue(起始时间)>=#2001-5-1#") << 6;
    QTest::newRow("task source 1") << QStringLiteral("任务来源1") << QStringLiteral("=")
                                   << QStringLiteral("A.国家科技计划") << QStringLiteral("任务来源1='A.国家科技计划'")
                                   << 7;
    QTest::newRow("task source 2") << QStringLiteral("任务来源2") << QStringLiteral("=") << QStringLiteral("x")
                                   << QStringLiteral("任务来源2='x'") << 7;
    QTest::newRow("task source 3") << QStringLiteral("任务来源3") << QStringLiteral("=") << QStringLiteral("x")
                                   << QStringLiteral("任务来源3='x'") << 7;
}

void TestCatalogueQueryDialog::builder()
{
    QFETCH(QString, field);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, line);
    QFETCH(int, operators);
    frmQuery q(m_folder->dialogs);
    auto* fields = child<QComboBox>(&q, "cboField");
    // Choosing a field refills the operator list, which is why count and default are checked after
    // this line.
    fields->setCurrentIndex(fields->findText(field));
    auto* ops = child<QComboBox>(&q, "cboRelation");
    QCOMPARE(ops->count(), operators);
    QCOMPARE(ops->currentText(), QStringLiteral("="));
    ops->setCurrentIndex(ops->findText(op));
    child<QLineEdit>(&q, "txtValue")->setText(value);
    click(&q, "cmdAdd");
    // The first added condition carries no connective, so the editor holds exactly the one line.
    QCOMPARE(child<QPlainTextEdit>(&q, "txtExpress")->toPlainText(), line);
    db::Database db(MyGlobal::DatabasePath);
    QVERIFY(QueryConditionCompiler(db).compile(line));
}

void TestCatalogueQueryDialog::builderRefusesAValueWithoutANumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("letters") << QStringLiteral("投资额1") << QStringLiteral("abc");
    QTest::newRow("nothing") << QStringLiteral("投资额2") << QString();
    QTest::newRow("a whole-number field") << QStringLiteral("基层奖励等级") << QStringLiteral("一等");
}

void TestCatalogueQueryDialog::builderRefusesAValueWithoutANumber()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    frmQuery q(m_folder->dialogs);
    auto* fields = child<QComboBox>(&q, "cboField");
    fields->setCurrentIndex(fields->findText(field));
    child<QLineEdit>(&q, "txtValue")->setText(value);
    click(&q, "cmdAdd");
    // Exactly one message is shown; its text begins with the field name and the numeric rule, and
    // the editor stays empty.
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QVERIFY(m_folder->dialogs.last().message.text.startsWith(field + QStringLiteral("的值必须是一个数字")));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(child<QPlainTextEdit>(&q, "txtExpress")->toPlainText().isEmpty());
}

void TestCatalogueQueryDialog::amountBuilder_data()
{
    // Rows are shared with the editor's tests through written_amounts and supply value, line and
    // refusal.
    written_amounts::addBuilderRows();
}

// The builder reads the value typed for an amount as the typed condition and the editor read it.
void TestCatalogueQueryDialog::amountBuilder()
{
    QFETCH(QString, value);
    QFETCH(QString, line);
    QFETCH(QString, refusal);
    frmQuery q(m_folder->dialogs);
    auto* fields = child<QComboBox>(&q, "cboField");
    fields->setCurrentIndex(fields->findText(QStringLiteral("投资额1")));
    child<QLineEdit>(&q, "txtValue")->setText(value);
    click(&q, "cmdAdd");
    // An empty refusal means the value is accepted and the editor must then read 投资额1= followed by
    // line.
    if (refusal.isEmpty()) {
        // On failure, the recorded message texts are printed joined with '|'.
        QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(child<QPlainTextEdit>(&q, "txtExpress")->toPlainText(), QStringLiteral("投资额1=") + line);
        return;
    }
    QCOMPARE(m_folder->dialogs.texts(), QStringList{refusal});
    QVERIFY(child<QPlainTextEdit>(&q, "txtExpress")->toPlainText().isEmpty());
}

void TestCatalogueQueryDialog::builderRefusesANonDate()
{
    frmQuery q(m_folder->dialogs);
    auto* fields = child<QComboBox>(&q, "cboField");
    // A year and month without a day is refused with 日期格式错！ under the title 错误信息.
    fields->setCurrentIndex(fields->findText(QStringLiteral("截止时间")));
    child<QLineEdit>(&q, "txtValue")->setText(QStringLiteral("2001年5月"));
    click(&q, "cmdAdd");
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("日期格式错！")});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误信息"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(child<QPlainTextEdit>(&q, "txtExpress")->toPlainText().isEmpty());
}

// The builder takes a date in any form a condition reads as one, as a typed condition does.
void TestCatalogueQueryDialog::builderTakesADateInWords()
{
    frmQuery q(m_folder->dialogs);
    auto* fields = child<QComboBox>(&q, "cboField");
    fields->setCurrentIndex(fields->findText(QStringLiteral("截止时间")));
    child<QLineEdit>(&q, "txtValue")->setText(QStringLiteral("2001年5月3日"));
    click(&q, "cmdAdd");
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('\n'))));
    // A full date in words is accepted and kept as typed between # marks.
    QVERIFY(child<QPlainTextEdit>(&q, "txtExpress")->toPlainText().endsWith(QStringLiteral("#2001年5月3日#")));
}

void TestCatalogueQueryDialog::connectives()
{
    frmQuery q(m_folder->dialogs);
    auto* text = child<QPlainTextEdit>(&q, "txtExpress");
    // AND, OR and ")" add nothing to an empty editor; only "(" may open an expression.
    for (const char* b : {"cmdAND", "cmdOR", "cmdRight"}) {
        click(&q, b);
        QCOMPARE(text->toPlainText(), QString());
    }
    click(&q, "cmdLeft");
    QCOMPARE(text->toPlainText(), QStringLiteral("("));
    child<QLineEdit>(&q, "txtValue")->setText(QStringLiteral("2005"));
    click(&q, "cmdAdd");
    click(&q, "cmdOR");
    click(&q, "cmdAdd");
    click(&q, "cmdRight");
    click(&q, "cmdAND");
    click(&q, "cmdLeft");
    // Each cmdAdd begins a new line and uses the default field 年度 with "=" and the value typed
    // above; OR, ")", AND and "(" append the text shown around them.
    QCOMPARE(text->toPlainText(), QStringLiteral("(\n年度='2005' OR \n年度='2005')  AND  ("));
    // cmdErase clears the whole editor.
    click(&q, "cmdErase");
    QCOMPARE(text->toPlainText(), QString());
}

void TestCatalogueQueryDialog::acceptsATypedExpression()
{
    frmQuery q(m_folder->dialogs);
    // Tab 1 makes OK validate the typed expression instead of the ticked rows.
    child<QTabWidget>(&q, "SSTab1")->setCurrentIndex(1);
    child<QPlainTextEdit>(&q, "txtExpress")
        ->setPlainText(QStringLiteral("年度='2005' AND\nInStr(1,中文名称,'环流')>0"));
    click(&q, "cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    // Line breaks in the typed text become single spaces in the stored condition.
    QCOMPARE(MyGlobal::QueryCondition, QStringLiteral("年度='2005' AND InStr(1,中文名称,'环流')>0"));
    QVERIFY(MyGlobal::QueryConfirmed);
    QCOMPARE(q.result(), int(QDialog::Accepted));
}

void TestCatalogueQueryDialog::refusesATypedExpression_data()
{
    QTest::addColumn<QString>("expression");
    // The expected message text, or a part of it, plus the title the message must carry.
    QTest::addColumn<QString>("text"); // the message, or a part of it
    QTest::addColumn<QString>("title");
    // An empty expression gets a prompt titled 查询, while the other rows get errors titled 错误信息.
    QTest::newRow("empty") << QString() << QStringLiteral("请将查询条件加入到‘查询表达式’列表框中！")
                           << QStringLiteral("查询");
    QTest::newRow("two comparisons without a connective")
        << QStringLiteral("年度='2005'\n中文名称='x'") << QStringLiteral("语法") << QStringLiteral("错误信息");
    // A semicolon starting a second statement is refused; the final row count in
    // refusesATypedExpression shows the DROP never ran.
    QTest::newRow("a second statement") << QStringLiteral("年度='2005'; DROP TABLE 申报书") << QStringLiteral("分号")
                                        << QStringLiteral("错误信息");
    // A condition naming another table is refused, and the message names that table.
    QTest::newRow("another table") << QStringLiteral("口令表.口令='x'") << QStringLiteral("口令表")
                                   << QStringLiteral("错误信息");
}

void TestCatalogueQueryDialog::refusesATypedExpression()
{
    QFETCH(QString, expression);
    QFETCH(QString, text);
    QFETCH(QString, title);
    frmQuery q(m_folder->dialogs);
    // Shown so isVisible below proves the refusal keeps the dialog open.
    q.show();
    child<QTabWidget>(&q, "SSTab1")->setCurrentIndex(1);
    child<QPlainTextEdit>(&q, "txtExpress")->setPlainText(expression);
    click(&q, "cmdOK");
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QVERIFY2(m_folder->dialogs.last().message.text.contains(text), qPrintable(m_folder->dialogs.last().message.text));
    QCOMPARE(m_folder->dialogs.last().message.title, title);
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(q.isVisible());
    QVERIFY(!MyGlobal::QueryConfirmed);
    // Even when refused, a non-empty expression is stored with line breaks turned into spaces,
    // while QueryConfirmed stays false.
    if (!expression.isEmpty())
        QCOMPARE(MyGlobal::QueryCondition, QString(expression).replace(QLatin1Char('\n'), QLatin1Char(' ')));

    // Cancelling after a refusal rejects the dialog and still leaves QueryConfirmed false.
    click(&q, "cmdCancel");
    QVERIFY(!MyGlobal::QueryConfirmed);
    QCOMPARE(q.result(), int(QDialog::Rejected));
    // 申报书 still holds the one project inserted by init.
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(), 1);
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestCatalogueQueryDialog)
#include "tst_catalogue_query_dialog.moc"
