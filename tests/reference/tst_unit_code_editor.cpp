/*
 * Drives the unit-code editor window, frmModifyUnit, through its buttons, list and two text
 * fields, and checks both what the window shows and what ends up in the 单位代码 table. Each test
 * makes a TestProgramFolder, seeds the table with setUnits, and only then builds a Window, so the
 * window opens on that data. unitRows reads the table back after each action to show exactly which
 * rows a save or delete touched. Messages the window raises are recorded in folder.dialogs, which
 * also supplies a preset answer through answer(), so a test sets the answer before the press that
 * asks.
 */
#include "ListClicks.h"
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "reference/frmModifyUnit.h"
#include "units/LimitedLineEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The window title with no record counter; once a row is clicked the title gains " -
// [记录：n/total]".
const QString Caption = QStringLiteral("修订单位代码、名称");

// The rows of 单位代码 in table order, as "code|name".
QStringList unitRows()
{
    db::Database db(MyGlobal::DatabasePath);
    // Ordering by rowid gives insertion order, so a test can tell a row changed in place from one
    // deleted and added again at the end.
    db::Statement q(db, QStringLiteral("SELECT \"编号\", \"名称\" FROM \"单位代码\" ORDER BY rowid"));
    QStringList rows;
    while (q.next())
        rows.append(q.text(0) + QLatin1Char('|') + q.text(1));
    return rows;
}

// Replaces the whole table with the given rows, inserted in list order so that rowid order matches
// it; each entry must hold a '|', since "10|甲局" is split into code 10 and name 甲局 and p.at(1) is
// read unchecked.
void setUnits(const QStringList& rows)
{
    execSql(QStringLiteral("DELETE FROM \"单位代码\""));
    for (const QString& r : rows) {
        const QStringList p = r.split(QLatin1Char('|'));
        execSql(QStringLiteral("INSERT INTO \"单位代码\" (\"编号\", \"名称\") VALUES (?, ?)"), {p.at(0), p.at(1)});
    }
}

// The window under test with its controls found by object name.
struct Window
{
    // Showing and waiting for exposure comes first, so the simulated clicks reach a window that is
    // actually on screen.
    explicit Window(Dialogs& dialogs) : w(dialogs)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        code = w.findChild<QLineEdit*>(QStringLiteral("txtUnitCode"));
        name = w.findChild<QLineEdit*>(QStringLiteral("txtUnitName"));
        lvw = w.findChild<QTreeWidget*>(QStringLiteral("lvw"));
        // cmdExit is looked up as well, so a missing exit button fails the checks below even
        // though enabledButtons leaves it out.
        for (const char* n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdOK", "cmdCancel", "cmdExit"})
            buttons[QLatin1String(n)] = w.findChild<QPushButton*>(QLatin1String(n));
        QVERIFY(code && name && lvw);
        for (auto* b : buttons)
            QVERIFY(b);
    }

    QPushButton* button(const char* n) const { return buttons.value(QLatin1String(n)); }
    void press(const char* n) const
    {
        // A click on a disabled button would do nothing, and the test would go on to check a state
        // it never reached, so a disabled button fails here with its name as the message.
        QVERIFY2(button(n)->isEnabled(), n);
        QTest::mouseClick(button(n), Qt::LeftButton);
    }
    void click(int row) const { clickListRow(lvw, row); }
    // Produces the same "code|name" form as unitRows, so the list and the table can be compared
    // entry by entry.
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < lvw->topLevelItemCount(); ++i)
            out.append(lvw->topLevelItem(i)->text(0) + QLatin1Char('|') + lvw->topLevelItem(i)->text(1));
        return out;
    }
    // -1 when the list has no current item.
    int selected() const { return lvw->indexOfTopLevelItem(lvw->currentItem()); }
    // Sets both fields in one call; an empty QString clears a field.
    void type(const QString& c, const QString& n) const
    {
        code->setText(c);
        name->setText(n);
    }
    // Names the enabled buttons in a fixed order, joined by spaces, so the result can be compared
    // with Browse or Editing; with an empty table it is just "cmdAdd".
    QString enabledButtons() const
    {
        QStringList on;
        for (const char* n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdOK", "cmdCancel"})
            if (button(n)->isEnabled())
                on.append(QLatin1String(n));
        return on.join(QLatin1Char(' '));
    }

    frmModifyUnit w;
    QLineEdit* code = nullptr;
    QLineEdit* name = nullptr;
    QTreeWidget* lvw = nullptr;
    QHash<QString, QPushButton*> buttons;
};

// The two button sets the window switches between: browsing the list, and adding or changing a
// unit.
const QString Browse = QStringLiteral("cmdAdd cmdEdit cmdDelete");
const QString Editing = QStringLiteral("cmdOK cmdCancel");

} // namespace

class TestUnitCodeEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTableOpensForAddingOnly();
    void listsByCodeAndShowsFirst();
    void clickShowsUnitAndCounter();
    void addAppendsSelectedAndReopensInCodeOrder();
    void addRefused_data();
    void addRefused();
    void addNameTooLongKeepsAdding();
    void changeWritesOnlyThatRow_data();
    void changeWritesOnlyThatRow();
    void changeRefusedAsDuplicate_data();
    void changeRefusedAsDuplicate();
    void cancelRestoresSelectedUnit();
    void deleteAsksWithYesDefault();
    void deleteSelectsNeighbour_data();
    void deleteSelectsNeighbour();
    void deleteOnlyUnitEmptiesWindow();
    void deleteRowGoneLeavesList();
    void missingDatabaseReportedAndClosed();
};

void TestUnitCodeEditor::emptyTableOpensForAddingOnly()
{
    TestProgramFolder folder;
    // With no units there is nothing to show or select, so only adding is offered and no message
    // appears.
    setUnits({});
    Window u(folder.dialogs);
    QCOMPARE(u.lvw->topLevelItemCount(), 0);
    QCOMPARE(u.code->text(), QString());
    QCOMPARE(u.name->text(), QString());
    QCOMPARE(u.enabledButtons(), QStringLiteral("cmdAdd"));
    QCOMPARE(u.w.windowTitle(), Caption);
    QVERIFY(folder.dialogs.shown().isEmpty());
}

void TestUnitCodeEditor::listsByCodeAndShowsFirst()
{
    TestProgramFolder folder;
    // Seeded out of order to show the list is sorted by code: table order 20, 10, AB lists as 10,
    // 20, AB.
    setUnits({QStringLiteral("20|乙局"), QStringLiteral("10|甲局"), QStringLiteral("AB|丙局")});
    Window u(folder.dialogs);
    QCOMPARE(u.listed(),
             (QStringList{QStringLiteral("10|甲局"), QStringLiteral("20|乙局"), QStringLiteral("AB|丙局")}));
    QCOMPARE(u.selected(), 0);
    QCOMPARE(u.code->text(), QStringLiteral("10"));
    QCOMPARE(u.name->text(), QStringLiteral("甲局"));
    QCOMPARE(u.enabledButtons(), Browse);
    u.code->setText(QStringLiteral("ABC")); // as typed or pasted: two bytes
    // The code field holds two bytes, so the third letter is dropped.
    QCOMPARE(u.code->text(), QStringLiteral("AB"));
}

void TestUnitCodeEditor::clickShowsUnitAndCounter()
{
    TestProgramFolder folder;
    setUnits({QStringLiteral("10|甲局"), QStringLiteral("20|乙局"), QStringLiteral("30|丙局")});
    Window u(folder.dialogs);
    u.click(1);
    QCOMPARE(u.code->text(), QStringLiteral("20"));
    QCOMPARE(u.name->text(), QStringLiteral("乙局"));
    // The counter is the 1-based position of the clicked row, then the number of rows.
    QCOMPARE(u.w.windowTitle(), Caption + QStringLiteral(" - [记录：2/3]"));

    // Messages carry the caption of the moment, counter included.
    u.press("cmdAdd");
    // An empty code makes OK refuse with a message; that message is used here only to read its
    // title.
    u.type(QString(), QStringLiteral("x"));
    u.press("cmdOK");
    QCOMPARE(folder.dialogs.last().message.title, Caption + QStringLiteral(" - [记录：2/3]"));
}

void TestUnitCodeEditor::addAppendsSelectedAndReopensInCodeOrder()
{
    TestProgramFolder folder;
    setUnits({QStringLiteral("10|甲局"), QStringLiteral("30|丙局")});
    {
        Window u(folder.dialogs);
        u.press("cmdAdd");
        // The global edit mode is 1 while adding and 2 while changing an existing unit.
        QCOMPARE(MyGlobal::EditMode, qint16(1));
        QCOMPARE(u.enabledButtons(), Editing);
        // The list stays usable while adding, unlike while changing.
        QVERIFY(u.lvw->isEnabled());
        // The name carries an apostrophe; the check on unitRows shows it is stored exactly as
        // typed.
        u.type(QStringLiteral("2"), QStringLiteral("乙's局"));
        u.press("cmdOK");
        QVERIFY(folder.dialogs.shown().isEmpty());
        QCOMPARE(u.listed(),
                 (QStringList{QStringLiteral("10|甲局"), QStringLiteral("30|丙局"), QStringLiteral("2|乙's局")}));
        QCOMPARE(u.selected(), 2);
        QCOMPARE(u.enabledButtons(), Browse);
        QCOMPARE(unitRows().last(), QStringLiteral("2|乙's局"));
    }
    Window again(folder.dialogs);
    // On reopening the list is sorted by code as text: "2" falls between "10" and "30", so it is
    // second.
    QCOMPARE(again.listed().at(1), QStringLiteral("2|乙's局"));
}

void TestUnitCodeEditor::addRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Adding compares codes and names without regard to letter case: "ab" matches AB, and "abc
    // bureau" matches ABC Bureau.
    const QString exists = QStringLiteral("该单位编号 或 名称已经存在，请重新输入！");
    const QString empty = QStringLiteral("请输入单位编号 或 单位名称 ！");
    QTest::newRow("code in other case") << QStringLiteral("ab") << QStringLiteral("新局") << exists;
    QTest::newRow("name exists") << QStringLiteral("77") << QStringLiteral("甲局") << exists;
    QTest::newRow("name in other case") << QStringLiteral("77") << QStringLiteral("abc bureau") << exists;
    QTest::newRow("empty code") << QString() << QStringLiteral("新局") << empty;
    QTest::newRow("empty name") << QStringLiteral("77") << QString() << empty;
}

void TestUnitCodeEditor::addRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestProgramFolder folder;
    setUnits({QStringLiteral("AB|甲局"), QStringLiteral("CD|ABC Bureau")});
    Window u(folder.dialogs);
    u.press("cmdAdd");
    u.type(code, name);
    u.press("cmdOK");
    QCOMPARE(folder.dialogs.texts(), QStringList{message});
    // An Information icon under the plain caption, because no row has been clicked yet.
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Information);
    QCOMPARE(folder.dialogs.last().message.title, Caption);
    QCOMPARE(u.enabledButtons(), Editing);
    QCOMPARE(unitRows(), (QStringList{QStringLiteral("AB|甲局"), QStringLiteral("CD|ABC Bureau")}));
    QCOMPARE(u.lvw->topLevelItemCount(), 2);
}

void TestUnitCodeEditor::addNameTooLongKeepsAdding()
{
    TestProgramFolder folder;
    setUnits({});
    Window u(folder.dialogs);
    u.press("cmdAdd");
    u.type(QStringLiteral("01"), QString(26, QChar(0x5C40))); // typed or pasted: the box takes 50 bytes
    // Each 局 counts as two bytes, so 25 of them fill the 50 bytes and the 26th is cut off.
    QCOMPARE(u.name->text(), QString(25, QChar(0x5C40)));
    // A longer text set by code (as a stored one is shown) is refused by the field.
    static_cast<LimitedLineEdit*>(u.name)->setText(QString(26, QChar(0x5C40))); // 52 bytes for a field of 50
    // The save fails with a Critical message beginning 字段太小; the window stays in Editing and
    // writes nothing.
    u.press("cmdOK");
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(folder.dialogs.last().message.text.startsWith(QStringLiteral("字段太小")));
    QCOMPARE(u.enabledButtons(), Editing);
    QVERIFY(unitRows().isEmpty());

    // Corrected, the same press saves.
    u.type(QStringLiteral("01"), QString(25, QChar(0x5C40)));
    // After the name is shortened, OK saves without the window being reopened.
    u.press("cmdOK");
    QCOMPARE(unitRows(), QStringList{QStringLiteral("01|") + QString(25, QChar(0x5C40))});
}

void TestUnitCodeEditor::changeWritesOnlyThatRow_data()
{
    QTest::addColumn<int>("row"); // list position to change
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows"); // table afterwards, in table order
    // Table order: AB 甲局, ab 乙局, 30 丙局; listed: 30, AB, ab (or ab, AB: case is ignored, ties by table order)
    QTest::newRow("name only, lower-case twin")
        << 2 << QStringLiteral("ab") << QStringLiteral("乙局新")
        << QStringList{QStringLiteral("AB|甲局"), QStringLiteral("ab|乙局新"), QStringLiteral("30|丙局")};
    // List position 1 is AB|甲局, so this case rewrites the first table row and leaves its
    // lower-case twin alone.
    QTest::newRow("code and name, upper-case twin")
        << 1 << QStringLiteral("40") << QStringLiteral("丁局")
        << QStringList{QStringLiteral("40|丁局"), QStringLiteral("ab|乙局"), QStringLiteral("30|丙局")};
    // Position 0 is 30|丙局; unlike adding, a change whose code differs from another unit's only in
    // letter case is accepted.
    QTest::newRow("code of another unit in other case")
        << 0 << QStringLiteral("Ab") << QStringLiteral("丙局")
        << QStringList{QStringLiteral("AB|甲局"), QStringLiteral("ab|乙局"), QStringLiteral("Ab|丙局")};
}

void TestUnitCodeEditor::changeWritesOnlyThatRow()
{
    QFETCH(int, row);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    TestProgramFolder folder;
    setUnits({QStringLiteral("AB|甲局"), QStringLiteral("ab|乙局"), QStringLiteral("30|丙局")});
    Window u(folder.dialogs);
    QCOMPARE(u.listed(),
             (QStringList{QStringLiteral("30|丙局"), QStringLiteral("AB|甲局"), QStringLiteral("ab|乙局")}));
    u.click(row);
    u.press("cmdEdit");
    QCOMPARE(MyGlobal::EditMode, qint16(2));
    QVERIFY(!u.lvw->isEnabled());
    QCOMPARE(u.enabledButtons(), Editing);
    u.type(code, name);
    u.press("cmdOK");
    QCOMPARE(folder.dialogs.texts(), QStringList());
    QCOMPARE(unitRows(), rows);
    // The changed unit keeps its list position and is not re-sorted.
    QCOMPARE(u.lvw->topLevelItem(row)->text(0), code);
    QCOMPARE(u.lvw->topLevelItem(row)->text(1), name);
    QCOMPARE(u.selected(), row);
    QCOMPARE(u.enabledButtons(), Browse);
    QVERIFY(u.lvw->isEnabled());
}

void TestUnitCodeEditor::changeRefusedAsDuplicate_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("code of another unit") << QStringLiteral("20") << QStringLiteral("甲局");
    QTest::newRow("name of another unit") << QStringLiteral("10") << QStringLiteral("乙局");
}

void TestUnitCodeEditor::changeRefusedAsDuplicate()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    TestProgramFolder folder;
    const QStringList before{QStringLiteral("10|甲局"), QStringLiteral("20|乙局")};
    setUnits(before);
    Window u(folder.dialogs);
    // With no click, editing works on the first listed unit, 10|甲局: code 20 collides with 乙局's
    // code, and name 乙局 collides with its name.
    u.press("cmdEdit");
    u.type(code, name);
    u.press("cmdOK");
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("输入的单位编号 或 单位名称重复了，请重新输入！")});
    // A change refused as a duplicate shows a different text from a refused add, and no icon.
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::None);
    QCOMPARE(u.enabledButtons(), Editing);
    QCOMPARE(unitRows(), before);
}

void TestUnitCodeEditor::cancelRestoresSelectedUnit()
{
    TestProgramFolder folder;
    setUnits({QStringLiteral("10|甲局")});
    Window u(folder.dialogs);
    u.press("cmdEdit");
    u.type(QStringLiteral("99"), QStringLiteral("改了"));
    u.press("cmdCancel");
    QCOMPARE(u.code->text(), QStringLiteral("10"));
    QCOMPARE(u.name->text(), QStringLiteral("甲局"));
    QCOMPARE(u.enabledButtons(), Browse);
    QCOMPARE(unitRows(), QStringList{QStringLiteral("10|甲局")});
}

void TestUnitCodeEditor::deleteAsksWithYesDefault()
{
    TestProgramFolder folder;
    setUnits({QStringLiteral("AB|甲局"), QStringLiteral("ab|乙局")});
    Window u(folder.dialogs);
    u.click(1);
    // The preset No answers the question the next press asks, so the delete is declined.
    folder.dialogs.answer(Dialogs::Button::No);
    u.press("cmdDelete");
    const auto& q = folder.dialogs.last().message;
    QCOMPARE(q.text, QStringLiteral("确实要删除‘乙局’单位信息吗？"));
    // The delete question's title adds "[删除]" straight after the record counter.
    QCOMPARE(q.title, Caption + QStringLiteral(" - [记录：2/2]") + QStringLiteral("[删除]"));
    QCOMPARE(q.icon, Dialogs::Icon::Question);
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(q.defaultButton, Dialogs::Button::Yes);
    QCOMPARE(unitRows().size(), 2);
    QCOMPARE(u.lvw->topLevelItemCount(), 2);

    // Yes deletes the selected unit, never its twin in other letter case.
    folder.dialogs.answer(Dialogs::Button::Yes);
    u.press("cmdDelete");
    // Only the exact selected code is deleted; AB survives the deletion of ab.
    QCOMPARE(unitRows(), QStringList{QStringLiteral("AB|甲局")});
    QCOMPARE(u.listed(), QStringList{QStringLiteral("AB|甲局")});
}

void TestUnitCodeEditor::deleteSelectsNeighbour_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("shownCode");
    // Deleting the middle row moves 30 up into row 1 and shows it; deleting the last row selects
    // the new last row, 20.
    QTest::newRow("middle") << 1 << 1 << QStringLiteral("30");
    QTest::newRow("last") << 2 << 1 << QStringLiteral("20");
}

void TestUnitCodeEditor::deleteSelectsNeighbour()
{
    QFETCH(int, row);
    QFETCH(int, selected);
    QFETCH(QString, shownCode);
    TestProgramFolder folder;
    setUnits({QStringLiteral("10|甲局"), QStringLiteral("20|乙局"), QStringLiteral("30|丙局")});
    Window u(folder.dialogs);
    u.click(row);
    u.press("cmdDelete"); // the default answer is Yes
    QCOMPARE(u.lvw->topLevelItemCount(), 2);
    QCOMPARE(u.selected(), selected);
    QCOMPARE(u.code->text(), shownCode);
    QCOMPARE(unitRows().size(), 2);
    QCOMPARE(u.enabledButtons(), Browse);
}

void TestUnitCodeEditor::deleteOnlyUnitEmptiesWindow()
{
    TestProgramFolder folder;
    setUnits({QStringLiteral("10|甲局")});
    Window u(folder.dialogs);
    // No answer is preset, so the question's default, Yes, applies and the only unit is deleted.
    u.press("cmdDelete");
    QVERIFY(unitRows().isEmpty());
    QCOMPARE(u.lvw->topLevelItemCount(), 0);
    QCOMPARE(u.code->text(), QString());
    QCOMPARE(u.name->text(), QString());
    QCOMPARE(u.enabledButtons(), QStringLiteral("cmdAdd"));
}

void TestUnitCodeEditor::deleteRowGoneLeavesList()
{
    TestProgramFolder folder;
    setUnits({QStringLiteral("10|甲局"), QStringLiteral("20|乙局")});
    Window u(folder.dialogs);
    // Removing the row behind the window's back makes its delete find nothing: it reports a
    // Critical message and keeps both list items.
    execSql(QStringLiteral("DELETE FROM \"单位代码\" WHERE \"编号\" = '10'"));
    folder.dialogs.answer(Dialogs::Button::Yes);
    u.press("cmdDelete");
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("奇怪，在数据库中没有找到该单位记录！"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(u.lvw->topLevelItemCount(), 2);
    QCOMPARE(unitRows(), QStringList{QStringLiteral("20|乙局")});
}

void TestUnitCodeEditor::missingDatabaseReportedAndClosed()
{
    TestProgramFolder folder(false);
    frmModifyUnit w(folder.dialogs);
    // The guard rejects the dialog after 5 seconds so that a window which never closes cannot hang
    // exec(); an elapsed time under 4000 ms shows the window closed itself and the guard did not.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &w, &QDialog::reject);
    guard.start(5000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(w.exec(), int(QDialog::Rejected));
    QVERIFY(clock.elapsed() < 4000);
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(folder.dialogs.last().message.title, Caption);
}

QTEST_MAIN(TestUnitCodeEditor)
#include "tst_unit_code_editor.moc"
