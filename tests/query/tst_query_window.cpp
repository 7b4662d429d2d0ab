// The data-query window: the value input each field calls for, the condition lines its builder forms and the
// projects they find, the typed expressions it refuses, the result list, and the windows it opens.
#include "../catalogue/CatalogueFixture.h"
#include "../catalogue/WrittenAmounts.h"
#include "../catalogue/WrittenConditions.h"
#include "FeedbackProbe.h"
#include "TestPart.h"

#include "catalogue/frmQXkindSel.h"
#include "core/MyGlobal.h"
#include "editor/frmQXTJ.h"
#include "query/frmQueryMain.h"
#include "query/frmQuerySave.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace catalogue_test;

namespace {

QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

void chooseField(frmQueryMain& w, const QString& shownName)
{
    auto* fields = child<QComboBox>(&w, "cboField");
    const int index = fields->findText(shownName);
    QVERIFY2(index >= 0, qPrintable(shownName));
    fields->setCurrentIndex(index);
}

void chooseRelation(frmQueryMain& w, const QString& op)
{
    auto* ops = child<QComboBox>(&w, "cboRelation");
    const int index = ops->findText(op);
    QVERIFY2(index >= 0, qPrintable(op));
    ops->setCurrentIndex(index);
}

// Picks a node of the category tree through "..." and confirms it.
void pickCategory(frmQueryMain& w, const QString& node)
{
    whenModal<frmQXkindSel>([node](frmQXkindSel* picker) {
        auto* tree = child<QTreeWidget>(picker, "TreeView1");
        const QList<QTreeWidgetItem*> found = tree->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            clickListItem(tree, found.first());
        click(picker, found.isEmpty() ? "cmdCancel" : "cmdOK");
    });
    click(&w, "cmdQueryBrowse");
}

QString expression(frmQueryMain& w)
{
    return child<QPlainTextEdit>(&w, "txtExpress")->toPlainText();
}

int projectCount()
{
    return querySql(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt();
}

} // namespace

class TestQueryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loads();
    void valueInputs_data();
    void valueInputs();
    void datePickerReachesToday();
    void builder_data();
    void builder();
    void builderRefusesAValueWithoutANumber_data();
    void builderRefusesAValueWithoutANumber();
    void groupTestOnlyForThePickedGroup();
    void builderRefusesANonDate();
    void connectives();
    void runsAJoinedExpression();
    void writtenConditions_data();
    void writtenConditions();
    void dateConditions_data();
    void dateConditions();
    void amountConditions_data();
    void amountConditions();
    void amountBuilder_data();
    void amountBuilder();
    void builderDates_data();
    void builderDates();
    void emptyExpression();
    void noProjectFound();
    void queryShowsItsProgress();
    void refusesAnExpression_data();
    void refusesAnExpression();
    void doubleClickOpensTheEditor();
    void saveOpensTheSaveWindow();
    void keepsItsMinimumSize();

private:
    // The numbers the window lists for a typed condition, or the messages it showed instead.
    QStringList listedFor(const QString& condition);

    std::unique_ptr<TestProgramFolder> m_folder;
};

// A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
void TestQueryWindow::init()
{
    if (!runInTestPart())
        QSKIP("run by another part of this test");
    m_folder = std::make_unique<TestProgramFolder>();
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    insertProject(s("200510101"), {{s("年度"), s("2005")},
                                   {s("成果类别"), s("理论与方法研究")},
                                   {s("类别编号"), s("11")},
                                   {s("中文名称"), s("大气环流研究")},
                                   {s("主要完成人"), s(" 张三 李四")},
                                   {s("主要完成单位"), s(" 北京市局 天津市局")},
                                   {s("推荐单位"), s("北京市局")},
                                   {s("推荐等级"), s("1")},
                                   {s("审定等级"), s("2")},
                                   {s("基层奖励等级"), 1},
                                   {s("主题词"), s("大气;环流")},
                                   {s("密级"), s("秘密")},
                                   {s("任务来源1"), s("A.国家科技计划")},
                                   {s("投资单位1"), s("C.局本级")},
                                   {s("投资额1"), 12.5},
                                   {s("投资额2"), 4},
                                   {s("起始时间"), s("2001-05-01")},
                                   {s("截止时间"), s("2004-12-31")}});
    insertProject(s("200520102"), {{s("年度"), s("2005")},
                                   {s("成果类别"), s("业务技术开发")},
                                   {s("类别编号"), s("21")},
                                   {s("中文名称"), s("雷达资料同化")},
                                   {s("主要完成人"), s("ab'c")},
                                   {s("推荐单位"), s("天津市局")},
                                   {s("基层奖励等级"), 2},
                                   {s("任务来源2"), s("E.局科技攻关项目")},
                                   {s("投资额1"), 3},
                                   {s("起始时间"), s("2003-10-15 00:00:00")}});
    insertProject(s("200410103"), {{s("年度"), s("2004")},
                                   {s("成果类别"), s("基础性科学试验")},
                                   {s("类别编号"), s("12")},
                                   {s("中文名称"), s("台风路径")},
                                   {s("主要完成人"), s(" 王五")},
                                   {s("推荐等级"), s("2")},
                                   {s("密级"), s("机密")},
                                   {s("投资额2"), 0},
                                   {s("起始时间"), s("1999-12-31")}});
    insertProject(s("200630104"), {{s("年度"), s("2006")},
                                   {s("成果类别"), s("应用研究类")},
                                   {s("类别编号"), s("20")},
                                   {s("中文名称"), s("O'Brien服务")}});
}

void TestQueryWindow::cleanup()
{
    m_folder.reset();
}

void TestQueryWindow::loads()
{
    MyGlobal::QueryCondition = QStringLiteral("left over");
    frmQueryMain w(m_folder->dialogs);
    QCOMPARE(w.windowTitle(), QStringLiteral("数据查询"));
    auto* fields = child<QComboBox>(&w, "cboField");
    QCOMPARE(fields->count(), 23);
    QCOMPARE(fields->itemText(3), QStringLiteral("项目名称"));
    QCOMPARE(fields->itemText(22), QStringLiteral("截止时间"));
    QCOMPARE(fields->currentText(), QStringLiteral("年度"));
    auto* ops = child<QComboBox>(&w, "cboRelation");
    QCOMPARE(items(ops), (QStringList{"=", ">", ">=", "<", "<=", "<>", QStringLiteral("包含")}));
    QCOMPARE(ops->currentText(), QStringLiteral("="));
    QCOMPARE(child<QComboBox>(&w, "cboTaskSource")->currentText(), QString::number(QDate::currentDate().year()));
    QVERIFY(expression(w).isEmpty());
    QVERIFY(!child<QAbstractButton>(&w, "cmdSave")->isEnabled());
    QVERIFY(child<QLabel>(&w, "StatusBar1_Panel1")->text().isEmpty());
    auto* list = child<QTreeWidget>(&w, "lvw");
    QCOMPARE(list->topLevelItemCount(), 0);
    QStringList headers;
    for (int i = 0; i < list->columnCount(); ++i)
        headers.append(list->headerItem()->text(i));
    QCOMPARE(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("项目编号"), QStringLiteral("项目名称"),
                                   QStringLiteral("推荐等级"), QStringLiteral("基层奖励等级"),
                                   QStringLiteral("获局奖等级"), QStringLiteral("成果类别")}));
    auto* picker = child<QDateEdit>(&w, "DTPicker1");
    QCOMPARE(picker->date(), QDate(2002, 7, 27));
    QCOMPARE(picker->minimumDate(), QDate(1980, 1, 1));
    // Loading touches none of the shared variables.
    QCOMPARE(MyGlobal::QueryCondition, QStringLiteral("left over"));
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestQueryWindow::valueInputs_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");     // the one value input shown
    QTest::addColumn<bool>("browse");       // "..." enabled
    QTest::addColumn<QStringList>("first"); // the list's first entries
    QTest::addColumn<int>("count");         // the list's entries
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("operators");
    QTest::addColumn<QString>("label");

    const QString year = QString::number(QDate::currentDate().year());
    const QString value = QStringLiteral("值");
    QTest::newRow("年度: ten years, newest first")
        << QStringLiteral("年度") << "cboTaskSource" << false << QStringList{year, QString::number(year.toInt() - 1)}
        << 10 << year << 7 << value;
    QTest::newRow("项目编号: text") << QStringLiteral("项目编号") << "txtValue" << false << QStringList{} << 0
                                    << QString() << 7 << value;
    QTest::newRow("成果类别: text with the picker")
        << QStringLiteral("成果类别") << "txtValue" << true << QStringList{} << 0 << QString() << 7 << value;
    QTest::newRow("项目名称: text") << QStringLiteral("项目名称") << "txtValue" << false << QStringList{} << 0
                                    << QString() << 7 << value;
    QTest::newRow("主要完成单位: unit names")
        << QStringLiteral("主要完成单位") << "cboTaskSource" << false
        << QStringList{QStringLiteral("北京市局"), QStringLiteral("天津市局")} << -1 << QString() << 7 << value;
    QTest::newRow("推荐单位: unit names")
        << QStringLiteral("推荐单位") << "cboTaskSource" << false
        << QStringList{QStringLiteral("北京市局"), QStringLiteral("天津市局")} << -1 << QString() << 7 << value;
    QTest::newRow("推荐等级") << QStringLiteral("推荐等级") << "cboTaskSource" << false << QStringList{"1", "2", "3"}
                              << 3 << "1" << 7 << value;
    QTest::newRow("审定等级") << QStringLiteral("审定等级") << "cboTaskSource" << false << QStringList{"1", "2", "3"}
                              << 3 << "1" << 7 << value;
    QTest::newRow("基层奖励等级: a number") << QStringLiteral("基层奖励等级") << "cboTaskSource" << false
                                            << QStringList{"1", "2"} << 2 << "1" << 6 << value;
    QTest::newRow("主题词: text") << QStringLiteral("主题词") << "txtValue" << false << QStringList{} << 0 << QString()
                                  << 7 << value;
    QTest::newRow("密级") << QStringLiteral("密级") << "cboTaskSource" << false
                          << QStringList{QStringLiteral("秘密"), QStringLiteral("机密"), QStringLiteral("绝密")} << 3
                          << QStringLiteral("秘密") << 7 << value;
    QTest::newRow("任务来源2: code and name")
        << QStringLiteral("任务来源2") << "cboTaskSource" << false
        << QStringList{QStringLiteral("A.国家科技计划"), QStringLiteral("B.国家自然科学基金")} << 13 << QString() << 7
        << value;
    QTest::newRow("投资单位1: code and name")
        << QStringLiteral("投资单位1") << "cboTaskSource" << false
        << QStringList{QStringLiteral("A.国家财政拨款"), QStringLiteral("B.国家科技主管部门")} << 10 << QString() << 7
        << value;
    QTest::newRow("投资额3: amount in 万元") << QStringLiteral("投资额3") << "txtValue" << false << QStringList{} << 0
                                             << QString() << 6 << QStringLiteral("值（万元）");
    QTest::newRow("起始时间: date") << QStringLiteral("起始时间") << "DTPicker1" << false << QStringList{} << 0
                                    << QString() << 6 << value;
    QTest::newRow("截止时间: date") << QStringLiteral("截止时间") << "DTPicker1" << false << QStringList{} << 0
                                    << QString() << 6 << value;
}

void TestQueryWindow::valueInputs()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(bool, browse);
    QFETCH(QStringList, first);
    QFETCH(int, count);
    QFETCH(QString, chosen);
    QFETCH(int, operators);
    QFETCH(QString, label);

    frmQueryMain w(m_folder->dialogs);
    // From a field with a list and a typed value, so that each choice shows what it sets up itself.
    child<QComboBox>(&w, "cboTaskSource")->setEditText(QStringLiteral("旧值"));
    chooseField(w, QStringLiteral("主要完成人"));
    child<QLineEdit>(&w, "txtValue")->setText(QStringLiteral("旧值"));
    chooseField(w, field);

    for (const char* name : {"txtValue", "cboTaskSource", "DTPicker1"})
        QCOMPARE(child<QWidget>(&w, name)->isVisibleTo(&w), input == QLatin1String(name));
    QCOMPARE(child<QWidget>(&w, "cmdQueryBrowse")->isEnabled(), browse);
    QVERIFY(child<QLineEdit>(&w, "txtValue")->text().isEmpty());
    auto* ops = child<QComboBox>(&w, "cboRelation");
    QCOMPARE(ops->count(), operators);
    QCOMPARE(ops->currentText(), QStringLiteral("="));
    QCOMPARE(child<QLabel>(&w, "lblValue")->text(), label);
    if (input == QLatin1String("cboTaskSource")) {
        auto* list = child<QComboBox>(&w, "cboTaskSource");
        QVERIFY(list->isEditable());
        QCOMPARE(items(list).mid(0, first.size()), first);
        if (count >= 0)
            QCOMPARE(list->count(), count);
        else
            QCOMPARE(list->count(), querySql(QStringLiteral("SELECT count(*) FROM \"单位代码\"")).toInt());
        QCOMPARE(list->currentText(), chosen);
    }
}

void TestQueryWindow::datePickerReachesToday()
{
    frmQueryMain w(m_folder->dialogs);
    chooseField(w, QStringLiteral("截止时间"));
    auto* picker = child<QDateEdit>(&w, "DTPicker1");
    const QDate today = QDate::currentDate();
    QCOMPARE(picker->maximumDate(), today);
    picker->setDate(today);
    QCOMPARE(picker->date(), today);
    picker->setDate(today.addDays(1));
    QCOMPARE(picker->date(), today);
    chooseRelation(w, QStringLiteral("<="));
    click(&w, "cmdAdd");
    QCOMPARE(expression(w),
             QStringLiteral("DateValue(截止时间)<=#%1#").arg(today.toString(QStringLiteral("yyyy-MM-dd"))));
    click(&w, "cmdQuery");
    QCOMPARE(column(child<QTreeWidget>(&w, "lvw"), 1), QStringList{QStringLiteral("200510101")});
}

void TestQueryWindow::builder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value"); // typed or chosen; a node of the category tree for "pick:"
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("found");

    const QString a = QStringLiteral("200510101"), b = QStringLiteral("200520102"), c = QStringLiteral("200410103"),
                  d = QStringLiteral("200630104");
    QTest::newRow("年度 from its list, typed") << QStringLiteral("年度") << "="
                                               << "2005" << QStringLiteral("年度='2005'") << QStringList{a, b};
    QTest::newRow("项目编号 >=") << QStringLiteral("项目编号") << ">="
                                 << "2005" << QStringLiteral("项目编号>='2005'") << QStringList{a, b, d};
    QTest::newRow("项目编号 <") << QStringLiteral("项目编号") << "<"
                                << "2005" << QStringLiteral("项目编号<'2005'") << QStringList{c};
    QTest::newRow("项目名称 compares 中文名称 and contains")
        << QStringLiteral("项目名称") << QStringLiteral("包含") << QStringLiteral("环流")
        << QStringLiteral("InStr(1,中文名称,'环流')>0") << QStringList{a};
    QTest::newRow("a text holding a quote") << QStringLiteral("主要完成人") << "=" << QStringLiteral("ab'c")
                                            << QStringLiteral("主要完成人='ab''c'") << QStringList{b};
    QTest::newRow("a name holding a quote, contained")
        << QStringLiteral("项目名称") << QStringLiteral("包含") << QStringLiteral("O'B")
        << QStringLiteral("InStr(1,中文名称,'O''B')>0") << QStringList{d};
    QTest::newRow("主要完成单位 from the unit list")
        << QStringLiteral("主要完成单位") << QStringLiteral("包含") << QStringLiteral("天津市局")
        << QStringLiteral("InStr(1,主要完成单位,'天津市局')>0") << QStringList{a};
    QTest::newRow("推荐单位 <>") << QStringLiteral("推荐单位") << "<>" << QStringLiteral("北京市局")
                                 << QStringLiteral("推荐单位<>'北京市局'") << QStringList{b};
    QTest::newRow("推荐等级 chosen 1") << QStringLiteral("推荐等级") << "=" << QString()
                                       << QStringLiteral("推荐等级='1'") << QStringList{a};
    QTest::newRow("审定等级 >") << QStringLiteral("审定等级") << ">" << QStringLiteral("1")
                                << QStringLiteral("审定等级>'1'") << QStringList{a};
    QTest::newRow("基层奖励等级 a number") << QStringLiteral("基层奖励等级") << ">" << QStringLiteral("1")
                                           << QStringLiteral("基层奖励等级>1") << QStringList{b};
    QTest::newRow("基层奖励等级 in full-width digits among blanks")
        << QStringLiteral("基层奖励等级") << "<=" << QStringLiteral(" \uFF11.\uFF15\u3000")
        << QStringLiteral("基层奖励等级<=1.5") << QStringList{a};
    QTest::newRow("主题词 contains") << QStringLiteral("主题词") << QStringLiteral("包含") << QStringLiteral("环流")
                                     << QStringLiteral("InStr(1,主题词,'环流')>0") << QStringList{a};
    QTest::newRow("密级 chosen") << QStringLiteral("密级") << "<>" << QStringLiteral("秘密")
                                 << QStringLiteral("密级<>'秘密'") << QStringList{c};
    QTest::newRow("任务来源1 from its list") << QStringLiteral("任务来源1") << "=" << QStringLiteral("A.国家科技计划")
                                             << QStringLiteral("任务来源1='A.国家科技计划'") << QStringList{a};
    QTest::newRow("任务来源2 contains") << QStringLiteral("任务来源2") << QStringLiteral("包含") << QStringLiteral("E.")
                                        << QStringLiteral("InStr(1,任务来源2,'E.')>0") << QStringList{b};
    QTest::newRow("投资单位1 from its list") << QStringLiteral("投资单位1") << "=" << QStringLiteral("C.局本级")
                                             << QStringLiteral("投资单位1='C.局本级'") << QStringList{a};
    QTest::newRow("投资额1 in full-width digits")
        << QStringLiteral("投资额1") << ">=" << QStringLiteral("\uFF11\uFF12.\uFF15") << QStringLiteral("投资额1>=12.5")
        << QStringList{a};
    QTest::newRow("投资额1 <") << QStringLiteral("投资额1") << "<" << QStringLiteral("5") << QStringLiteral("投资额1<5")
                               << QStringList{b};
    QTest::newRow("投资额2 0 among blanks") << QStringLiteral("投资额2") << "=" << QStringLiteral("\t0\u3000")
                                            << QStringLiteral("投资额2=0") << QStringList{c};
    QTest::newRow("起始时间 >= a date") << QStringLiteral("起始时间") << ">=" << QStringLiteral("2001-05-01")
                                        << QStringLiteral("DateValue(起始时间)>=#2001-05-01#") << QStringList{a, b};
    QTest::newRow("起始时间 = a date stored with a time")
        << QStringLiteral("起始时间") << "=" << QStringLiteral("2003-10-15")
        << QStringLiteral("DateValue(起始时间)=#2003-10-15#") << QStringList{b};
    QTest::newRow("截止时间 <") << QStringLiteral("截止时间") << "<" << QStringLiteral("2005-01-01")
                                << QStringLiteral("DateValue(截止时间)<#2005-01-01#") << QStringList{a};
    QTest::newRow("成果类别 typed") << QStringLiteral("成果类别") << "=" << QStringLiteral("业务技术开发")
                                    << QStringLiteral("成果类别='业务技术开发'") << QStringList{b};
    QTest::newRow("成果类别 member picked")
        << QStringLiteral("成果类别") << QStringLiteral("包含") << QStringLiteral("pick:21.业务技术开发")
        << QStringLiteral("InStr(1,成果类别,'业务技术开发')>0") << QStringList{b};
    QTest::newRow("成果类别 group picked, =")
        << QStringLiteral("成果类别") << "=" << QStringLiteral("pick:10.基础研究类")
        << QStringLiteral("left$(类别编号,1)='1'") << QStringList{c, a};
    QTest::newRow("成果类别 group picked, <>")
        << QStringLiteral("成果类别") << "<>" << QStringLiteral("pick:20.应用研究类")
        << QStringLiteral("left$(类别编号,1)='2'") << QStringList{b, d};
    QTest::newRow("成果类别 group picked, 包含")
        << QStringLiteral("成果类别") << QStringLiteral("包含") << QStringLiteral("pick:10.基础研究类")
        << QStringLiteral("left$(类别编号,1)='1'") << QStringList{c, a};
}

void TestQueryWindow::builder()
{
    QFETCH(QString, field);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, line);
    QFETCH(QStringList, found);

    frmQueryMain w(m_folder->dialogs);
    w.show();
    chooseField(w, field);
    chooseRelation(w, op);
    if (value.startsWith(QLatin1String("pick:")))
        pickCategory(w, value.mid(5));
    else if (child<QWidget>(&w, "DTPicker1")->isVisibleTo(&w))
        child<QDateEdit>(&w, "DTPicker1")->setDate(QDate::fromString(value, Qt::ISODate));
    else if (child<QWidget>(&w, "cboTaskSource")->isVisibleTo(&w)) {
        if (!value.isEmpty())
            child<QComboBox>(&w, "cboTaskSource")->setEditText(value);
    } else
        child<QLineEdit>(&w, "txtValue")->setText(value);
    click(&w, "cmdAdd");
    QCOMPARE(expression(w), line);

    click(&w, "cmdQuery");
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));
    QCOMPARE(MyGlobal::QueryCondition, line);
    QVERIFY(MyGlobal::QueryConfirmed);
    QCOMPARE(column(child<QTreeWidget>(&w, "lvw"), 1), found);
}

void TestQueryWindow::builderRefusesAValueWithoutANumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("letters") << QStringLiteral("投资额1") << QStringLiteral("abc");
    QTest::newRow("a number with a word") << QStringLiteral("投资额3") << QStringLiteral(" 1.5级");
    QTest::newRow("nothing") << QStringLiteral("投资额2") << QString();
}

void TestQueryWindow::builderRefusesAValueWithoutANumber()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    frmQueryMain w(m_folder->dialogs);
    w.show();
    chooseField(w, field);
    child<QLineEdit>(&w, "txtValue")->setText(value);
    click(&w, "cmdAdd");
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QVERIFY(m_folder->dialogs.last().message.text.startsWith(field + QStringLiteral("的值必须是一个数字")));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(expression(w).isEmpty());
}

void TestQueryWindow::groupTestOnlyForThePickedGroup()
{
    frmQueryMain w(m_folder->dialogs);
    w.show();
    chooseField(w, QStringLiteral("成果类别"));
    auto* value = child<QLineEdit>(&w, "txtValue");
    const auto add = [&w](const QString& op) {
        child<QPlainTextEdit>(&w, "txtExpress")->clear();
        chooseRelation(w, op);
        click(&w, "cmdAdd");
        return expression(w);
    };

    // A group code left behind by another window does not turn a typed name into a group.
    MyGlobal::SelectedCategoryName = QStringLiteral("服务与推广类");
    MyGlobal::SelectedCategoryCode = QStringLiteral("30");
    value->setText(QStringLiteral("应用研究类"));
    QCOMPARE(add(QStringLiteral("=")), QStringLiteral("成果类别='应用研究类'"));

    // The picked group, as long as its name is the value.
    pickCategory(w, QStringLiteral("10.基础研究类"));
    QCOMPARE(value->text(), QStringLiteral("基础研究类"));
    QCOMPARE(add(QStringLiteral(">")), QStringLiteral("left$(类别编号,1)='1'"));
    value->setText(QStringLiteral("理论与方法研究"));
    QCOMPARE(add(QStringLiteral("<>")), QStringLiteral("成果类别<>'理论与方法研究'"));

    // A picker left through 取消 after a click on another node changes neither the value nor the group.
    value->setText(QStringLiteral("基础研究类"));
    whenModal<frmQXkindSel>([](frmQXkindSel* picker) {
        auto* tree = child<QTreeWidget>(picker, "TreeView1");
        clickListItem(
            tree, tree->findItems(QStringLiteral("30.服务与推广类"), Qt::MatchExactly | Qt::MatchRecursive).first());
        click(picker, "cmdCancel");
    });
    click(&w, "cmdQueryBrowse");
    QCOMPARE(MyGlobal::SelectedCategoryCode, QStringLiteral("30"));
    QCOMPARE(value->text(), QStringLiteral("基础研究类"));
    QCOMPARE(add(QStringLiteral("=")), QStringLiteral("left$(类别编号,1)='1'"));
}

void TestQueryWindow::builderRefusesANonDate()
{
    frmQueryMain w(m_folder->dialogs);
    w.show();
    chooseField(w, QStringLiteral("起始时间"));
    // A date left half typed in the picker's box: its day erased.
    auto* picker = child<QDateEdit>(&w, "DTPicker1");
    QVERIFY(QTest::qWaitForWindowActive(&w));
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_End);
    QTest::keyClick(picker, Qt::Key_Backspace);
    QTest::keyClick(picker, Qt::Key_Backspace);
    QCOMPARE(picker->text(), QStringLiteral("2002-07-"));
    // 加入 through its access key, so that the box keeps the focus and its text; the key presses the button
    // with a short animation.
    QTest::keyClick(picker, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_folder->dialogs.shown().size(), 1, 60000);
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("日期格式错！")});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误信息"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(expression(w).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(picker->hasFocus(), 60000);
}

void TestQueryWindow::connectives()
{
    frmQueryMain w(m_folder->dialogs);
    for (const char* b : {"cmdAND", "cmdOR", "cmdRight"}) {
        click(&w, b);
        QCOMPARE(expression(w), QString());
    }
    click(&w, "cmdLeft");
    QCOMPARE(expression(w), QStringLiteral("("));
    child<QComboBox>(&w, "cboTaskSource")->setEditText(QStringLiteral("2005"));
    click(&w, "cmdAdd");
    click(&w, "cmdOR");
    chooseField(w, QStringLiteral("项目编号"));
    child<QLineEdit>(&w, "txtValue")->setText(QStringLiteral("200630104"));
    click(&w, "cmdAdd");
    click(&w, "cmdRight");
    click(&w, "cmdAND");
    chooseField(w, QStringLiteral("项目名称"));
    chooseRelation(w, QStringLiteral("包含"));
    child<QLineEdit>(&w, "txtValue")->setText(QStringLiteral("研究"));
    click(&w, "cmdAdd");
    QCOMPARE(expression(w),
             QStringLiteral("(\n年度='2005' OR \n项目编号='200630104')  AND \nInStr(1,中文名称,'研究')>0"));
    // The lines run as one condition, each line break a blank.
    click(&w, "cmdQuery");
    QCOMPARE(MyGlobal::QueryCondition,
             QStringLiteral("( 年度='2005' OR  项目编号='200630104')  AND  InStr(1,中文名称,'研究')>0"));
    QCOMPARE(column(child<QTreeWidget>(&w, "lvw"), 1), QStringList{QStringLiteral("200510101")});
    click(&w, "cmdErase");
    QCOMPARE(expression(w), QString());
}

void TestQueryWindow::runsAJoinedExpression()
{
    frmQueryMain w(m_folder->dialogs);
    child<QPlainTextEdit>(&w, "txtExpress")->setPlainText(QStringLiteral("年度>='2005' OR\n年度='2004'"));
    click(&w, "cmdQuery");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(MyGlobal::QueryCondition, QStringLiteral("年度>='2005' OR 年度='2004'"));
    QVERIFY(MyGlobal::QueryConfirmed);
    auto* list = child<QTreeWidget>(&w, "lvw");
    QCOMPARE(list->topLevelItemCount(), 4);
    QCOMPARE(column(list, 0), (QStringList{"1", "2", "3", "4"}));
    // Ordered by 项目编号, whatever order the rows were stored in.
    QCOMPARE(column(list, 1), (QStringList{"200410103", "200510101", "200520102", "200630104"}));
    const auto row = [list](int r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells.append(list->topLevelItem(r)->text(c));
        return cells;
    };
    QCOMPARE(row(1), (QStringList{"2", "200510101", QStringLiteral("大气环流研究"), "1", "1", "2",
                                  QStringLiteral("理论与方法研究")}));
    // Missing values are empty cells.
    QCOMPARE(row(3),
             (QStringList{"4", "200630104", QStringLiteral("O'Brien服务"), "", "", "", QStringLiteral("应用研究类")}));
    QVERIFY(child<QAbstractButton>(&w, "cmdSave")->isEnabled());
    QCOMPARE(child<QLabel>(&w, "StatusBar1_Panel1")->text(), QStringLiteral("满足条件的记录共有： 4"));
}

void TestQueryWindow::writtenConditions_data()
{
    written_conditions::addRows();
}

void TestQueryWindow::writtenConditions()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, numbers);
    written_conditions::storeProjects();
    QCOMPARE(listedFor(condition), numbers);
}

void TestQueryWindow::dateConditions_data()
{
    written_conditions::addDateRows();
}

// Days, moments and dates in words against the moments they are: the quoted and #…# forms list the same projects.
void TestQueryWindow::dateConditions()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, numbers);
    written_conditions::storeDatedProjects();
    QStringList listed = listedFor(condition);
    listed.sort();
    QCOMPARE(listed, numbers);
}

void TestQueryWindow::amountConditions_data()
{
    written_amounts::addRows();
}

// Amounts typed with their unit words, separators and full-width digits list the projects that hold them, as the
// editor stores the same texts; a text that gives no amount is refused by name, never an empty list.
void TestQueryWindow::amountConditions()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, numbers);
    QFETCH(QString, refusal);
    written_amounts::storeProjects();
    QStringList listed = listedFor(condition);
    listed.sort();
    written_amounts::check(listed, numbers, refusal);
}

void TestQueryWindow::amountBuilder_data()
{
    written_amounts::addBuilderRows();
}

// The builder reads the value typed for an amount as the typed condition reads it.
void TestQueryWindow::amountBuilder()
{
    QFETCH(QString, value);
    QFETCH(QString, line);
    QFETCH(QString, refusal);
    frmQueryMain w(m_folder->dialogs);
    w.show();
    chooseField(w, QStringLiteral("投资额1"));
    child<QLineEdit>(&w, "txtValue")->setText(value);
    click(&w, "cmdAdd");
    if (refusal.isEmpty()) {
        QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(expression(w), QStringLiteral("投资额1=") + line);
        return;
    }
    QCOMPARE(m_folder->dialogs.texts(), QStringList{refusal});
    QVERIFY(expression(w).isEmpty());
}

void TestQueryWindow::builderDates_data()
{
    written_conditions::addBuilderDateRows();
}

// The date picker gives a day: the builder's line lists the projects whose stored day or moment falls on it, or
// before its start, or after its end, as the oracle says.
void TestQueryWindow::builderDates()
{
    QFETCH(QString, op);
    QFETCH(QString, date);
    QFETCH(QString, line);
    QFETCH(QStringList, numbers);
    written_conditions::storeDatedProjects();
    frmQueryMain w(m_folder->dialogs);
    w.show();
    chooseField(w, QStringLiteral("起始时间"));
    chooseRelation(w, op);
    child<QDateEdit>(&w, "DTPicker1")->setDate(QDate::fromString(date, Qt::ISODate));
    click(&w, "cmdAdd");
    QCOMPARE(expression(w), line);
    click(&w, "cmdQuery");
    const QStringList shown = m_folder->dialogs.texts();
    QStringList listed = column(child<QTreeWidget>(&w, "lvw"), 1);
    listed.sort();
    if (numbers.isEmpty())
        QCOMPARE(shown, QStringList{QStringLiteral("抱歉，未找到满足查询条件的记录，请重新设置查询条件！")});
    else
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(listed, numbers);
}

QStringList TestQueryWindow::listedFor(const QString& condition)
{
    frmQueryMain w(m_folder->dialogs);
    child<QPlainTextEdit>(&w, "txtExpress")->setPlainText(condition);
    click(&w, "cmdQuery");
    const QStringList shown = m_folder->dialogs.texts();
    if (shown.size() == 1 && shown.first().startsWith(QStringLiteral("抱歉，未找到满足查询条件的记录")))
        return {}; // nothing found, as the window says
    if (!shown.isEmpty())
        return {shown.join(QLatin1Char('|'))};
    if (!MyGlobal::QueryConfirmed)
        return {QStringLiteral("not confirmed")};
    return column(child<QTreeWidget>(&w, "lvw"), 1);
}

void TestQueryWindow::emptyExpression()
{
    frmQueryMain w(m_folder->dialogs);
    auto* text = child<QPlainTextEdit>(&w, "txtExpress");
    text->setPlainText(QStringLiteral("年度='2005'"));
    click(&w, "cmdQuery");
    QCOMPARE(child<QTreeWidget>(&w, "lvw")->topLevelItemCount(), 2);

    for (const QString& empty : {QString(), QStringLiteral(" \n ")}) {
        m_folder->dialogs.clear();
        text->setPlainText(empty);
        click(&w, "cmdQuery");
        QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("请输入查询条件！")});
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("操作提示"));
        QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Warning);
        QCOMPARE(child<QTreeWidget>(&w, "lvw")->topLevelItemCount(), 0);
        QVERIFY(!MyGlobal::QueryConfirmed);
        QCOMPARE(MyGlobal::QueryCondition, QString(empty).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        // The save button and the count stay as the last query left them.
        QVERIFY(child<QAbstractButton>(&w, "cmdSave")->isEnabled());
        QCOMPARE(child<QLabel>(&w, "StatusBar1_Panel1")->text(), QStringLiteral("满足条件的记录共有： 2"));
    }
}

void TestQueryWindow::noProjectFound()
{
    frmQueryMain w(m_folder->dialogs);
    auto* text = child<QPlainTextEdit>(&w, "txtExpress");
    text->setPlainText(QStringLiteral("年度='2005'"));
    click(&w, "cmdQuery");
    text->setPlainText(QStringLiteral("年度='1990'"));
    click(&w, "cmdQuery");
    QCOMPARE(m_folder->dialogs.texts(),
             QStringList{QStringLiteral("抱歉，未找到满足查询条件的记录，请重新设置查询条件！")});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("查询结果"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Information);
    QVERIFY(MyGlobal::QueryConfirmed);
    QCOMPARE(child<QTreeWidget>(&w, "lvw")->topLevelItemCount(), 0);
    QVERIFY(!child<QAbstractButton>(&w, "cmdSave")->isEnabled());
    QVERIFY(child<QLabel>(&w, "StatusBar1_Panel1")->text().isEmpty());
}

void TestQueryWindow::queryShowsItsProgress()
{
    frmQueryMain w(m_folder->dialogs);
    w.show();
    auto* status = child<QLabel>(&w, "StatusBar1_Panel1");
    child<QPlainTextEdit>(&w, "txtExpress")->setPlainText(QStringLiteral("年度>='2004'"));
    FeedbackProbe probe([status] { return status->text(); });
    click(&w, "cmdQuery");
    QVERIFY(probe.alwaysWaiting());
    // The status panel is left alone while the expression is tried, then counts the projects found and listed.
    const auto found = [](int n) { return QStringLiteral("正在查询…… 已找到 %1 条记录").arg(n); };
    const auto listed = [](int n) { return QStringLiteral("正在列出查询结果…… %1 / 4").arg(n); };
    QCOMPARE(probe.shownTexts(), (QStringList{QString(), found(0), found(1), found(2), found(3), found(4), listed(0),
                                              listed(1), listed(2), listed(3)}));
    QCOMPARE(status->text(), QStringLiteral("满足条件的记录共有： 4"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestQueryWindow::refusesAnExpression_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason"); // a part of the message

    QTest::newRow("a syntax error") << QStringLiteral("年度='2005' 中文名称='x'") << QStringLiteral("语法");
    QTest::newRow("an unknown field") << QStringLiteral("口令='x'") << QStringLiteral("口令");
    QTest::newRow("another table") << QStringLiteral("口令表.口令='x'") << QStringLiteral("口令表");
    QTest::newRow("a subquery on another table")
        << QStringLiteral("项目编号 IN (SELECT 项目编号 FROM 完成人员)") << QStringLiteral("SELECT");
    QTest::newRow("a second statement that deletes")
        << QStringLiteral("年度='2005'; DELETE FROM 申报书") << QStringLiteral("分号");
    QTest::newRow("a second statement that drops, after a line break")
        << QStringLiteral("年度='2005'\n;DROP TABLE 申报书") << QStringLiteral("分号");
    QTest::newRow("an update in place of a comparison") << QStringLiteral("UPDATE 申报书 SET 年度='1'") << QString();
    QTest::newRow("a comment hiding the rest") << QStringLiteral("年度='2005' -- x") << QStringLiteral("注释");
    QTest::newRow("an unclosed text") << QStringLiteral("年度='2005") << QStringLiteral("引号");
}

void TestQueryWindow::refusesAnExpression()
{
    QFETCH(QString, typed);
    QFETCH(QString, reason);

    frmQueryMain w(m_folder->dialogs);
    auto* text = child<QPlainTextEdit>(&w, "txtExpress");
    text->setPlainText(QStringLiteral("年度='2004'"));
    click(&w, "cmdQuery");
    const QByteArray before =
        querySql(QStringLiteral("SELECT group_concat(\"项目编号\" || \"年度\") FROM \"申报书\"")).toString().toUtf8();

    text->setPlainText(typed);
    click(&w, "cmdQuery");
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QVERIFY2(m_folder->dialogs.last().message.text.contains(reason), qPrintable(m_folder->dialogs.last().message.text));
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误信息"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(!MyGlobal::QueryConfirmed);
    QCOMPARE(MyGlobal::QueryCondition, QString(typed).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // The earlier result stays as it was, and nothing was written.
    QCOMPARE(column(child<QTreeWidget>(&w, "lvw"), 1), QStringList{QStringLiteral("200410103")});
    QVERIFY(child<QAbstractButton>(&w, "cmdSave")->isEnabled());
    QCOMPARE(child<QLabel>(&w, "StatusBar1_Panel1")->text(), QStringLiteral("满足条件的记录共有： 1"));
    QCOMPARE(projectCount(), 4);
    QCOMPARE(
        querySql(QStringLiteral("SELECT group_concat(\"项目编号\" || \"年度\") FROM \"申报书\"")).toString().toUtf8(),
        before);
}

void TestQueryWindow::doubleClickOpensTheEditor()
{
    frmQueryMain w(m_folder->dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* list = child<QTreeWidget>(&w, "lvw");

    // An empty list opens nothing.
    int made = 0;
    w.setEditorFactory([&made](QWidget* parent) {
        ++made;
        return new QDialog(parent);
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(made, 0);

    child<QPlainTextEdit>(&w, "txtExpress")->setPlainText(QStringLiteral("年度='2005'"));
    click(&w, "cmdQuery");
    MyGlobal::CurrentReviewGroup = QStringLiteral("3");
    MyGlobal::CurrentItemYear = QStringLiteral("2001");

    // The real editor, on the project of the row double-clicked.
    w.setEditorFactory([this, &made](QWidget* parent) {
        ++made;
        return new frmQXTJ(m_folder->dialogs, parent);
    });
    QString caption, id, name, category, group;
    whenModal<frmQXTJ>([&](frmQXTJ* editor) {
        caption = editor->windowTitle();
        id = MyGlobal::CurrentItemId;
        name = MyGlobal::CurrentItemName;
        category = MyGlobal::CurrentCategory;
        group = MyGlobal::CurrentReviewGroup;
        editor->close();
    });
    QTreeWidgetItem* second = list->topLevelItem(1);
    clickListItem(list, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(second).center());
    QCOMPARE(made, 1);
    QCOMPARE(id, QStringLiteral("200520102"));
    QCOMPARE(name, QStringLiteral("雷达资料同化"));
    QCOMPARE(category, QStringLiteral("业务技术开发"));
    QCOMPARE(group, QStringLiteral("3"));
    QVERIFY2(caption.contains(QStringLiteral("200520102")), qPrintable(caption));
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    // Back from the editor the list is as the query left it.
    QCOMPARE(column(list, 1), (QStringList{"200510101", "200520102"}));
    QVERIFY(w.isVisible());
}

void TestQueryWindow::saveOpensTheSaveWindow()
{
    frmQueryMain w(m_folder->dialogs);
    w.show();
    child<QPlainTextEdit>(&w, "txtExpress")->setPlainText(QStringLiteral("年度='2005' AND\n推荐等级='1'"));
    click(&w, "cmdQuery");
    QVERIFY(child<QAbstractButton>(&w, "cmdSave")->isEnabled());
    bool opened = false;
    QString condition;
    whenModal<frmQuerySave>([&](frmQuerySave* save) {
        opened = save->parentWidget() == &w;
        condition = MyGlobal::QueryCondition;
        click(save, "cmdExit");
    });
    click(&w, "cmdSave");
    QVERIFY(opened);
    QCOMPARE(condition, QStringLiteral("年度='2005' AND 推荐等级='1'"));
}

void TestQueryWindow::keepsItsMinimumSize()
{
    frmQueryMain w(m_folder->dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize least(w.logicalDpiX() * 10125 / 1440, w.logicalDpiY() * 6600 / 1440);
    w.resize(200, 100);
    QCOMPARE(w.size(), least);
    auto* list = child<QTreeWidget>(&w, "lvw");
    const QSize small = list->size();
    w.resize(least + QSize(300, 200));
    QTRY_VERIFY(list->width() > small.width() && list->height() > small.height());
}

QTEST_MAIN(TestQueryWindow)
#include "tst_query_window.moc"
