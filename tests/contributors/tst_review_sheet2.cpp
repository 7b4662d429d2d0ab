// Tab 2: the review sheet for leaders of grass-roots units (审查表2).
#include "ContributorsTestKit.h"
#include "units/YearMonthEdit.h"

#include <QtTest>

using namespace contributorstest;
using Button = Dialogs::Button;

// Drives the second review-sheet tab against the 审查表2 table with the same kit and the same dialog
// queueing as tab 1. Its name box is not editable, so a name can only come from the three
// contributors that Tab2 always adds. The tests centre on row identity: two sheets of one name are
// saved, switched and deleted by their own IDs, a sheet whose name is no contributor shows with no
// name chosen and cannot be saved, and a save refused on a list click keeps the edits and the
// changed mark. They also check the name rule, the unit field's cut and the start-before-end date
// check.
class TestReviewSheet2 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankSheetWithoutSheets();
    void twoSheetsOfOneNameStayApart();
    void nameOutsideTheContributorsLeavesNoName();
    void newSheetSavedOnListClickStaysOnScreen();
    void pickWithChangesSavesUnderThePreviousName();
    void refusedSaveKeepsTheSheetOnListClick();
    void unitIsCutAndPeriodChecked();
    void deleteShowsTheNewlySelectedSheet();
};

namespace {

// Name used by addSheet, rowCount and field; the raw SQL strings below repeat it.
const QString kTable = QStringLiteral("审查表2");

// Tab 2 fixture; unlike Tab1 it always adds the three contributors.
struct Tab2 : WindowFixture
{
    Tab2()
    {
        openProject();
        addContributor(1, QStringLiteral("张三"));
        addContributor(2, QStringLiteral("李四"));
        addContributor(3, QStringLiteral("王五"));
    }
    frmQXTJ_T8* open() { return openOnTab(2); }
    QTreeWidget* list() { return c<QTreeWidget>(QStringLiteral("lvw3")); }
    QComboBox* name() { return c<QComboBox>(QStringLiteral("cboName3")); }
    QPlainTextEdit* contribution() { return c<QPlainTextEdit>(QStringLiteral("txtComment31")); }
    void write(const QString& text)
    {
        contribution()->clear();
        appendText(contribution(), text);
    }
    // Reads the contribution straight from the table, not from the screen.
    QString contributionOf(qint64 id) { return field(kTable, id, QStringLiteral("主要贡献")).toString(); }
};

} // namespace

// With no sheets the name box has no choice and the save is refused for the missing name.
void TestReviewSheet2::blankSheetWithoutSheets()
{
    Tab2 t;
    t.open();
    const int year = QDate::currentDate().year();
    // Index -1 means no name is chosen.
    QCOMPARE(t.name()->currentIndex(), -1);
    // Unlike tab 1 the name cannot be typed, only picked.
    QVERIFY(!t.name()->isEditable());
    // Start defaults to the current year minus five, end to the current year minus one.
    QCOMPARE(t.c<YearMonthEdit>(QStringLiteral("txtDate31"))->fullDate().year(), year - 5);
    QCOMPARE(t.c<YearMonthEdit>(QStringLiteral("txtDate32"))->fullDate().year(), year - 1);
    QCOMPARE(t.c<QLineEdit>(QStringLiteral("txtItemName3"))->text(), QStringLiteral("气象雷达组网技术"));
    QCOMPARE(t.list()->headerItem()->text(5), QStringLiteral("所在单位"));
    // Nothing is saved without a name, and the window says why.
    t.write(QStringLiteral("abc"));
    t.save();
    QCOMPARE(t.folder.dialogs.last().message.text, QStringLiteral("姓名不能为空，请先选择或输入完成人的姓名！"));
    // The refused save inserted nothing.
    QCOMPARE(rowCount(kTable), 0);
}

// Two sheets of the same name are edited, switched and deleted by their own rows.
void TestReviewSheet2::twoSheetsOfOneNameStayApart()
{
    Tab2 t;
    const qint64 first = addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("甲")}});
    const qint64 other = addSheet(kTable, QStringLiteral("李四"), {{QStringLiteral("主要贡献"), QStringLiteral("乙")}});
    // twin shares 张三's name with first, so only its ID tells them apart.
    const qint64 twin = addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("丙")}});
    t.open();
    // The window opens on the first row, first.
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("甲"));
    clickListRow(t.list(), 2);
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("丙"));
    QCOMPARE(t.name()->currentText(), QStringLiteral("张三"));

    // The values on screen go into the sheet on screen, not into the first sheet of that name.
    t.write(QStringLiteral("丙改"));
    t.save();
    QCOMPARE(t.contributionOf(twin), QStringLiteral("丙改"));
    QCOMPARE(t.contributionOf(first), QStringLiteral("甲"));
    // EditMode 2 marks that the save updated a stored row.
    QCOMPARE(MyGlobal::EditMode, qint16(2));
    // The selection stays on the row that was saved.
    QCOMPARE(selectedRow(t.list()), 2);

    // Moving with unsaved changes saves them into the sheet being left, again by its own row.
    t.write(QStringLiteral("丙再改"));
    t.folder.dialogs.answer(Button::Yes);
    clickListRow(t.list(), 0);
    QCOMPARE(t.contributionOf(twin), QStringLiteral("丙再改"));
    QCOMPARE(t.contributionOf(first), QStringLiteral("甲"));
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("甲"));

    // Delete removes the sheet on screen, whichever of the two it is.
    t.folder.dialogs.answer(Button::Yes);
    t.del();
    // This tab's confirmation text ends in " !".
    QCOMPARE(t.folder.dialogs.last().message.text, QStringLiteral("删除记录不可恢复, 请再次确认是否删除当前记录 !"));
    QVERIFY(field(kTable, first, QStringLiteral("ID")).isNull());
    QCOMPARE(t.contributionOf(twin), QStringLiteral("丙再改"));
    // The list keeps 李四 and twin, identified by ID.
    QCOMPARE(column(t.list(), 1), (QStringList{QString::number(other), QString::number(twin)}));
    // Deleting the first row selects the new first row, 李四's.
    QCOMPARE(selectedRow(t.list()), 0);
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("乙"));
}

// A sheet whose name is no contributor is shown with no name chosen, and save refuses it rather
// than writing under another name.
void TestReviewSheet2::nameOutsideTheContributorsLeavesNoName()
{
    Tab2 t;
    const qint64 former =
        addSheet(kTable, QStringLiteral("赵六"), {{QStringLiteral("主要贡献"), QStringLiteral("赵")}});
    // Seeded second, so 赵六's sheet is the first row the window opens on.
    addSheet(kTable, QStringLiteral("李四"), {{QStringLiteral("主要贡献"), QStringLiteral("李")}});
    t.open();
    // At opening the first sheet is shown, but its name cannot be chosen.
    QCOMPARE(t.name()->currentIndex(), -1);
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("赵"));
    clickListRow(t.list(), 1);
    // A sheet whose name is a contributor shows that name.
    QCOMPARE(t.name()->currentText(), QStringLiteral("李四"));
    // Clicking it again clears the chosen name, as the opening does: 李四's name never covers 赵六's sheet.
    clickListRow(t.list(), 0);
    QCOMPARE(t.name()->currentIndex(), -1);
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("赵"));
    t.write(QStringLiteral("赵改"));
    t.save();
    // The refused save reports the missing name and leaves 赵六's row unchanged.
    QCOMPARE(t.folder.dialogs.last().message.text, QStringLiteral("姓名不能为空，请先选择或输入完成人的姓名！"));
    QCOMPARE(t.contributionOf(former), QStringLiteral("赵"));
    // No row was added by the refused save either.
    QCOMPARE(rowCount(kTable), 2);
}

// A new sheet started by picking a name is saved on Yes when the list is clicked, and the screen
// stays on it rather than moving to the clicked row.
void TestReviewSheet2::newSheetSavedOnListClickStaysOnScreen()
{
    Tab2 t;
    addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("张")}});
    addSheet(kTable, QStringLiteral("李四"), {{QStringLiteral("主要贡献"), QStringLiteral("李")}});
    t.open();
    QVERIFY(pick(t.name(), QStringLiteral("王五")));
    QVERIFY(t.contribution()->toPlainText().isEmpty());
    // Row 0 stays selected though the screen holds the new, unsaved sheet; delete is disabled
    // until it is stored.
    QCOMPARE(selectedRow(t.list()), 0);
    QVERIFY(!t.c<QPushButton>(QStringLiteral("cmdDelete"))->isEnabled());
    t.write(QStringLiteral("王"));
    t.folder.dialogs.answer(Button::Yes);
    clickListRow(t.list(), 1);
    QCOMPARE(rowCount(kTable), 3);
    // Looked up by name, since the new row's ID is not known here.
    const qint64 wang = querySql(QStringLiteral("SELECT \"ID\" FROM \"审查表2\" WHERE \"姓名\"='王五'")).toLongLong();
    QCOMPARE(t.contributionOf(wang), QStringLiteral("王"));
    // EditMode 1 marks that the save inserted the row.
    QCOMPARE(MyGlobal::EditMode, qint16(1));
    QCOMPARE(column(t.list(), 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // The new sheet is the third row and becomes selected.
    QCOMPARE(selectedRow(t.list()), 2);
    QCOMPARE(t.name()->currentText(), QStringLiteral("王五"));
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("王"));
    QVERIFY(t.c<QPushButton>(QStringLiteral("cmdDelete"))->isEnabled());
}

// Picking a name with unsaved changes offers to save them into the sheet being left.
void TestReviewSheet2::pickWithChangesSavesUnderThePreviousName()
{
    Tab2 t;
    const qint64 zhang = addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("张")}});
    const qint64 li = addSheet(kTable, QStringLiteral("李四"), {{QStringLiteral("主要贡献"), QStringLiteral("李")}});
    t.open();
    t.write(QStringLiteral("张改"));
    t.folder.dialogs.answer(Button::Yes);
    QVERIFY(pick(t.name(), QStringLiteral("李四")));
    // One question only: the change question raised by the pick.
    QCOMPARE(t.folder.dialogs.shown().size(), 1);
    // Yes saved the edit under 张三, not under the newly picked 李四.
    QCOMPARE(t.contributionOf(zhang), QStringLiteral("张改"));
    QCOMPARE(t.contributionOf(li), QStringLiteral("李"));
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("李"));
    QCOMPARE(selectedRow(t.list()), 1);

    // Picking a name without a sheet also offers to save first.
    t.write(QStringLiteral("李改"));
    t.folder.dialogs.answer(Button::Yes);
    QVERIFY(pick(t.name(), QStringLiteral("王五")));
    QCOMPARE(t.folder.dialogs.shown().size(), 2);
    QCOMPARE(t.contributionOf(li), QStringLiteral("李改"));
    QVERIFY(t.contribution()->toPlainText().isEmpty());
    // Picking 王五 inserted nothing, since he has no sheet yet.
    QCOMPARE(rowCount(kTable), 2);
}

// A list click whose save fails keeps the current sheet and its edits, and the sheet stays marked
// as changed.
void TestReviewSheet2::refusedSaveKeepsTheSheetOnListClick()
{
    Tab2 t;
    const qint64 zhang = addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("张")}});
    addSheet(kTable, QStringLiteral("李四"), {{QStringLiteral("主要贡献"), QStringLiteral("李")}});
    t.open();
    t.write(QStringLiteral("张改"));
    // A start date after the end makes the save after Yes fail.
    userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate31")), QDate(2006, 1, 1));
    userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate32")), QDate(2005, 1, 1));
    t.folder.dialogs.answer(Button::Yes);
    clickListRow(t.list(), 1);
    // Two dialogs: the change question and the date error.
    QCOMPARE(t.folder.dialogs.shown().size(), 2);
    QCOMPARE(t.folder.dialogs.last().message.title, QStringLiteral("日期输入"));
    QCOMPARE(selectedRow(t.list()), 0);
    QCOMPARE(t.name()->currentText(), QStringLiteral("张三"));
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("张改"));
    // The failed save left 张三's row unchanged.
    QCOMPARE(t.contributionOf(zhang), QStringLiteral("张"));
    // Still marked as changed: No to the same question moves on and drops the edits.
    t.folder.dialogs.answer(Button::No);
    clickListRow(t.list(), 1);
    // The third dialog is the change question asked again.
    QCOMPARE(t.folder.dialogs.shown().size(), 3);
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("李"));
}

// The unit is cut to its field, and a start date later than the end date refuses the save.
void TestReviewSheet2::unitIsCutAndPeriodChecked()
{
    Tab2 t;
    t.open();
    QVERIFY(pick(t.name(), QStringLiteral("张三")));
    QVERIFY(pick(t.c<QComboBox>(QStringLiteral("cboRank32")), QStringLiteral("高级工程师")));
    // Fifty-five characters go in; 25 remain at two GBK bytes each.
    t.c<QComboBox>(QStringLiteral("cboUnitName3"))->setEditText(QString(55, QChar(0x5355)));
    userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate31")), QDate(2004, 5, 20));
    // The end is one day before the start, so this save is refused.
    userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate32")), QDate(2004, 5, 19));
    t.save();
    QCOMPARE(t.folder.dialogs.last().message.text, QStringLiteral("起始日期 或 截止日期 输入不正确，请检查！"));
    // Focus goes to the start date box for correction.
    QVERIFY(t.c<QDateEdit>(QStringLiteral("txtDate31"))->hasFocus());
    QCOMPARE(rowCount(kTable), 0);

    // Equal start and end dates are accepted.
    userSetDate(t.c<QDateEdit>(QStringLiteral("txtDate32")), QDate(2004, 5, 20));
    t.save();
    QCOMPARE(rowCount(kTable), 1);
    const qint64 id = querySql(QStringLiteral("SELECT \"ID\" FROM \"审查表2\"")).toLongLong();
    // The box took the field's 50 GBK bytes.
    QCOMPARE(field(kTable, id, QStringLiteral("所在单位")).toString(), QString(25, QChar(0x5355)));
    QCOMPARE(field(kTable, id, QStringLiteral("职称")).toString(), QStringLiteral("高级工程师"));
    // Dates are stored with a two-digit year: 2004-05-20 becomes 04-05-20.
    QCOMPARE(field(kTable, id, QStringLiteral("起始时间")).toString(), QStringLiteral("04-05-20"));
    QCOMPARE(field(kTable, id, QStringLiteral("截止时间")).toString(), QStringLiteral("04-05-20"));
    QCOMPARE(field(kTable, id, QStringLiteral("项目名称")).toString(), QStringLiteral("气象雷达组网技术"));
    // List column 5 holds the unit and column 4 the title.
    QCOMPARE(t.list()->topLevelItem(0)->text(5), QString(25, QChar(0x5355)));
    QCOMPARE(t.list()->topLevelItem(0)->text(4), QStringLiteral("高级工程师"));
}

// After deleting a middle row, the selected row's own sheet is shown, and later list clicks show
// each row's own sheet.
void TestReviewSheet2::deleteShowsTheNewlySelectedSheet()
{
    Tab2 t;
    addSheet(kTable, QStringLiteral("张三"), {{QStringLiteral("主要贡献"), QStringLiteral("张")}});
    addSheet(kTable, QStringLiteral("李四"), {{QStringLiteral("主要贡献"), QStringLiteral("李")}});
    const qint64 wang = addSheet(kTable, QStringLiteral("王五"), {{QStringLiteral("主要贡献"), QStringLiteral("王")}});
    t.open();
    clickListRow(t.list(), 1);
    t.folder.dialogs.answer(Button::Yes);
    // Deleting row 1 selects row 0, the row before it.
    t.del();
    QCOMPARE(column(t.list(), 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(selectedRow(t.list()), 0);
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("张"));
    QCOMPARE(t.name()->currentText(), QStringLiteral("张三"));
    // Picking the remaining rows shows each its own sheet.
    clickListRow(t.list(), 1);
    QCOMPARE(t.contribution()->toPlainText(), QStringLiteral("王"));
    QCOMPARE(t.list()->topLevelItem(1)->text(1), QString::number(wang));
    // Only the delete confirmation was shown; the list click asked nothing because nothing had
    // changed.
    QVERIFY(t.folder.dialogs.shown().size() == 1);
}

QTEST_MAIN(TestReviewSheet2)
#include "tst_review_sheet2.moc"
