/*
 * Exercises the editor for the small code-and-name lookup tables: one window class serves six
 * ReferenceTable members. The members differ in window name, table, code field, label, and the
 * word used in messages. Each test fills a table with setRows, opens the window through Window,
 * and works it by typing into the two boxes and clicking buttons. It then compares the rows read
 * back by rowsOf, in rowid order, with what the list shows. Messages go through the folder's
 * scripted dialogs: answer() picks the button they reply with, and texts(), last() and shown()
 * read what was shown.
 */
#include "ListClicks.h"
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "reference/frmReferenceTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// Lets ReferenceTable be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(ReferenceTable)

namespace {

// Rows of table in table order, as "code|name".
QStringList rowsOf(const QString& table, const QString& codeField = QStringLiteral("编号"))
{
    db::Database db(MyGlobal::DatabasePath);
    // The second column is the field named the same as the table, which holds the name; all names
    // go through quoteName.
    db::Statement q(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                            .arg(db::quoteName(codeField), db::quoteName(table), db::quoteName(table)));
    QStringList rows;
    while (q.next())
        rows.append(q.text(0) + QLatin1Char('|') + q.text(1));
    return rows;
}

void setRows(const QString& table, const QStringList& rows, const QString& codeField = QStringLiteral("编号"))
{
    // Empties the table first, so the rows given become its only rows, inserted in that rowid
    // order.
    execSql(QStringLiteral("DELETE FROM %1").arg(db::quoteName(table)));
    for (const QString& r : rows) {
        // Each row must contain '|', since p.at(1) needs a second part.
        const QStringList p = r.split(QLatin1Char('|'));
        execSql(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                    .arg(db::quoteName(table), db::quoteName(codeField), db::quoteName(table)),
                {p.at(0), p.at(1)});
    }
}

struct Window
{
    // Shows the window and finds its children; a failing QVERIFY returns from the constructor,
    // leaving the remaining pointers null.
    Window(Dialogs& dialogs, ReferenceTable table) : w(dialogs, table)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        code = w.findChild<QLineEdit*>(QStringLiteral("txtQxID"));
        name = w.findChild<QLineEdit*>(QStringLiteral("txtQxName"));
        lvw1 = w.findChild<QTreeWidget*>(QStringLiteral("lvw1"));
        cmdAdd = w.findChild<QPushButton*>(QStringLiteral("cmdAdd"));
        cmdDelete = w.findChild<QPushButton*>(QStringLiteral("cmdDelete"));
        cmdClose = w.findChild<QPushButton*>(QStringLiteral("cmdClose"));
        QVERIFY(code && name && lvw1 && cmdAdd && cmdDelete && cmdClose);
    }
    // Fills both boxes and clicks cmdAdd; passing an empty string leaves that box empty, for the
    // missing-code and missing-name checks.
    void add(const QString& c, const QString& n) const
    {
        code->setText(c);
        name->setText(n);
        QTest::mouseClick(cmdAdd, Qt::LeftButton);
    }
    void click(int row) const { clickListRow(lvw1, row); }
    void clickHeader(int column) const { clickListHeader(lvw1, column); }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < lvw1->topLevelItemCount(); ++i)
            out.append(lvw1->topLevelItem(i)->text(0) + QLatin1Char('|') + lvw1->topLevelItem(i)->text(1));
        return out;
    }
    // Returns -1 when no item is current.
    int selected() const { return lvw1->indexOfTopLevelItem(lvw1->currentItem()); }

    frmReferenceTable w;
    QLineEdit* code = nullptr;
    QLineEdit* name = nullptr;
    QTreeWidget* lvw1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace

class TestReferenceTableEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void members_data();
    void members();
    void addStoresUpperCaseCode();
    void addRefusesExisting_data();
    void addRefusesExisting();
    void addCutsToFieldSize();
    void categoryCodeIsTheCategoryNumber();
    void deleteAsksAndSelectsNeighbour_data();
    void deleteAsksAndSelectsNeighbour();
    void deleteOnlyEntryThenAddAgain();
    void deleteRowGone();
    void headerClicksReverseDirection();
};

void TestReferenceTableEditor::members_data()
{
    QTest::addColumn<ReferenceTable>("table");
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("codeField");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("word");
    // Four of the six members label their name box with this caption.
    const QString post = QStringLiteral("职务名称:");
    const QString no = QStringLiteral("编号");
    QTest::newRow("task sources") << ReferenceTable::TaskSrc << "frmTaskSrc" << QStringLiteral("任务来源") << no
                                  << QStringLiteral("任务来源:") << QStringLiteral("来源");
    QTest::newRow("affiliations") << ReferenceTable::ManParty << "frmManParty" << QStringLiteral("政治面貌") << no
                                  << post << QStringLiteral("政治面貌");
    // Categories are the one member whose code field is not 编号.
    QTest::newRow("categories") << ReferenceTable::QxKind << "frmQxKind" << QStringLiteral("成果类别")
                                << QStringLiteral("类别编号") << QStringLiteral("成果类别:")
                                << QStringLiteral("成果类别");
    QTest::newRow("posts") << ReferenceTable::ManRank << "frmManRank" << QStringLiteral("职务") << no << post
                           << QStringLiteral("职务");
    QTest::newRow("titles") << ReferenceTable::ManTitle << "frmManTitle" << QStringLiteral("职称") << no << post
                            << QStringLiteral("职称");
    QTest::newRow("nationalities") << ReferenceTable::ManNation << "frmManNation" << QStringLiteral("民族") << no
                                   << post << QStringLiteral("民族");
}

// Each member shows its own table and speaks of it in its messages.
void TestReferenceTableEditor::members()
{
    QFETCH(ReferenceTable, table);
    QFETCH(QString, windowName);
    QFETCH(QString, tableName);
    QFETCH(QString, codeField);
    QFETCH(QString, label);
    QFETCH(QString, word);
    TestProgramFolder folder;
    // Inserted B before A, so the list in table order starts with B, and row 0 is the one selected
    // on opening.
    setRows(tableName, {QStringLiteral("B|乙"), QStringLiteral("A|甲")}, codeField);
    Window r(folder.dialogs, table);
    QCOMPARE(r.w.objectName(), windowName);
    QCOMPARE(r.w.windowTitle(), tableName);
    // The first header reads 编号 even for categories, whose code field has another name.
    QCOMPARE(r.lvw1->headerItem()->text(0), QStringLiteral("编号"));
    QCOMPARE(r.lvw1->headerItem()->text(1), tableName);
    QVERIFY(!r.w.findChildren<QLabel*>().isEmpty());
    bool labelFound = false;
    for (QLabel* l : r.w.findChildren<QLabel*>())
        labelFound = labelFound || l->text() == label;
    QVERIFY(labelFound);
    QCOMPARE(r.listed(), (QStringList{QStringLiteral("B|乙"), QStringLiteral("A|甲")})); // table order
    QCOMPARE(r.selected(), 0);

    // Three refused adds: no code, then no name, then code 'a', which clashes with 'A' regardless
    // of case; the message shows the code upper-cased.
    r.add(QString(), QStringLiteral("丙"));
    r.add(QStringLiteral("c"), QString());
    r.add(QStringLiteral("a"), QStringLiteral("丙"));
    QCOMPARE(folder.dialogs.texts(),
             (QStringList{QStringLiteral("请输入%1编号 !").arg(word), QStringLiteral("请输入%1名称 !").arg(word),
                          QStringLiteral("%1编号 'A' 或者%1名称 '丙' 已经存在, 请重新输入 !").arg(tableName)}));
    for (const auto& s : folder.dialogs.messages()) {
        QCOMPARE(s.message.title, QStringLiteral("提示"));
        QCOMPARE(s.message.icon, Dialogs::Icon::Warning);
    }

    // Every row is removed behind the window, so confirming the delete of the selected row B gives
    // the not-found warning.
    execSql(QStringLiteral("DELETE FROM %1").arg(db::quoteName(tableName)));
    folder.dialogs.answer(Dialogs::Button::Yes);
    QTest::mouseClick(r.cmdDelete, Qt::LeftButton);
    QCOMPARE(folder.dialogs.last().message.text,
             QStringLiteral("未知错误: 在%1数据库中没有找到编号为 'B' 的记录 !").arg(tableName));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
}

void TestReferenceTableEditor::addStoresUpperCaseCode()
{
    TestProgramFolder folder;
    setRows(QStringLiteral("民族"), {QStringLiteral("01|汉族")});
    Window r(folder.dialogs, ReferenceTable::ManNation);
    r.add(QStringLiteral("a1"), QStringLiteral("O'Neil族"));
    QVERIFY(folder.dialogs.shown().isEmpty());
    // The code is stored upper-cased as A1; the name keeps its apostrophe exactly as typed.
    QCOMPARE(rowsOf(QStringLiteral("民族")), (QStringList{QStringLiteral("01|汉族"), QStringLiteral("A1|O'Neil族")}));
    QCOMPARE(r.listed().last(), QStringLiteral("A1|O'Neil族"));
    QCOMPARE(r.selected(), 1);
    // The boxes keep what was typed.
    QCOMPARE(r.code->text(), QStringLiteral("a1"));
}

void TestReferenceTableEditor::addRefusesExisting_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The stored row is A1|Engineer: the first case clashes on the code, the other two on the
    // name, the last ignoring case; messages show the code upper-cased and the name as typed.
    QTest::newRow("code in lower case") << QStringLiteral("a1") << QStringLiteral("新")
                                        << QStringLiteral("职称编号 'A1' 或者职称名称 '新' 已经存在, 请重新输入 !");
    QTest::newRow("existing name, new code")
        << QStringLiteral("b2") << QStringLiteral("Engineer")
        << QStringLiteral("职称编号 'B2' 或者职称名称 'Engineer' 已经存在, 请重新输入 !");
    QTest::newRow("name in other case") << QStringLiteral("b2") << QStringLiteral("ENGINEER")
                                        << QStringLiteral(
                                               "职称编号 'B2' 或者职称名称 'ENGINEER' 已经存在, 请重新输入 !");
}

void TestReferenceTableEditor::addRefusesExisting()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestProgramFolder folder;
    const QStringList before{QStringLiteral("A1|Engineer")};
    setRows(QStringLiteral("职称"), before);
    Window r(folder.dialogs, ReferenceTable::ManTitle);
    r.add(code, name);
    QCOMPARE(folder.dialogs.texts(), QStringList{message});
    // A refused add leaves the table unchanged.
    QCOMPARE(rowsOf(QStringLiteral("职称")), before);
    QCOMPARE(r.lvw1->topLevelItemCount(), 1);
}

void TestReferenceTableEditor::addCutsToFieldSize()
{
    TestProgramFolder folder;
    setRows(QStringLiteral("职务"), {});
    Window r(folder.dialogs, ReferenceTable::ManRank);
    // Delete stays disabled while the list is empty.
    QVERIFY(!r.cmdDelete->isEnabled());
    const QString longName = QString(30, QChar(0x957F)); // 60 bytes for a field of 50
    // At two bytes per character, the 50-byte name field takes 25 characters (25 × 2 = 50 < 60),
    // and the code keeps only its first character.
    r.add(QStringLiteral("中文"), longName);
    QVERIFY(folder.dialogs.shown().isEmpty());
    const QString stored = QStringLiteral("中|") + QString(25, QChar(0x957F));
    QCOMPARE(rowsOf(QStringLiteral("职务")), QStringList{stored});
    QCOMPARE(r.listed(), QStringList{stored});
    // Adding a row enables delete.
    QVERIFY(r.cmdDelete->isEnabled());
}

void TestReferenceTableEditor::categoryCodeIsTheCategoryNumber()
{
    TestProgramFolder folder;
    Window r(folder.dialogs, ReferenceTable::QxKind);
    const int before = r.lvw1->topLevelItemCount();
    // Relies on the categories already in the program folder's database, so at least one must
    // exist.
    QVERIFY(before > 0);
    // Row 0's code column shows 类别编号 of the first row in rowid order.
    QCOMPARE(r.lvw1->topLevelItem(0)->text(0),
             querySql(QStringLiteral("SELECT \"类别编号\" FROM \"成果类别\" ORDER BY rowid")).toString());
    r.add(QStringLiteral("z0"), QStringLiteral("新类别组"));
    // The typed z0 is stored upper-cased in 类别编号.
    QCOMPARE(querySql(QStringLiteral("SELECT \"类别编号\" FROM \"成果类别\" WHERE \"成果类别\" = ?"),
                      {QStringLiteral("新类别组")})
                 .toString(),
             QStringLiteral("Z0"));
    QCOMPARE(r.lvw1->topLevelItemCount(), before + 1);
}

void TestReferenceTableEditor::deleteAsksAndSelectsNeighbour_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected");
    // Deleting the middle row selects the row that moves up into its place; deleting the last row
    // selects the new last row; both end at index 1.
    QTest::newRow("middle") << 1 << QStringList{QStringLiteral("A|甲"), QStringLiteral("C|丙")} << 1;
    QTest::newRow("last") << 2 << QStringList{QStringLiteral("A|甲"), QStringLiteral("B|乙")} << 1;
}

void TestReferenceTableEditor::deleteAsksAndSelectsNeighbour()
{
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(int, selected);
    TestProgramFolder folder;
    const QStringList all{QStringLiteral("A|甲"), QStringLiteral("B|乙"), QStringLiteral("C|丙")};
    setRows(QStringLiteral("任务来源"), all);
    Window r(folder.dialogs, ReferenceTable::TaskSrc);
    r.click(row);

    QTest::mouseClick(r.cmdDelete, Qt::LeftButton); // unanswered: the default, No
    const auto& q = folder.dialogs.last().message;
    QCOMPARE(q.text, QStringLiteral("真的要删除当前记录吗 ?"));
    QCOMPARE(q.title, QStringLiteral("删除提示"));
    // The confirmation offers Yes and No, with No as the default.
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(q.defaultButton, Dialogs::Button::No);
    // Neither the table nor the list changes after the default No.
    QCOMPARE(rowsOf(QStringLiteral("任务来源")), all);
    QCOMPARE(r.listed(), all);

    // From here on the confirmation is answered Yes.
    folder.dialogs.answer(Dialogs::Button::Yes);
    QTest::mouseClick(r.cmdDelete, Qt::LeftButton);
    QCOMPARE(rowsOf(QStringLiteral("任务来源")), left);
    QCOMPARE(r.listed(), left);
    QCOMPARE(r.selected(), selected);
    // The boxes now show the code and name of the newly selected row.
    QCOMPARE(r.code->text() + QLatin1Char('|') + r.name->text(), left.at(selected));
}

void TestReferenceTableEditor::deleteOnlyEntryThenAddAgain()
{
    TestProgramFolder folder;
    setRows(QStringLiteral("政治面貌"), {QStringLiteral("01|群众")});
    Window r(folder.dialogs, ReferenceTable::ManParty);
    folder.dialogs.answer(Dialogs::Button::Yes);
    // Row 0 is selected on opening, so delete works without a click first.
    QTest::mouseClick(r.cmdDelete, Qt::LeftButton);
    QCOMPARE(r.lvw1->topLevelItemCount(), 0);
    QVERIFY(r.lvw1->selectedItems().isEmpty());
    // With nothing left to select, delete stays disabled until a row is added again.
    QVERIFY(!r.cmdDelete->isEnabled());
    r.add(QStringLiteral("02"), QStringLiteral("党员"));
    QVERIFY(r.cmdDelete->isEnabled());
    QCOMPARE(rowsOf(QStringLiteral("政治面貌")), QStringList{QStringLiteral("02|党员")});
}

void TestReferenceTableEditor::deleteRowGone()
{
    TestProgramFolder folder;
    setRows(QStringLiteral("民族"), {QStringLiteral("01|汉族"), QStringLiteral("02|蒙古族")});
    Window r(folder.dialogs, ReferenceTable::ManNation);
    // Row 01, current on opening, is removed behind the window; the confirmed delete then warns,
    // and the list keeps both rows.
    execSql(QStringLiteral("DELETE FROM \"民族\" WHERE \"编号\" = '01'"));
    folder.dialogs.answer(Dialogs::Button::Yes);
    QTest::mouseClick(r.cmdDelete, Qt::LeftButton);
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
    QCOMPARE(r.lvw1->topLevelItemCount(), 2);
}

void TestReferenceTableEditor::headerClicksReverseDirection()
{
    TestProgramFolder folder;
    // Code order and name order differ: by code A, B, C the names run c, a, b; by name a, b, c the
    // codes run B, C, A.
    setRows(QStringLiteral("职称"), {QStringLiteral("B|a"), QStringLiteral("A|c"), QStringLiteral("C|b")});
    Window r(folder.dialogs, ReferenceTable::ManTitle);
    auto codes = [&r] {
        QString s;
        for (int i = 0; i < r.lvw1->topLevelItemCount(); ++i)
            s += r.lvw1->topLevelItem(i)->text(0);
        return s;
    };
    // The first click on the code column sorts ascending.
    r.clickHeader(0);
    QCOMPARE(codes(), QStringLiteral("ABC"));
    r.clickHeader(0);
    QCOMPARE(codes(), QStringLiteral("CBA"));
    r.clickHeader(1); // opposite of the last direction: ascending by name a, b, c
    QCOMPARE(codes(), QStringLiteral("BCA"));
    // A second click on the same column reverses it: names c, b, a give codes A, C, B.
    r.clickHeader(1);
    QCOMPARE(codes(), QStringLiteral("ACB"));
}

QTEST_MAIN(TestReferenceTableEditor)
#include "tst_reference_table_editor.moc"
