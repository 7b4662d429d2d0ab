// Tab 1: the review sheet for staff of the administration's organs (审查表1).
#include "ContributorsTestKit.h"
#include "units/YearMonthEdit.h"

#include <QtTest>

using namespace contributorstest;
using Button = Dialogs::Button;

// Drives the first review-sheet tab of the contributors window through its widgets and checks both
// the screen and the rows of the 审查表1 table. Each test builds a Tab1 fixture, which opens a
// project and by default adds three contributors, then seeds sheets with addSheet before open() so
// the window loads them on opening. Dialog answers are queued through folder.dialogs.answer before
// the action that asks, and the questions shown are read back through shown() and last(). Together
// the tests pin down blank defaults, the save-before-switch question, leaving-date parsing,
// overwrite protection, untouched stored values, field truncation and deletion.
class TestReviewSheet1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankSheetWithoutSheets();
    void pickedNameStartsANewSheet();
    void pickWithChanges_data();
    void pickWithChanges();
    void leavingDate_data();
    void leavingDate();
    void typedExistingNameAsksBeforeOverwriting_data();
    void typedExistingNameAsksBeforeOverwriting();
    void untouchedStoredValuesStay();
    void departmentIsCutToItsField();
    void deleteTakesTheSheetOnScreen();
    void deletingTheLastSheetLeavesABlankSheet();
    void listClickWithoutContributorsChangesNothing();
};

namespace {

// Table name used by addSheet, rowCount and field; the raw SQL strings below spell it out again,
// so both must change together.
const QString kTable = QStringLiteral("审查表1");

// Tab 1 fixture whose accessors find widgets by object name, so renaming a widget in the window
// breaks every test that goes through them.
struct Tab1 : WindowFixture
{
    // With contributors false no names are added, which listClickWithoutContributorsChangesNothing
    // relies on; with them the name box holds exactly three entries.
    explicit Tab1(bool contributors = true)
    {
        openProject();
        if (contributors) {
            addContributor(1, QStringLiteral("张三"));
            addContributor(2, QStringLiteral("李四"));
            addContributor(3, QStringLiteral("王五"));
        }
    }
    // Every test seeds its sheets before calling this, so the window lists them when it opens.
    frmQXTJ_T8* open() { return openOnTab(1); }
    QTreeWidget* list() { return c<QTreeWidget>(QStringLiteral("lvw2")); }
    QComboBox* name() { return c<QComboBox>(QStringLiteral("cboName2")); }
    QPlainTextEdit* contribution() { return c<QPlainTextEdit>(QStringLiteral("txtComment21")); }
    // Clears the box before appending, so afterwards it holds exactly text and the comparisons on
    // the contribution box hold.
    void write(const QString& text)
    {
        contribution()->clear();
        appendText(contribution(), text);
    }
};

} // namespace

// With no stored sheets the tab opens empty: no list rows, no name chosen, default dates and the
// project's name and kind filled in.
void TestReviewSheet1::blankSheetWithoutSheets()
{
    Tab1 t;
    t.open();
    const int year = QDate::currentDate().year();
    QCOMPARE(t.list()->topLevelItemCount(), 0);
    QVERIFY(t.name()->currentText().isEmpty());
    QCOMPARE(t.name()->count(), 3);
    // For a current year Y the start box defaults to Y-5, the end box to Y-1 and the third date
    // box to Y-5.
    QCOMPARE(t.c<YearMonthEdit>(QStringLiteral("txtDate21"))->fullDate().year(), year - 5);
    QCOMPARE(t.c<YearMonthEdit>(QStringLiteral("txtDate22"))->fullDate().year(), year - 1);
    QCOMPARE(t.c<YearMonthEdit>(QStringLiteral("txtDate23"))->fullDate().year(), year - 5);
    QVERIFY(t.c<QLineEdit>(QStringLiteral("txtDate24"))->text().isEmpty());
    QCOMPARE(t.c<QLineEdit>(QStringLiteral("txtItemName2"))->text(), QStringLiteral("气象雷达组网技术"));
    QCOMPARE(t.c<QLineEdit>(QStringLiteral("txtQxKind"))->text(), QStringLiteral("技术开发类"));
    QVERIFY(t.c<QComboBox>(QStringLiteral("cboRank21"))->currentText().isEmpty());
    // Delete is shown but disabled, since no stored sheet is on screen.
    auto* del = t.c<QPushButton>(QStringLiteral("cmdDelete"));
    QVERIFY(del->isVisible());
    QVERIFY(!del->isEnabled());
    // Column 5 of the list carries the department, the field departmentIsCutToItsField checks.
    QCOMPARE(t.list()->headerItem()->text(5), QStringLiteral("所属司室"));
}

// Picking a name on a blank sheet starts a new sheet without asking; the first save inserts a row
// and the second updates that same row.
void TestReviewSheet1::pickedNameStartsANewSheet()
{
    Tab1 t;
    t.open();
    userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate21")), QDate(2001, 4, 1));
    userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate22")), QDate(2003, 9, 30));
    QVERIFY(pick(t.c<QComboBox>(QStringLiteral("cboRank21")), QStringLiteral("处长")));
    t.write(QStringLiteral("旧的文字"));
    QVERIFY(pick(t.name(), QStringLiteral("李四")));
    // Nothing asked, the texts emptied, the dates and the post kept.
    QVERIFY(t.folder.dialogs.shown().isEmpty());
    QVERIFY(t.contribution()->toPlainText().isEmpty());
    QCOMPARE(t.c<QComboBox>(QStringLiteral("cboRank21"))->currentText(), QStringLiteral("处长"));
    QCOMPARE(t.list()->topLevelItemCount(), 0);

    // Saving is what creates the row: the list stayed empty after the pick.
    t.write(QStringLiteral("负责测试"));
    t.save();
    QVERIFY(t.folder.dialogs.shown().isEmpty());
    QCOMPARE(rowCount(kTable), 1);
    // Only one row exists, so the unfiltered query returns its ID.
    const qint64 id = querySql(QStringLiteral("SELECT \"ID\" FROM \"审查表1\"")).toLongLong();
    QCOMPARE(field(kTable, id, QStringLiteral("项目编号")).toString(), kProject);
    QCOMPARE(field(kTable, id, QStringLiteral("项目名称")).toString(), QStringLiteral("气象雷达组网技术"));
    QCOMPARE(field(kTable, id, QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
    QCOMPARE(field(kTable, id, QStringLiteral("成果类别")).toString(), QStringLiteral("技术开发类"));
    QCOMPARE(field(kTable, id, QStringLiteral("职务")).toString(), QStringLiteral("处长"));
    // Dates are stored as two-digit year, month and day: 2001-04-01 becomes 01-04-01 and
    // 2003-09-30 becomes 03-09-30.
    QCOMPARE(field(kTable, id, QStringLiteral("起始时间")).toString(), QStringLiteral("01-04-01"));
    QCOMPARE(field(kTable, id, QStringLiteral("截止时间")).toString(), QStringLiteral("03-09-30"));
    // The untouched leaving-date box is stored as empty.
    QCOMPARE(field(kTable, id, QStringLiteral("进入时间2")).toString(), QString());
    QCOMPARE(field(kTable, id, QStringLiteral("主要贡献")).toString(), QStringLiteral("负责测试"));
    // EditMode is 1 right after the insert; the second save below leaves it at 2.
    QCOMPARE(MyGlobal::EditMode, qint16(1));
    // Column 0 numbers the rows from 1 and column 1 holds the row's ID.
    QCOMPARE(column(t.list(), 0), QStringList{QStringLiteral("1")});
    QCOMPARE(t.list()->topLevelItem(0)->text(1), QString::number(id));
    QCOMPARE(selectedRow(t.list()), 0);
    QVERIFY(t.c<QPushButton>(QStringLiteral("cmdDelete"))->isEnabled());

    // A second save edits the same row and refreshes the same list row.
    QVERIFY(pick(t.c<QComboBox>(QStringLiteral("cboRank21")), QStringLiteral("副处长")));
    // No question is asked, because the sheet already has its row.
    t.save();
    QCOMPARE(rowCount(kTable), 1);
    QCOMPARE(MyGlobal::EditMode, qint16(2));
    QCOMPARE(field(kTable, id, QStringLiteral("职务")).toString(), QStringLiteral("副处长"));
    // Column 3 of the list follows the post field, so the list row is refreshed in place.
    QCOMPARE(t.list()->topLevelItem(0)->text(3), QStringLiteral("副处长"));
}

// Each row sets the answer to the save question, whether the save is made to fail, and whether the
// picked name already has a stored sheet.
void TestReviewSheet1::pickWithChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("pickedHasSheet");
    QTest::newRow("yes, to a sheet") << int(Button::Yes) << false << true;
    QTest::newRow("no, to a sheet") << int(Button::No) << false << true;
    QTest::newRow("yes, to a new sheet") << int(Button::Yes) << false << false;
    // refuse sets a start date after the end date, which the save rejects even after Yes.
    QTest::newRow("yes, save refused") << int(Button::Yes) << true << true;
}

void TestReviewSheet1::pickWithChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, refuse);
    QFETCH(bool, pickedHasSheet);
    Tab1 t;
    // 张三's sheet is seeded first, so the window opens on it, as the next check confirms.
    const qint64 zhang =
        addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("张的贡献")}});
    // li stays 0 when no sheet is seeded; it is read only when pickedHasSheet is true.
    const qint64 li = pickedHasSheet ? addSheet(kTable, QStringLiteral("李四"),
                                                {{QStringLiteral("主要贡献"), QStringLiteral("李的贡献")}})
                                     : 0;
    t.open();
    QCOMPARE(t.name()->currentText(), QStringLiteral("张三"));
    t.write(QStringLiteral("改过的贡献"));
    if (refuse) {
        userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate21")), QDate(2006, 1, 1));
        userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate22")), QDate(2005, 1, 1));
    }
    // The queued answer is consumed by the question the pick below raises.
    t.folder.dialogs.answer(Button(answer));
    QVERIFY(pick(t.name(), QStringLiteral("李四")));
    // The change question comes first in every row, whatever the answer.
    QCOMPARE(t.folder.dialogs.shown().first().message.text, QStringLiteral("数据已经被改变，是否保存？"));
    if (refuse) {
        // The pick does not happen: the name box and the sheet stay on 张三.
        QCOMPARE(t.name()->currentText(), QStringLiteral("张三"));
        QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("改过的贡献"));
        // The failed save wrote nothing into 张三's row.
        QCOMPARE(field(kTable, zhang, QStringLiteral("主要贡献")).toString(), QStringLiteral("张的贡献"));
        return;
    }
    const bool yes = answer == int(Button::Yes);
    // Yes saves the edit into 张三's row before switching; No drops it.
    QCOMPARE(field(kTable, zhang, QStringLiteral("主要贡献")).toString(),
             yes ? QStringLiteral("改过的贡献") : QStringLiteral("张的贡献"));
    QCOMPARE(t.name()->currentText(), QStringLiteral("李四"));
    if (pickedHasSheet) {
        // The pick never writes into the picked name's sheet.
        QCOMPARE(field(kTable, li, QStringLiteral("主要贡献")).toString(), QStringLiteral("李的贡献"));
        QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("李的贡献"));
        // 李四's sheet is the second list row and becomes selected.
        QCOMPARE(selectedRow(t.list()), 1);
    } else {
        QVERIFY(t.contribution()->toPlainText().isEmpty());
        // Picking a name without a sheet inserts nothing until a save.
        QCOMPARE(rowCount(kTable), 1);
    }
}

// Each row gives the typed text, whether the box rejects it, and the value expected in 进入时间2:
// 2005-03 is stored as 05-03-01, with the day set to 01.
void TestReviewSheet1::leavingDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored");
    QTest::newRow("year and month") << QStringLiteral("2005-03") << false << QStringLiteral("05-03-01");
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("letters") << QStringLiteral("abc") << true << QString();
    // A year without a month fails the YYYY-MM check just as letters do.
    QTest::newRow("a bare year") << QStringLiteral("2005") << true << QString();
}

void TestReviewSheet1::leavingDate()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    Tab1 t;
    const qint64 id =
        addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("进入时间2"), QStringLiteral("99-01-01")}});
    t.open();
    auto* box = t.c<QLineEdit>(QStringLiteral("txtDate24"));
    // The stored 99-01-01 is shown as 1999-01.
    QCOMPARE(box->text(), QStringLiteral("1999-01"));
    // Selecting all and deleting empties the box, so typed replaces the stored text instead of
    // extending it.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, typed);
    // Leaving the box runs the format check; processEvents lets queued handling finish before the
    // asserts.
    leave(box, t.contribution());
    QApplication::processEvents();
    if (refused) {
        QCOMPARE(t.folder.dialogs.shown().size(), 1);
        const auto& m = t.folder.dialogs.last().message;
        QCOMPARE(m.text, QStringLiteral("对不起，您输入的日期格式(YYYY-MM)不正确，请重新输入！"));
        QCOMPARE(m.title, QStringLiteral("审查表(适用于局机关工作人员)"));
        QCOMPARE(m.icon, Dialogs::Icon::Warning);
        // Focus goes back to the box with the bad text selected, so the next keystrokes replace
        // it.
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), typed);
        // A save with the text still in the box is refused the same way.
        t.folder.dialogs.clear();
        t.save();
        QCOMPARE(t.folder.dialogs.last().message.text,
                 QStringLiteral("对不起，您输入的日期格式(YYYY-MM)不正确，请重新输入！"));
        // The refused save left the old value in the table.
        QCOMPARE(field(kTable, id, QStringLiteral("进入时间2")).toString(), QStringLiteral("99-01-01"));
        return;
    }
    QVERIFY(t.folder.dialogs.shown().isEmpty());
    t.save();
    QVERIFY(t.folder.dialogs.shown().isEmpty());
    QCOMPARE(field(kTable, id, QStringLiteral("进入时间2")).toString(), stored);
    // Shown again as typed.
    t.window.reset();
    t.open();
    QCOMPARE(t.c<QLineEdit>(QStringLiteral("txtDate24"))->text(), typed);
}

// Both answers to the overwrite question are run.
void TestReviewSheet1::typedExistingNameAsksBeforeOverwriting_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(Button::Yes);
    QTest::newRow("no") << int(Button::No);
}

// Typing a name that is no contributor but owns a sheet makes save ask before writing over that
// sheet, with No as default.
void TestReviewSheet1::typedExistingNameAsksBeforeOverwriting()
{
    QFETCH(int, answer);
    Tab1 t;
    const qint64 zhang =
        addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("张的贡献")}});
    const qint64 former =
        addSheet(kTable, QStringLiteral("赵六"), {{QStringLiteral("主要贡献"), QStringLiteral("赵的贡献")}});
    t.open();
    t.write(QStringLiteral("新的贡献"));
    // A name typed, not picked: it is no contributor, but it has a sheet.
    QLineEdit* edit = t.name()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    typeText(edit, QStringLiteral("赵六"));
    // The single queued answer goes to the overwrite question.
    t.folder.dialogs.answer(Button(answer));
    t.save();
    QCOMPARE(t.folder.dialogs.shown().size(), 1);
    const auto& q = t.folder.dialogs.last().message;
    QVERIFY(q.text.contains(QStringLiteral("赵六")));
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(q.defaultButton, Button::No);
    // The sheet on screen is never written under another name.
    QCOMPARE(field(kTable, zhang, QStringLiteral("主要贡献")).toString(), QStringLiteral("张的贡献"));
    QCOMPARE(field(kTable, former, QStringLiteral("主要贡献")).toString(),
             answer == int(Button::Yes) ? QStringLiteral("新的贡献") : QStringLiteral("赵的贡献"));
    // No row is inserted whichever way the question is answered.
    QCOMPARE(rowCount(kTable), 2);
    if (answer == int(Button::Yes)) {
        // After Yes the list selects 赵六's row, the second one.
        QCOMPARE(selectedRow(t.list()), 1);
        // From now on the sheet on screen is 赵六's: a further save asks nothing.
        t.write(QStringLiteral("再改"));
        t.save();
        // The count is still 1, so the second save asked nothing.
        QCOMPARE(t.folder.dialogs.shown().size(), 1);
        QCOMPARE(field(kTable, former, QStringLiteral("主要贡献")).toString(), QStringLiteral("再改"));
    }
}

// A save that changes only the contribution must leave stored values the screen cannot show
// exactly as they were.
void TestReviewSheet1::untouchedStoredValuesStay()
{
    Tab1 t;
    // Text in date fields, a full date where two-digit dates are used, an empty string and a null
    // value.
    const QVariantMap odd = {{QStringLiteral("职务"), QStringLiteral("巡视员")},
                             {QStringLiteral("职称"), QStringLiteral("")},
                             {QStringLiteral("起始时间"), QStringLiteral("不详")},
                             {QStringLiteral("截止时间"), QStringLiteral("2004-07-15")},
                             {QStringLiteral("进入时间1"), QVariant()},
                             {QStringLiteral("进入时间2"), QStringLiteral("至今")}};
    const qint64 id = addSheet(kTable, QStringLiteral("张三"), odd);
    t.open();
    QCOMPARE(t.c<QComboBox>(QStringLiteral("cboRank21"))->currentText(), QStringLiteral("巡视员"));
    // The unreadable start date falls back to the default of five years back.
    QCOMPARE(t.c<YearMonthEdit>(QStringLiteral("txtDate21"))->fullDate().year(), QDate::currentDate().year() - 5);
    // The non-date text in the leaving date shows as an empty box.
    QVERIFY(t.c<QLineEdit>(QStringLiteral("txtDate24"))->text().isEmpty());
    t.write(QStringLiteral("只改贡献"));
    t.save();
    QVERIFY(t.folder.dialogs.shown().isEmpty());
    // Each odd value is read back after the save and compared with what was seeded.
    for (auto it = odd.begin(); it != odd.end(); ++it) {
        const QVariant stored = field(kTable, id, it.key());
        // A null value passes whether it comes back null or as an empty string.
        if (it.value().isNull())
            QVERIFY2(stored.isNull() || stored.toString().isEmpty(), qPrintable(it.key()));
        else
            QCOMPARE(stored.toString(), it.value().toString());
    }
}

// A department longer than its field is cut the same way in the box, the table and the list.
void TestReviewSheet1::departmentIsCutToItsField()
{
    Tab1 t;
    t.open();
    QVERIFY(pick(t.name(), QStringLiteral("张三")));
    auto* dept = t.c<QComboBox>(QStringLiteral("cboDepart"));
    // Sixty characters go in; 25 remain, which at two GBK bytes each fills the 50-byte field.
    dept->setEditText(QString(60, QChar(0x53F8)));
    t.save();
    const qint64 id = querySql(QStringLiteral("SELECT \"ID\" FROM \"审查表1\"")).toLongLong();
    // The box takes the field's 50 GBK bytes.
    QCOMPARE(dept->currentText(), QString(25, QChar(0x53F8)));
    QCOMPARE(field(kTable, id, QStringLiteral("所属司室")).toString(), QString(25, QChar(0x53F8)));
    QCOMPARE(t.list()->topLevelItem(0)->text(5), QString(25, QChar(0x53F8)));
}

// Delete removes the sheet selected by its row, even when another sheet has the same name.
void TestReviewSheet1::deleteTakesTheSheetOnScreen()
{
    Tab1 t;
    const qint64 a = addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("一")}});
    const qint64 b = addSheet(kTable, QStringLiteral("李四"), {{QStringLiteral("主要贡献"), QStringLiteral("二")}});
    // twin shares 张三's name with a, so only the ID can tell the two sheets apart.
    const qint64 twin = addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("三")}});
    t.open();
    // The second sheet of 张三 is shown by its own row, not by its name.
    clickListRow(t.list(), 2);
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("三"));
    // No to the confirmation leaves all three rows in the table.
    t.folder.dialogs.answer(Button::No);
    t.del();
    const auto& q = t.folder.dialogs.last().message;
    QCOMPARE(q.text, QStringLiteral("删除记录不可恢复, 请再次确认是否删除当前记录？"));
    QCOMPARE(q.title, QStringLiteral("删除"));
    QCOMPARE(q.defaultButton, Button::No);
    QCOMPARE(rowCount(kTable), 3);

    t.folder.dialogs.answer(Button::Yes);
    t.del();
    // field returns a null ID for a row that no longer exists.
    QVERIFY(field(kTable, twin, QStringLiteral("ID")).isNull());
    QVERIFY(!field(kTable, a, QStringLiteral("ID")).isNull());
    // The row before it is selected and shown.
    QCOMPARE(column(t.list(), 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(column(t.list(), 1), (QStringList{QString::number(a), QString::number(b)}));
    QCOMPARE(selectedRow(t.list()), 1);
    QCOMPARE(t.name()->currentText(), QStringLiteral("李四"));
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("二"));

    // Deleting the first row selects the new first row.
    clickListRow(t.list(), 0);
    t.folder.dialogs.answer(Button::Yes);
    t.del();
    // Only 李四's row remains, renumbered as 1.
    QCOMPARE(column(t.list(), 1), QStringList{QString::number(b)});
    QCOMPARE(column(t.list(), 0), QStringList{QStringLiteral("1")});
    // 李四's sheet, now the first row, is shown.
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("二"));
}

// Deleting the only sheet clears the screen back to a blank sheet and disables delete.
void TestReviewSheet1::deletingTheLastSheetLeavesABlankSheet()
{
    Tab1 t;
    addSheet(
        kTable, QStringLiteral("张三"),
        {{QStringLiteral("所属司室"), QStringLiteral("办公室")}, {QStringLiteral("主要贡献"), QStringLiteral("一")}});
    t.open();
    t.folder.dialogs.answer(Button::Yes);
    t.del();
    QCOMPARE(rowCount(kTable), 0);
    QCOMPARE(t.list()->topLevelItemCount(), 0);
    QVERIFY(t.name()->currentText().isEmpty());
    QVERIFY(t.c<QComboBox>(QStringLiteral("cboDepart"))->currentText().isEmpty());
    QVERIFY(t.contribution()->toPlainText().isEmpty());
    QVERIFY(!t.c<QPushButton>(QStringLiteral("cmdDelete"))->isEnabled());
    // Nothing of the deleted sheet can come back through a save.
    t.save();
    // The save after deletion writes no row.
    QCOMPARE(rowCount(kTable), 0);
}

// Without contributors a list click is ignored: no question, and the edits, the name and the
// selection all stay.
void TestReviewSheet1::listClickWithoutContributorsChangesNothing()
{
    Tab1 t(false);
    addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("一")}});
    addSheet(kTable, QStringLiteral("李四"), {{QStringLiteral("主要贡献"), QStringLiteral("二")}});
    t.open();
    // The window opens on the first seeded sheet.
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("一"));
    t.write(QStringLiteral("改"));
    clickListRow(t.list(), 1);
    QVERIFY(t.folder.dialogs.shown().isEmpty());
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("改"));
    QCOMPARE(t.name()->currentText(), QStringLiteral("张三"));
    QCOMPARE(selectedRow(t.list()), 0);
}

QTEST_MAIN(TestReviewSheet1)
#include "tst_review_sheet1.moc"
