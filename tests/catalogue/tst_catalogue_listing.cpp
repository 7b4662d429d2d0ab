/*
 * Checks frmVELK's list: what a year and a category list, the columns, the repair of empty 类别编号
 * values, header sorting, listing by a frmQuery condition, the inputs filled from a row,
 * status-bar hints and the enabled state of each mode. init gives each test five projects whose
 * oddities (a category with a trailing blank, a year with blanks around it, empty and Null grades)
 * are what the filter and column checks turn on. setYear and setKind drive the two combo boxes,
 * and whenModal answers the query window before cmdQuery opens it. listedFor runs one typed
 * condition over all years and returns sorted numbers or a message text, so the rows from
 * written_conditions and written_amounts can expect either.
 */
#include "CatalogueFixture.h"
#include "TestPart.h"
#include "WrittenAmounts.h"
#include "WrittenConditions.h"

#include "catalogue/frmQuery.h"
#include "catalogue/frmVELK.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>

using namespace catalogue_test;

// The catalogue's list: what a year and a category list, the columns, the repair of 类别编号, sorting, listing by
// a query condition, the selected row in the inputs, the hints and the modes.
class TestCatalogueListing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loadsTheWindow();
    void listsAYearInColumns();
    void filters_data();
    void filters();
    void repairsEmptyCategoryCodes();
    void emptyListing();
    void sortFlipsOnEveryHeaderClick();
    void sortsRunningNumbersAsText();
    void queryConditionWithWorkingYear();
    void queryConditionNamingTheYear();
    void choosingTheShownYearAgainSetsTheWorkingYear();
    void typedConditionKeepsOrInsideTheYear();
    void longConditionListsItsRows();
    void writtenConditions_data();
    void writtenConditions();
    void dateConditions_data();
    void dateConditions();
    void amountConditions_data();
    void amountConditions();
    void builderDates_data();
    void builderDates();
    void selectedRowFillsTheInputs();
    void hints();
    void modes();

private:
    // The numbers the catalogue lists, sorted, for a condition typed in its query window.
    QStringList listedFor(const QString& condition);
    void setYear(frmVELK& w, const QString& year);
    void setKind(frmVELK& w, const QString& kind);

    std::unique_ptr<TestProgramFolder> m_folder;
};

// A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
void TestCatalogueListing::init()
{
    // Each part of the split test runs only its own share; the others skip before any folder is
    // built.
    if (!runInTestPart())
        QSKIP("run by another part of this test");
    m_folder = std::make_unique<TestProgramFolder>();
    // 类别编号 defaults to 99 unless a row gives its own; year, category and name always overwrite
    // what more holds.
    const auto project = [](const char* number, const char* year, const char* kind, const char* name,
                            QVariantMap more = {}) {
        more.insert(QStringLiteral("年度"), QString::fromUtf8(year));
        more.insert(QStringLiteral("成果类别"), QString::fromUtf8(kind));
        if (!more.contains(QStringLiteral("类别编号")))
            more.insert(QStringLiteral("类别编号"), QStringLiteral("99"));
        more.insert(QStringLiteral("中文名称"), QString::fromUtf8(name));
        insertProject(QString::fromLatin1(number), more);
    };
    // Carries values in every grade column, so the column order can be read off row 0.
    project("200610101", "2006", "理论与方法研究", "丙",
            {{QStringLiteral("审定等级"), QStringLiteral("1")},
             {QStringLiteral("基层申报等级"), 2.5},
             {QStringLiteral("基层奖励等级"), 3},
             {QStringLiteral("英文名称"), QStringLiteral("Third")}});
    project("200620101", "2006", "业务技术开发 ", "甲"); // the category ends in a blank
    project("200510101", "2005", "理论与方法研究", "乙");
    project("200610110", " 2006 ", "公益服务", "丁"); // the year has blanks around it
    // An empty 推荐等级 against the Null ones of the other rows.
    project("200610109", "2006", "公益服务", "戊",
            {{QStringLiteral("推荐等级"), QStringLiteral("")}, {QStringLiteral("基层申报等级"), 1}});
}

void TestCatalogueListing::cleanup()
{
    m_folder.reset();
}

void TestCatalogueListing::setYear(frmVELK& w, const QString& year)
{
    auto* box = child<QComboBox>(&w, "cboYear");
    // A year that is not an entry, such as 1999 or an empty text, is typed into the editable box
    // instead.
    const int i = box->findText(year);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(year);
}

void TestCatalogueListing::setKind(frmVELK& w, const QString& kind)
{
    auto* box = child<QComboBox>(&w, "cboKind");
    // An empty kind selects the empty first entry.
    box->setCurrentIndex(box->findText(kind));
    QVERIFY(box->currentText() == kind);
}

void TestCatalogueListing::loadsTheWindow()
{
    frmVELK w(m_folder->dialogs);
    QCOMPARE(w.windowTitle(), QStringLiteral("Velk目录"));
    auto* year = child<QComboBox>(&w, "cboYear");
    const int now = QDate::currentDate().year();
    // (全部) plus the current year and the twenty before it: 1 + 21 = 22 entries.
    QCOMPARE(year->count(), 22);
    QCOMPARE(year->itemText(0), QStringLiteral("(全部)"));
    QCOMPARE(year->itemText(21), QString::number(now - 20));
    QCOMPARE(year->currentText(), QString::number(now));
    // Opening the window already sets the working year.
    QCOMPARE(MyGlobal::CurrentItemYear, QString::number(now));

    // Category box: an empty entry, then the names longer than one character in table order.
    execSql(QStringLiteral("INSERT INTO \"成果类别\" VALUES ('34', '杂')"));
    frmVELK again(m_folder->dialogs);
    auto* kind = child<QComboBox>(&again, "cboKind");
    // The one-character name 杂 is left out of the count and cannot be found.
    QCOMPARE(kind->count(), 14);
    QCOMPARE(kind->itemText(0), QString());
    QCOMPARE(kind->itemText(1), QStringLiteral("基础研究类"));
    QCOMPARE(kind->findText(QStringLiteral("杂")), -1);
    QCOMPARE(child<QComboBox>(&again, "cboGroup")->currentText(), QStringLiteral("(全部)"));
    QVERIFY(child<QComboBox>(&again, "cboGroup")->isHidden());
    // Nothing is listed until a load.
    QCOMPARE(listRowCount(child<QTreeView>(&again, "lvw1")), 0);
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestCatalogueListing::listsAYearInColumns()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, QStringLiteral("2006"));
    click(&w, "cmdLoad");
    auto* list = child<QTreeView>(&w, "lvw1");

    QStringList headers;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        headers.append(list->model()->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(headers,
             (QStringList{QStringLiteral("序号"), QStringLiteral("项目编号"), QStringLiteral("成果类别"),
                          QStringLiteral("中文名称"), QStringLiteral("推荐局奖等级"), QStringLiteral("获局奖等级"),
                          QStringLiteral("基层申报等级"), QStringLiteral("基层获奖等级"), QStringLiteral("年度"),
                          QStringLiteral("英文名称")}));
    // All four 2006 projects, sorted by number; 200610110 is listed although its stored year is "
    // 2006 ".
    QCOMPARE(column(list, 1), (QStringList{QStringLiteral("200610101"), QStringLiteral("200610109"),
                                           QStringLiteral("200610110"), QStringLiteral("200620101")}));
    // Column 0 is a running number, not stored data.
    QCOMPARE(column(list, 0),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));

    QStringList texts;
    for (int c = 1; c < list->model()->columnCount(); ++c)
        texts.append(listText(list, 0, c));
    // Row 0 shows 审定等级 under 获局奖等级 and 基层奖励等级 under 基层获奖等级; its Null 推荐等级 shows as a blank.
    QCOMPARE(texts, (QStringList{QStringLiteral("200610101"), QStringLiteral("理论与方法研究"), QStringLiteral("丙"),
                                 QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("3"),
                                 QStringLiteral("2006"), QStringLiteral("Third")}));
    // An empty 推荐等级 stays empty, a Null one shows a blank; a Null 基层申报等级 shows empty text.
    QCOMPARE(listText(list, 1, 4), QString());
    // Row 1 is 200610109, row 2 is 200610110, which has no grades at all.
    QCOMPARE(listText(list, 1, 6), QStringLiteral("1"));
    QCOMPARE(listText(list, 2, 6), QString());
    QCOMPARE(listText(list, 2, 7), QString());

    QCOMPARE(MyGlobal::CurrentItemYear, QStringLiteral("2006"));
    QCOMPARE(listCurrentRow(list), 0);
    // The title shows the current row and the row count.
    QCOMPARE(w.windowTitle(), QStringLiteral("Velk目录 - 1/4"));
    QVERIFY(child<QAbstractButton>(&w, "cmdEdit")->isEnabled());
    QVERIFY(child<QAbstractButton>(&w, "cmdDelete")->isEnabled());
}

void TestCatalogueListing::filters_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("all years, no category")
        << QStringLiteral("(全部)") << QString()
        << QStringList{QStringLiteral("200510101"), QStringLiteral("200610101"), QStringLiteral("200610109"),
                       QStringLiteral("200610110"), QStringLiteral("200620101")};
    QTest::newRow("empty year box lists all years")
        << QString() << QStringLiteral("理论与方法研究")
        << QStringList{QStringLiteral("200510101"), QStringLiteral("200610101")};
    QTest::newRow("year and category") << QStringLiteral("2006") << QStringLiteral("公益服务")
                                       << QStringList{QStringLiteral("200610109"), QStringLiteral("200610110")};
    // Stored as "业务技术开发 ", so a listing with a year finds nothing, while one over all years
    // matches it.
    QTest::newRow("with a year the stored category is not trimmed")
        << QStringLiteral("2006") << QStringLiteral("业务技术开发") << QStringList{};
    QTest::newRow("over all years it is")
        << QStringLiteral("(全部)") << QStringLiteral("业务技术开发") << QStringList{QStringLiteral("200620101")};
    QTest::newRow("a typed year") << QStringLiteral("2005") << QString() << QStringList{QStringLiteral("200510101")};
}

void TestCatalogueListing::filters()
{
    QFETCH(QString, year);
    QFETCH(QString, kind);
    QFETCH(QStringList, numbers);
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, year);
    setKind(w, kind);
    click(&w, "cmdLoad");
    QCOMPARE(column(child<QTreeView>(&w, "lvw1"), 1), numbers);
    // (全部) clears the working year; any other text, the empty one included, becomes it.
    QCOMPARE(MyGlobal::CurrentItemYear, year == QStringLiteral("(全部)") ? QString() : year);
}

void TestCatalogueListing::repairsEmptyCategoryCodes()
{
    // Null, empty and unknown-category rows, all of which loading must look at.
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"类别编号\" = NULL WHERE \"项目编号\" = '200610101'"));
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"类别编号\" = '' WHERE \"项目编号\" = '200610109'"));
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"成果类别\" = '无此类别' WHERE \"项目编号\" = '200610110'"));
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"类别编号\" = NULL WHERE \"项目编号\" = '200610110'"));
    // A category unlike any row's, so a repair that used it instead of the row's own category
    // would fail the checks below.
    MyGlobal::CurrentCategory = QStringLiteral("之前打开的类别");

    frmVELK w(m_folder->dialogs);
    setYear(w, QStringLiteral("2006"));
    click(&w, "cmdLoad");
    const auto code = [](const char* number) {
        return querySql(QStringLiteral("SELECT \"类别编号\" FROM \"申报书\" WHERE \"项目编号\" = ?"),
                        {QString::fromLatin1(number)});
    };
    // Filled from the row's category: 理论与方法研究 gives 11 and 公益服务 gives 31.
    QCOMPARE(code("200610101").toString(), QStringLiteral("11"));
    QCOMPARE(code("200610109").toString(), QStringLiteral("31"));
    // Written as an empty string, not Null.
    QCOMPARE(code("200610110"), QVariant(QStringLiteral("")));    // no category name occurs in it
    QCOMPARE(code("200620101").toString(), QStringLiteral("99")); // a code that was there is kept
}

void TestCatalogueListing::emptyListing()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, QStringLiteral("2006"));
    click(&w, "cmdLoad");
    QCOMPARE(child<QLineEdit>(&w, "txtQxID")->text(), QStringLiteral("200610101"));

    setYear(w, QStringLiteral("1999"));
    setKind(w, QStringLiteral("公益服务"));
    click(&w, "cmdLoad");
    // The message names both conditions that were set, with the category in quotes.
    const auto& box = m_folder->dialogs.last().message;
    QCOMPARE(box.text, QStringLiteral("现在数据库中没有满足条件的申请记录, 您可以按 '添加' 按钮加入新记录 !\n\n"
                                      ">>> 您设置的条件：年度=1999,  成果类别='公益服务' <<<"));
    QCOMPARE(box.title, QStringLiteral("Velk目录"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(w.windowTitle(), QStringLiteral("Velk目录"));
    // All three inputs are emptied along with the list.
    QCOMPARE(child<QLineEdit>(&w, "txtQxID")->text(), QString());
    QCOMPARE(child<QLineEdit>(&w, "txtCname")->text(), QString());
    QCOMPARE(child<QPlainTextEdit>(&w, "txtEname")->toPlainText(), QString());
    QVERIFY(!child<QAbstractButton>(&w, "cmdEdit")->isEnabled());
    QVERIFY(!child<QAbstractButton>(&w, "cmdDelete")->isEnabled());
    QVERIFY(child<QAbstractButton>(&w, "cmdAdd")->isEnabled());
}

void TestCatalogueListing::sortFlipsOnEveryHeaderClick()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    setYear(w, QStringLiteral("(全部)"));
    click(&w, "cmdLoad");
    auto* list = child<QTreeView>(&w, "lvw1");
    const QStringList ascending = column(list, 1);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    const QStringList oneToFive{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                QStringLiteral("5")};

    // The list is already ascending, so the first click keeps the order and the second reverses
    // it.
    clickListHeader(list, 1);
    QCOMPARE(column(list, 1), ascending);
    clickListHeader(list, 1);
    QCOMPARE(column(list, 1), descending);
    // The running numbers are renumbered after each sort instead of moving with their rows.
    QCOMPARE(column(list, 0), oneToFive);

    // Another column goes on with the one order setting: ascending now.
    clickListHeader(list, 3);
    // By character code: 丁, 丙, 乙, 戊, 甲.
    QCOMPARE(column(list, 3), (QStringList{QStringLiteral("丁"), QStringLiteral("丙"), QStringLiteral("乙"),
                                           QStringLiteral("戊"), QStringLiteral("甲")}));
    clickListHeader(list, 3);
    QCOMPARE(column(list, 3), (QStringList{QStringLiteral("甲"), QStringLiteral("戊"), QStringLiteral("乙"),
                                           QStringLiteral("丙"), QStringLiteral("丁")}));
    QCOMPARE(column(list, 0), oneToFive);
}

void TestCatalogueListing::sortsRunningNumbersAsText()
{
    // 200630001 to 200630007, so twelve rows are listed over all years.
    for (int i = 1; i <= 7; ++i)
        insertProject(QStringLiteral("20063000%1").arg(i), {{QStringLiteral("年度"), QStringLiteral("2006")}});
    frmVELK w(m_folder->dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    setYear(w, QStringLiteral("(全部)"));
    click(&w, "cmdLoad");
    auto* list = child<QTreeView>(&w, "lvw1");
    QCOMPARE(listRowCount(list), 12);
    const QStringList before = column(list, 1);

    clickListHeader(list, 0); // ascending by the running number as text: 1, 10, 11, 12, 2, ..., 9
    // As text the order is 1, 10, 11, 12, 2 … 9, so before[0], then before[9..11], then
    // before[1..8].
    QStringList expected{before[0], before[9], before[10], before[11]};
    for (int i = 1; i <= 8; ++i)
        expected.append(before[i]);
    QCOMPARE(column(list, 1), expected);
    QStringList renumbered;
    for (int i = 1; i <= 12; ++i)
        renumbered.append(QString::number(i));
    QCOMPARE(column(list, 0), renumbered);
}

void TestCatalogueListing::queryConditionWithWorkingYear()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, QStringLiteral("2006"));
    // Registered before cmdQuery opens the window modally; the callback fills it and presses OK.
    whenModal<frmQuery>([](frmQuery* q) {
        child<QCheckBox>(q, "chkCname")->setChecked(true);
        auto* op = child<QComboBox>(q, "cboRelationCname");
        op->setCurrentIndex(op->findText(QStringLiteral("<>")));
        child<QLineEdit>(q, "txtValueCname")->setText(QStringLiteral("丙"));
        click(q, "cmdOK");
    });
    click(&w, "cmdQuery");
    // The condition as the query window builds it from the ticked field, operator and value.
    QCOMPARE(MyGlobal::QueryCondition, QStringLiteral("中文名称<>'丙'"));
    // Combined with the working year as stored: the row with blanks around its year is not listed; table order.
    QCOMPARE(column(child<QTreeView>(&w, "lvw1"), 1),
             (QStringList{QStringLiteral("200620101"), QStringLiteral("200610109")}));
    QCOMPARE(child<QComboBox>(&w, "cboYear")->currentText(), QStringLiteral("2006"));
    QVERIFY(child<QAbstractButton>(&w, "cmdEdit")->isEnabled());
}

void TestCatalogueListing::queryConditionNamingTheYear()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, QStringLiteral("2006"));
    whenModal<frmQuery>([](frmQuery* q) {
        child<QCheckBox>(q, "chkYear")->setChecked(true);
        child<QLineEdit>(q, "txtValueYear")->setText(QStringLiteral("2005"));
        click(q, "cmdOK");
    });
    click(&w, "cmdQuery");
    // A condition naming the year moves the box to (全部) and clears the working year, so only the
    // 2005 project is listed.
    QCOMPARE(child<QComboBox>(&w, "cboYear")->currentIndex(), 0);
    QCOMPARE(MyGlobal::CurrentItemYear, QString());
    QCOMPARE(column(child<QTreeView>(&w, "lvw1"), 1), QStringList{QStringLiteral("200510101")});

    // Cancelled: nothing changes.
    whenModal<frmQuery>([](frmQuery* q) { click(q, "cmdCancel"); });
    click(&w, "cmdQuery");
    QCOMPARE(column(child<QTreeView>(&w, "lvw1"), 1), QStringList{QStringLiteral("200510101")});
}

void TestCatalogueListing::choosingTheShownYearAgainSetsTheWorkingYear()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* year = child<QComboBox>(&w, "cboYear");
    setYear(w, QStringLiteral("(全部)"));
    click(&w, "cmdLoad");
    auto* list = child<QTreeView>(&w, "lvw1");
    clickListRow(list, 1); // a project of 2006: the year box shows its year
    // After this reload the box is on (全部) while the working year is still 2006.
    click(&w, "cmdLoad");
    QCOMPARE(MyGlobal::CurrentItemYear, QStringLiteral("2006"));
    QCOMPARE(year->currentIndex(), 0);

    // The user picks "(全部)" from the drop-down, the entry the box is still on: all years again.
    year->showPopup();
    QAbstractItemView* popup = year->view();
    QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
    // Waiting past the double-click interval keeps this click from pairing with an earlier one.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // Picks the entry the box is already on, so the index does not change; the working year must
    // still be cleared.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(year->model()->index(0, 0)).center());
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(year->currentText(), QStringLiteral("(全部)"));
    QCOMPARE(MyGlobal::CurrentItemYear, QString());

    whenModal<frmQuery>([](frmQuery* q) {
        child<QCheckBox>(q, "chkCname")->setChecked(true);
        child<QLineEdit>(q, "txtValueCname")->setText(QStringLiteral("乙"));
        click(q, "cmdOK");
    });
    click(&w, "cmdQuery");
    // With no working year, the 2005 project 乙 is found.
    QCOMPARE(column(list, 1), QStringList{QStringLiteral("200510101")});
}

void TestCatalogueListing::typedConditionKeepsOrInsideTheYear()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, QStringLiteral("2006"));
    whenModal<frmQuery>([](frmQuery* q) {
        child<QTabWidget>(q, "SSTab1")->setCurrentIndex(1);
        child<QPlainTextEdit>(q, "txtExpress")->setPlainText(QStringLiteral("中文名称='乙' OR\n中文名称='甲'"));
        click(q, "cmdOK");
    });
    click(&w, "cmdQuery");
    // 乙 is a project of 2005: the OR does not reach past the working year.
    QCOMPARE(column(child<QTreeView>(&w, "lvw1"), 1), QStringList{QStringLiteral("200620101")});

    // A condition that finds nothing shows the empty-listing message with both boxes, which show the row that
    // was listed last.
    whenModal<frmQuery>([](frmQuery* q) {
        child<QTabWidget>(q, "SSTab1")->setCurrentIndex(1);
        child<QPlainTextEdit>(q, "txtExpress")->setPlainText(QStringLiteral("中文名称='无'"));
        click(q, "cmdOK");
    });
    click(&w, "cmdQuery");
    // Nothing is found, so edit is disabled again.
    QCOMPARE(listRowCount(child<QTreeView>(&w, "lvw1")), 0);
    QVERIFY(m_folder->dialogs.last().message.text.endsWith(
        QStringLiteral(">>> 您设置的条件：年度=2006,  成果类别='业务技术开发' <<<")));
    QVERIFY(!child<QAbstractButton>(&w, "cmdEdit")->isEnabled());
}

// Five hundred project numbers joined by OR, as a user makes them with 加入 one after another: the catalogue
// lists them; past what the database takes, the refusal says which limit was passed.
void TestCatalogueListing::longConditionListsItsRows()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, QStringLiteral("2006"));
    QStringList numbers;
    // 498 numbers held by no project, then two 2006 ones: 500 terms in all.
    for (int i = 0; i < 498; ++i)
        numbers.append(QStringLiteral("项目编号='2099%1'").arg(i, 5, 10, QLatin1Char('0')));
    numbers.append(QStringLiteral("项目编号='200610109'"));
    numbers.append(QStringLiteral("项目编号='200620101'"));
    const auto typed = [](const QString& condition) {
        return [condition](frmQuery* q) {
            child<QTabWidget>(q, "SSTab1")->setCurrentIndex(1);
            child<QPlainTextEdit>(q, "txtExpress")->setPlainText(condition);
            click(q, "cmdOK");
        };
    };
    whenModal<frmQuery>(typed(numbers.join(QStringLiteral(" OR "))));
    click(&w, "cmdQuery");
    // The two real projects, in table order.
    QCOMPARE(column(child<QTreeView>(&w, "lvw1"), 1),
             (QStringList{QStringLiteral("200620101"), QStringLiteral("200610109")}));

    QStringList contains;
    for (int i = 0; i < 1200; ++i)
        contains.append(QStringLiteral("InStr(中文名称,'%1')>0").arg(i));
    // Cleared so only the messages of the refused attempt are read.
    m_folder->dialogs.clear();
    QString refusal;
    whenModal<frmQuery>([&](frmQuery* q) {
        // 1200 InStr terms; the query window keeps itself open, so cmdCancel closes it.
        typed(contains.join(QStringLiteral(" OR ")))(q); // refused: the query window stays open
        if (!m_folder->dialogs.messages().isEmpty())
            refusal = m_folder->dialogs.last().message.text;
        click(q, "cmdCancel");
    });
    click(&w, "cmdQuery");
    // The refusal names the 1000-level limit that was passed.
    QVERIFY2(refusal.contains(QStringLiteral("1000 层")), qPrintable(refusal));
    // The refused condition leaves the earlier listing in place.
    QCOMPARE(column(child<QTreeView>(&w, "lvw1"), 1),
             (QStringList{QStringLiteral("200620101"), QStringLiteral("200610109")}));
}

void TestCatalogueListing::writtenConditions_data()
{
    written_conditions::addRows();
}

// Typed on the free-expression tab of 查询 over all years.
void TestCatalogueListing::writtenConditions()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, numbers);
    // Stores the projects the condition rows refer to before listing.
    written_conditions::storeProjects();
    QCOMPARE(listedFor(condition), numbers);
}

void TestCatalogueListing::dateConditions_data()
{
    written_conditions::addDateRows();
}

// Days, moments and dates in words against the moments they are: the quoted and #…# forms list the same projects.
void TestCatalogueListing::dateConditions()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, numbers);
    written_conditions::storeDatedProjects();
    QCOMPARE(listedFor(condition), numbers);
}

void TestCatalogueListing::amountConditions_data()
{
    written_amounts::addRows();
}

// Amounts typed with their unit words, separators and full-width digits list the projects that hold them, as the
// editor stores the same texts; a text that gives no amount is refused by name, never an empty list.
void TestCatalogueListing::amountConditions()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, numbers);
    QFETCH(QString, refusal);
    written_amounts::storeProjects();
    // check compares either the listed numbers or the expected refusal text.
    written_amounts::check(listedFor(condition), numbers, refusal);
}

void TestCatalogueListing::builderDates_data()
{
    written_conditions::addBuilderDateRows();
    written_conditions::addBuilderMomentRows();
}

// The builder of 自定义方式查询 given a day lists the projects whose stored day or moment falls on it, or before its
// start, or after its end; given a time of day, that moment.
void TestCatalogueListing::builderDates()
{
    QFETCH(QString, op);
    QFETCH(QString, date);
    QFETCH(QString, line);
    QFETCH(QStringList, numbers);
    written_conditions::storeDatedProjects();
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, QStringLiteral("(全部)"));
    QString built;
    // The builder's cmdAdd writes a line into txtExpress, read back before OK is pressed.
    whenModal<frmQuery>([&](frmQuery* q) {
        child<QTabWidget>(q, "SSTab1")->setCurrentIndex(1);
        auto* fields = child<QComboBox>(q, "cboField");
        fields->setCurrentIndex(fields->findText(QStringLiteral("起始时间")));
        auto* ops = child<QComboBox>(q, "cboRelation");
        ops->setCurrentIndex(ops->findText(op));
        child<QLineEdit>(q, "txtValue")->setText(date);
        click(q, "cmdAdd");
        built = child<QPlainTextEdit>(q, "txtExpress")->toPlainText();
        click(q, "cmdOK");
        // A refused condition leaves the window open; cancel ends its modal run.
        if (q->isVisible())
            click(q, "cmdCancel");
    });
    click(&w, "cmdQuery");
    QCOMPARE(built, line);
    const QStringList shown = m_folder->dialogs.texts();
    // An empty expectation means exactly one message: the no-records one.
    if (numbers.isEmpty()) {
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().startsWith(QStringLiteral("现在数据库中没有满足条件的申请记录")));
        return;
    }
    // Otherwise any message fails the row and is shown.
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
    QStringList listed = column(child<QTreeView>(&w, "lvw1"), 1);
    listed.sort();
    QCOMPARE(listed, numbers);
}

QStringList TestCatalogueListing::listedFor(const QString& condition)
{
    frmVELK w(m_folder->dialogs);
    w.show();
    setYear(w, QStringLiteral("(全部)"));
    // The condition goes straight into the free-expression tab, bypassing the builder.
    whenModal<frmQuery>([&](frmQuery* q) {
        child<QTabWidget>(q, "SSTab1")->setCurrentIndex(1);
        child<QPlainTextEdit>(q, "txtExpress")->setPlainText(condition);
        click(q, "cmdOK");
        if (q->isVisible())
            click(q, "cmdCancel"); // refused: the message says why
    });
    click(&w, "cmdQuery");
    const QStringList shown = m_folder->dialogs.texts();
    // The no-records message alone gives an empty list, so rows that expect nothing match.
    if (shown.size() == 1 && shown.first().startsWith(QStringLiteral("现在数据库中没有满足条件的申请记录")))
        return {}; // nothing found, as the window says
    // Any other message becomes the single element, so it appears in the failed comparison.
    if (!shown.isEmpty())
        return {shown.join(QLatin1Char('|'))};
    // A listing made from a changed condition would match by chance; the marker makes it fail.
    if (MyGlobal::QueryCondition != condition)
        return {QStringLiteral("condition not taken: ") + MyGlobal::QueryCondition};
    QStringList listed = column(child<QTreeView>(&w, "lvw1"), 1);
    listed.sort();
    return listed;
}

void TestCatalogueListing::selectedRowFillsTheInputs()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    setYear(w, QStringLiteral("(全部)"));
    click(&w, "cmdLoad");
    auto* list = child<QTreeView>(&w, "lvw1");
    clickListRow(list, 4); // 200620101, category "业务技术开发 "
    QCOMPARE(w.windowTitle(), QStringLiteral("Velk目录 - 5/5"));
    QCOMPARE(child<QLineEdit>(&w, "txtQxID")->text(), QStringLiteral("200620101"));
    QCOMPARE(child<QLineEdit>(&w, "txtCname")->text(), QStringLiteral("甲"));
    // The category box shows the name without the stored trailing blank.
    QCOMPARE(child<QComboBox>(&w, "cboKind")->currentText(), QStringLiteral("业务技术开发"));
    // Selecting a row sets the year box to that project's year.
    QCOMPARE(child<QComboBox>(&w, "cboYear")->currentText(), QStringLiteral("2006"));

    clickListRow(list, 1); // 200610101 with its English name
    QCOMPARE(w.windowTitle(), QStringLiteral("Velk目录 - 2/5"));
    QCOMPARE(child<QPlainTextEdit>(&w, "txtEname")->toPlainText(), QStringLiteral("Third"));
    QCOMPARE(child<QComboBox>(&w, "cboKind")->currentText(), QStringLiteral("理论与方法研究"));
}

void TestCatalogueListing::hints()
{
    frmVELK w(m_folder->dialogs);
    w.show();
    auto* status = child<QStatusBar>(&w, "StatusBar1");
    // Focus events are sent directly, so no window activation or real focus change is needed.
    const auto focus = [](QWidget* input, QEvent::Type type) {
        QFocusEvent e(type);
        QApplication::sendEvent(input, &e);
    };
    focus(child<QLineEdit>(&w, "txtQxID"), QEvent::FocusIn);
    QCOMPARE(status->currentMessage(),
             QStringLiteral("成果编号由长度不超过9个数字组成, 不能与已有编号重复，并且必须填写 !"));
    focus(child<QLineEdit>(&w, "txtQxID"), QEvent::FocusOut);
    // Leaving an input clears the hint.
    QCOMPARE(status->currentMessage(), QString());
    focus(child<QLineEdit>(&w, "txtCname"), QEvent::FocusIn);
    QCOMPARE(status->currentMessage(),
             QStringLiteral("项目中文名称: 应当简明、准确地反映出项目的技术内容和特征，字数（含符号）不超过30个汉字."));
    focus(child<QPlainTextEdit>(&w, "txtEname"), QEvent::FocusIn);
    QCOMPARE(status->currentMessage(), QStringLiteral("项目英文名：应翻译准确，不超过200个英文字符."));
    focus(child<QPlainTextEdit>(&w, "txtEname"), QEvent::FocusOut);
    QCOMPARE(status->currentMessage(), QString());
}

void TestCatalogueListing::modes()
{
    frmVELK w(m_folder->dialogs);
    w.setEditorFactory([](QWidget* parent) { return new QDialog(parent); });
    w.show();
    // One character for each named control, 1 when enabled, in the order of the letter row below.
    const auto state = [&w] {
        QString s;
        for (const char* name :
             {"cmdLoad", "cmdQuery", "cmdAdd", "cmdClose", "cmdEdit", "cmdDelete", "cmdNext", "cmdOK", "cmdCancel",
              "cmdSel", "txtQxID", "txtCname", "txtEname", "cboYear", "cboKind", "lvw1"})
            s += child<QWidget>(&w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    //                     L Q A X E D N O C S # c e y k l
    QCOMPARE(state(), QStringLiteral("1111000000000111"));
    setYear(w, QStringLiteral("2006"));
    click(&w, "cmdLoad");
    // A load enables Edit, Delete and Next; Next needs the factory set above.
    QCOMPARE(state(), QStringLiteral("1111111000000111"));
    click(&w, "cmdAdd");
    QCOMPARE(MyGlobal::EditMode, qint16(1));
    // Adding locks every list button, the kind box and the list, and opens OK, Cancel, cmdSel, the
    // three inputs and the year box.
    QCOMPARE(state(), QStringLiteral("0000000111111100"));
    QCOMPARE(child<QLineEdit>(&w, "txtQxID")->text(), QString());
    click(&w, "cmdCancel");
    QCOMPARE(state(), QStringLiteral("1111111000000111"));
    // Cancel after adding shows the current row again.
    QCOMPARE(child<QLineEdit>(&w, "txtQxID")->text(), QStringLiteral("200610101")); // the list shows its row again
    click(&w, "cmdEdit");
    QCOMPARE(MyGlobal::EditMode, qint16(2));
    QCOMPARE(state(), QStringLiteral("0000000111111100"));
    // Editing keeps the row's values in the inputs.
    QCOMPARE(child<QLineEdit>(&w, "txtQxID")->text(), QStringLiteral("200610101"));

    // "取消" with an empty list keeps what was typed.
    click(&w, "cmdCancel");
    setYear(w, QStringLiteral("1999"));
    click(&w, "cmdLoad");
    QCOMPARE(state(), QStringLiteral("1111000000000111"));
    click(&w, "cmdAdd");
    QTest::keyClicks(child<QLineEdit>(&w, "txtQxID"), QStringLiteral("123"));
    click(&w, "cmdCancel");
    QCOMPARE(child<QLineEdit>(&w, "txtQxID")->text(), QStringLiteral("123"));
    // The typed text stays, but the input is locked again.
    QVERIFY(!child<QLineEdit>(&w, "txtQxID")->isEnabled());
}

QTEST_MAIN(TestCatalogueListing)
#include "tst_catalogue_listing.moc"
