/*
 * Tests the expert register window through its own widgets. Each test makes a TestProgramFolder,
 * fills 评委库 with setExperts and opens the window through Window, which finds the inputs, list and
 * buttons by object name. The test then presses buttons, clicks rows or headers and types text.
 * Results are checked in four places: the listed items, the '|'-joined inputs, the enabled buttons
 * compared against Browse or Editing, and the rows read back by expertRows. The boxes the window
 * raises are checked through folder.dialogs, whose answer() is set before the press that asks a
 * question.
 */
#include "ListClicks.h"
#include "TestProgramFolder.h"

#include "catalogue/ExpertRegisterWindow.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "units/LimitedLineEdit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The window title with no position. listsSortedAndShowsSelected expects it followed by " -
// position/count" once a row is selected, and the field-size refusal uses it as its box title.
const QString Caption = QStringLiteral("专家信息");

// Rows of 评委库 in table order, the five fields joined by "|".
QStringList expertRows()
{
    // Reads the stored rows straight from the database, ordered by rowid so insertion order holds:
    // a newly saved expert is expected as last() and the first seeded row as first().
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(
        db,
        QStringLiteral("SELECT \"姓名\", \"出生年月\", \"单位\", \"职称\", \"职务\" FROM \"评委库\" ORDER BY rowid"));
    QStringList rows;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 5; ++i)
            f.append(q.text(i));
        // Joined with '|' in the same form setExperts takes, so a stored row compares as one
        // string: a row seeded as "张三|1960" reads back as "张三|1960|||".
        rows.append(f.join(QLatin1Char('|')));
    }
    return rows;
}

// Replaces the whole register: every row is deleted first, so setExperts({}) leaves it empty. Each
// string is split on '|' into name, birth, unit, title and post, in that order.
void setExperts(const QStringList& rows)
{
    execSql(QStringLiteral("DELETE FROM \"评委库\""));
    for (const QString& r : rows) {
        QVariantList v;
        for (const QString& f : r.split(QLatin1Char('|')))
            v.append(f);
        // Short rows are padded with empty strings, not NULL, so "A1" is stored as five fields and
        // reads back as "A1||||".
        while (v.size() < 5)
            v.append(QString());
        execSql(
            QStringLiteral(
                "INSERT INTO \"评委库\" (\"姓名\", \"出生年月\", \"单位\", \"职称\", \"职务\") VALUES (?, ?, ?, ?, ?)"),
            v);
    }
}

// Opens the window on the given dialogs and waits until it is exposed before looking up its
// widgets. Each lookup fails the test when the widget is missing, and the six buttons are kept in
// a hash under their object names.
struct Window
{
    explicit Window(Dialogs& dialogs) : w(dialogs)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        name = w.findChild<QLineEdit*>(QStringLiteral("txtName"));
        birthday = w.findChild<QLineEdit*>(QStringLiteral("txtBirthday"));
        unit = w.findChild<QComboBox*>(QStringLiteral("cboUnit"));
        title = w.findChild<QComboBox*>(QStringLiteral("cboRank1"));
        post = w.findChild<QComboBox*>(QStringLiteral("cboRank2"));
        lvw1 = w.findChild<QTreeWidget*>(QStringLiteral("lvw1"));
        QVERIFY(name && birthday && unit && title && post && lvw1);
        // Exit is looked up here so that its absence fails the test, but enabledButtons leaves it
        // out of the states it reports.
        for (const char* n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdSave", "cmdCancel", "cmdExit"}) {
            buttons[QLatin1String(n)] = w.findChild<QPushButton*>(QLatin1String(n));
            QVERIFY(buttons[QLatin1String(n)]);
        }
    }
    // A disabled button fails the test, with its name in the message, before any click. The click
    // is a real left mouse click, so the window's own click handling runs.
    void press(const char* n) const
    {
        QPushButton* b = buttons.value(QLatin1String(n));
        QVERIFY2(b->isEnabled(), n);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void click(int row) const { clickListRow(lvw1, row); }
    void clickHeader(int column) const { clickListHeader(lvw1, column); }
    // Fills all five inputs at once. The combo boxes take edit text, so a value need not be one of
    // their items. Their own length limit still applies: addUnitTooLongRefusedByField sets 26
    // characters and reads back 25.
    void type(const QString& n, const QString& b, const QString& u, const QString& t, const QString& p) const
    {
        name->setText(n);
        birthday->setText(b);
        unit->setEditText(u);
        title->setEditText(t);
        post->setEditText(p);
    }
    // The five inputs in the same '|'-joined order as expertRows, so the form and a stored row
    // compare as equal strings. All inputs empty gives "||||".
    QString inputs() const
    {
        return QStringList{name->text(), birthday->text(), unit->currentText(), title->currentText(),
                           post->currentText()}
            .join(QLatin1Char('|'));
    }
    // The list as "number name" per item.
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < lvw1->topLevelItemCount(); ++i)
            out.append(lvw1->topLevelItem(i)->text(0) + QLatin1Char(' ') + lvw1->topLevelItem(i)->text(1));
        return out;
    }
    // The enabled buttons among the five, in a fixed order joined by single blanks, so a state
    // compares as one string against Browse, Editing or "cmdAdd".
    QString enabledButtons() const
    {
        QStringList on;
        for (const char* n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdSave", "cmdCancel"})
            if (buttons.value(QLatin1String(n))->isEnabled())
                on.append(QLatin1String(n));
        return on.join(QLatin1Char(' '));
    }
    // Index of the current item among the top-level items. It is -1 when no item is current,
    // because indexOfTopLevelItem of a null item gives -1.
    int selected() const { return lvw1->indexOfTopLevelItem(lvw1->currentItem()); }

    frmSpecialist w;
    QLineEdit* name = nullptr;
    QLineEdit* birthday = nullptr;
    QComboBox* unit = nullptr;
    QComboBox* title = nullptr;
    QComboBox* post = nullptr;
    QTreeWidget* lvw1 = nullptr;
    // Keyed by object name. press and enabledButtons read it with value(), which gives a null
    // pointer for a name the constructor did not fill.
    QHash<QString, QPushButton*> buttons;
};

// The two states the tests expect with rows present: browsing, and adding or editing. With an
// empty list only cmdAdd is on.
const QString Browse = QStringLiteral("cmdAdd cmdEdit cmdDelete");
const QString Editing = QStringLiteral("cmdSave cmdCancel");

// Every item text of a box in order, empty ones included, so a leading empty entry shows up as an
// empty string.
QStringList comboItems(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out.append(c->itemText(i));
    return out;
}

} // namespace

// Each slot starts from its own TestProgramFolder and register contents. A _data slot runs the
// slot of the same name once per row.
class TestExpertRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyRegister();
    void listsSortedAndShowsSelected();
    void addAppendsNumberedItem();
    void typedTextsSavedAsTyped();
    // One row for adding and one for editing, so the empty-name refusal is checked in both modes.
    void emptyNameRefused_data();
    void emptyNameRefused();
    void addExistingNameRefused_data();
    void addExistingNameRefused();
    void addUnitTooLongRefusedByField();
    void editWritesRowAndCutsUnit();
    void editNameChecks();
    void editRowGoneReturnsToBrowsing();
    void deleteRemovesSelectedExpert();
    void deleteKeepsNumbersAndNextAddCountsOn();
    void deleteLastAndOnly();
    void headerClicksSortAndRenumber();
};

void TestExpertRegister::emptyRegister()
{
    TestProgramFolder folder;
    setExperts({});
    execSql(QStringLiteral("DELETE FROM \"单位代码\""));
    execSql(QStringLiteral(
        "INSERT INTO \"单位代码\" (\"编号\", \"名称\") VALUES ('02', '乙局'), ('01', NULL), ('03', '甲局')"));
    execSql(QStringLiteral("DELETE FROM \"职称\""));
    // 教授 comes before 研究员 by code point, so the expected 研究员-first order shows that the titles
    // follow their codes.
    execSql(QStringLiteral("INSERT INTO \"职称\" (\"编号\", \"职称\") VALUES ('02', '教授'), ('01', '研究员')"));
    Window s(folder.dialogs);
    QCOMPARE(s.w.windowTitle(), Caption);
    QCOMPARE(s.enabledButtons(), QStringLiteral("cmdAdd"));
    QCOMPARE(s.lvw1->topLevelItemCount(), 0);
    // Six columns although a row stores five fields: column 0 holds the running number that
    // listed() reads before the name in column 1.
    QCOMPARE(s.lvw1->columnCount(), 6);
    // Units by name (a Null name as ""), titles by code, each after an empty first entry.
    QCOMPARE(comboItems(s.unit), (QStringList{QString(), QString(), QStringLiteral("乙局"), QStringLiteral("甲局")}));
    QCOMPARE(comboItems(s.title), (QStringList{QString(), QStringLiteral("研究员"), QStringLiteral("教授")}));
    QCOMPARE(s.unit->currentIndex(), 0);
    QCOMPARE(s.inputs(), QStringLiteral("||||"));
    QCOMPARE(s.name->maxLength(), 10);
}

void TestExpertRegister::listsSortedAndShowsSelected()
{
    TestProgramFolder folder;
    setExperts({QStringLiteral("王五|1960.1|自由单位|研究员|所长"), QStringLiteral("Li|1970|甲局|教授|"),
                QStringLiteral("张三|1965-03|乙局||")});
    Window s(folder.dialogs);
    // Sorted by name: ASCII first, then by code point.
    QCOMPARE(s.listed(), (QStringList{QStringLiteral("1 Li"), QStringLiteral("2 张三"), QStringLiteral("3 王五")}));
    // Opening selects the first item, fills the inputs from it and shows its position, 1 of 3, in
    // the title.
    QCOMPARE(s.selected(), 0);
    QCOMPARE(s.inputs(), QStringLiteral("Li|1970|甲局|教授|"));
    QCOMPARE(s.w.windowTitle(), QStringLiteral("专家信息 - 1/3"));
    QCOMPARE(s.enabledButtons(), Browse);

    // Clicking a row refills every input from that row and moves the position in the title.
    s.click(2);
    QCOMPARE(s.inputs(), QStringLiteral("王五|1960.1|自由单位|研究员|所长")); // a unit not in the list shows as text
    QCOMPARE(s.w.windowTitle(), QStringLiteral("专家信息 - 3/3"));
}

void TestExpertRegister::addAppendsNumberedItem()
{
    TestProgramFolder folder;
    setExperts({QStringLiteral("张三"), QStringLiteral("李四")});
    Window s(folder.dialogs);
    s.press("cmdAdd");
    // EditMode is read from the global, not from the window: 1 while adding, and 2 while editing
    // (see editWritesRowAndCutsUnit).
    QCOMPARE(MyGlobal::EditMode, qint16(1));
    QCOMPARE(s.enabledButtons(), Editing);
    QCOMPARE(s.inputs(), QStringLiteral("||||"));
    // Adding leaves the list enabled; editing disables it.
    QVERIFY(s.lvw1->isEnabled());
    // A name with an apostrophe must be stored and listed exactly as typed.
    s.type(QStringLiteral("O'Brien"), QStringLiteral("1958年"), QStringLiteral("甲局"), QStringLiteral("教授"),
           QStringLiteral("主任"));
    s.press("cmdSave");
    // shown() empty means the save raised no box at all.
    QVERIFY(folder.dialogs.shown().isEmpty());
    QCOMPARE(expertRows().last(), QStringLiteral("O'Brien|1958年|甲局|教授|主任"));
    // The new item is appended as number 3 and selected at index 2, not sorted into place,
    // although by name it would come first.
    QCOMPARE(s.listed().last(), QStringLiteral("3 O'Brien"));
    QCOMPARE(s.selected(), 2);
    QCOMPARE(s.enabledButtons(), Browse);
}

void TestExpertRegister::typedTextsSavedAsTyped()
{
    // A typed unit, title or post that begins a longer entry of its list is stored as typed.
    TestProgramFolder folder;
    setExperts({});
    execSql(QStringLiteral("DELETE FROM \"单位代码\""));
    execSql(QStringLiteral("INSERT INTO \"单位代码\" (\"编号\", \"名称\") VALUES ('01', '农业部科技司')"));
    execSql(QStringLiteral("DELETE FROM \"职称\""));
    execSql(QStringLiteral("INSERT INTO \"职称\" (\"编号\", \"职称\") VALUES ('01', '教授级高工')"));
    execSql(QStringLiteral("DELETE FROM \"职务\""));
    execSql(QStringLiteral("INSERT INTO \"职务\" (\"编号\", \"职务\") VALUES ('01', '主任委员')"));
    Window s(folder.dialogs);
    s.press("cmdAdd");
    s.name->setText(QStringLiteral("张三"));
    const std::pair<QComboBox*, QString> typed[] = {
        {s.unit, QStringLiteral("农业部")}, {s.title, QStringLiteral("教授")}, {s.post, QStringLiteral("主任")}};
    for (const auto& [combo, text] : typed) {
        // Focus goes to the box first, and the commit string is sent to its line edit, the way an
        // input method delivers a finished word.
        combo->setFocus();
        QInputMethodEvent ime; // Chinese comes in through the input method
        ime.setCommitString(text);
        QApplication::sendEvent(combo->lineEdit(), &ime);
    }
    QCOMPARE(s.inputs(), QStringLiteral("张三||农业部|教授|主任"));
    s.press("cmdSave");
    QVERIFY(folder.dialogs.shown().isEmpty());
    QCOMPARE(expertRows(), QStringList{QStringLiteral("张三||农业部|教授|主任")});
}

void TestExpertRegister::emptyNameRefused_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("adding") << false;
    QTest::newRow("editing") << true;
}

void TestExpertRegister::emptyNameRefused()
{
    QFETCH(bool, editing);
    TestProgramFolder folder;
    setExperts({QStringLiteral("张三|1960")});
    Window s(folder.dialogs);
    // When editing, the only seeded row is the one selected on opening; otherwise a new row is
    // begun. In both cases the empty name is refused before anything is written.
    s.press(editing ? "cmdEdit" : "cmdAdd");
    s.type(QString(), QStringLiteral("1999"), QString(), QString(), QString());
    s.press("cmdSave");
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("请输入专家姓名 !")});
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
    // The stored row is unchanged, and the window stays in the editing state so the name can be
    // corrected.
    QCOMPARE(expertRows(), QStringList{QStringLiteral("张三|1960|||")});
    QCOMPARE(s.enabledButtons(), Editing);
}

void TestExpertRegister::addExistingNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("same name") << QStringLiteral("Zhang San");
    QTest::newRow("other letter case") << QStringLiteral("ZHANG SAN");
}

void TestExpertRegister::addExistingNameRefused()
{
    QFETCH(QString, name);
    TestProgramFolder folder;
    setExperts({QStringLiteral("Zhang San")});
    Window s(folder.dialogs);
    s.press("cmdAdd");
    s.type(name, QString(), QString(), QString(), QString());
    s.press("cmdSave");
    QCOMPARE(folder.dialogs.texts(),
             QStringList{QStringLiteral("对不起, 专家 '%1' 的信息已经存在, 请重新输入 !").arg(name)});
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
    QCOMPARE(expertRows().size(), 1);
    QCOMPARE(s.enabledButtons(), Editing);
    QVERIFY(!s.name->hasSelectedText()); // refused while adding: only the focus comes back
}

void TestExpertRegister::addUnitTooLongRefusedByField()
{
    TestProgramFolder folder;
    setExperts({});
    Window s(folder.dialogs);
    s.press("cmdAdd");
    // Typing the 26 characters goes through the box's limit and keeps 25. Setting the text by code
    // below lets 26 through to the save.
    s.type(QStringLiteral("张三"), QString(), QString(26, QChar(0x5355)), QString(), QString());
    QCOMPARE(s.unit->currentText(), QString(25, QChar(0x5355))); // typed: the box takes 50 bytes
    // A longer text set by code (as a stored one is shown) is refused by the field.
    LimitedLineEdit::setListTextByCode(s.unit, QString(26, QChar(0x5355))); // 52 bytes
    s.press("cmdSave");
    // Exactly one box is raised, so the field refuses the save without a second message; nothing
    // is stored and editing goes on.
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(folder.dialogs.last().message.title, Caption);
    QVERIFY(folder.dialogs.last().message.text.startsWith(QStringLiteral("字段太小")));
    QVERIFY(expertRows().isEmpty());
    QCOMPARE(s.enabledButtons(), Editing);
}

void TestExpertRegister::editWritesRowAndCutsUnit()
{
    TestProgramFolder folder;
    setExperts({QStringLiteral("张三|1960|甲局|教授|"), QStringLiteral("李四|1970|乙局||")});
    Window s(folder.dialogs);
    s.click(1); // 李四 (sorted after 张三 by code point)
    // Clicking another row first means the inputs come from the click on row 0 rather than from
    // the opening selection.
    s.click(0);
    QCOMPARE(s.name->text(), QStringLiteral("张三"));
    s.press("cmdEdit");
    QCOMPARE(MyGlobal::EditMode, qint16(2));
    // While editing, the list is disabled; after the save it is enabled again, as checked at the
    // end.
    QVERIFY(!s.lvw1->isEnabled());
    // 30 two-byte characters are typed. The box keeps 25 of them, and those 25 are what is stored
    // and listed.
    const QString longUnit = QString(30, QChar(0x5355));
    s.type(QStringLiteral("张三丰"), QStringLiteral("1961"), longUnit, QStringLiteral("研究员"),
           QStringLiteral("所长"));
    s.press("cmdSave");
    QVERIFY(folder.dialogs.shown().isEmpty());
    // The name changes in place: the edited row is still first by rowid, and the other row is
    // untouched.
    QCOMPARE(expertRows(),
             (QStringList{QStringLiteral("张三丰|1961|") + QString(25, QChar(0x5355)) + QStringLiteral("|研究员|所长"),
                          QStringLiteral("李四|1970|乙局||")}));
    // The list shows what the box took of what was typed: the field's 50 bytes.
    QCOMPARE(s.lvw1->topLevelItem(0)->text(3), QString(25, QChar(0x5355)));
    QCOMPARE(s.lvw1->topLevelItem(0)->text(1), QStringLiteral("张三丰"));
    QCOMPARE(s.enabledButtons(), Browse);
    QVERIFY(s.lvw1->isEnabled());
}

void TestExpertRegister::editNameChecks()
{
    TestProgramFolder folder;
    setExperts({QStringLiteral("Zhang|1960"), QStringLiteral("Wang|1970")});
    Window s(folder.dialogs);
    s.click(1); // Zhang
    s.press("cmdEdit");

    // The same name is not checked against the register.
    s.birthday->setText(QStringLiteral("1961"));
    // Only the birthday changes here, and the save raises no box even though the name already
    // exists in the register.
    s.press("cmdSave");
    QVERIFY(folder.dialogs.shown().isEmpty());
    QCOMPARE(expertRows().first(), QStringLiteral("Zhang|1961|||"));

    // Another expert's name, and the expert's own name in other letter case, are refused with the name selected.
    for (const QString& n : {QStringLiteral("wang"), QStringLiteral("ZHANG")}) {
        // Cleared each round so that texts() holds only this round's refusal.
        folder.dialogs.clear();
        s.press("cmdEdit");
        s.name->setText(n);
        s.press("cmdSave");
        // The refusal while editing lacks the "请重新输入" tail of the one while adding, and the typed
        // name is left selected.
        QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("对不起, 专家 '%1' 的信息已经存在 !").arg(n)});
        QCOMPARE(s.name->selectedText(), n);
        QCOMPARE(s.enabledButtons(), Editing);
        // Cancel returns to browsing so Edit can be pressed again in the next round. The final
        // rows show that no refused edit was stored.
        s.press("cmdCancel");
    }
    QCOMPARE(expertRows(), (QStringList{QStringLiteral("Zhang|1961|||"), QStringLiteral("Wang|1970|||")}));
}

void TestExpertRegister::editRowGoneReturnsToBrowsing()
{
    TestProgramFolder folder;
    setExperts({QStringLiteral("张三")});
    Window s(folder.dialogs);
    s.press("cmdEdit");
    // The row is deleted after Edit was pressed, so the save finds no row under the name it had.
    execSql(QStringLiteral("DELETE FROM \"评委库\""));
    s.name->setText(QStringLiteral("张三丰"));
    s.press("cmdSave");
    // The message names the name the row had when editing began, not the one typed since.
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("未找到专家 '张三' 的记录, 修改任务失败 !")});
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("提示"));
    // The failed save ends editing: the browse buttons are back.
    QCOMPARE(s.enabledButtons(), Browse);
    QVERIFY(expertRows().isEmpty());
}

void TestExpertRegister::deleteRemovesSelectedExpert()
{
    TestProgramFolder folder;
    // B2 and b2 differ only in letter case. After b2 is deleted B2 remains, so the delete removes
    // just the selected row.
    setExperts({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("b2")});
    Window s(folder.dialogs);
    s.click(2);                            // the lower-case twin
    s.name->setText(QStringLiteral("A1")); // what the name box holds does not matter

    s.press("cmdDelete"); // unanswered: No, the default
    const auto& q = folder.dialogs.last().message;
    QCOMPARE(q.text, QStringLiteral("请确认是否真的要删除专家 'b2' 的信息吗 ?"));
    QCOMPARE(q.title, QStringLiteral("删除记录"));
    QCOMPARE(q.icon, Dialogs::Icon::Question);
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(q.defaultButton, Dialogs::Button::No);
    QCOMPARE(expertRows().size(), 3);

    // The answer is set before the press, so the second press's question gets Yes and the row is
    // deleted.
    folder.dialogs.answer(Dialogs::Button::Yes);
    s.press("cmdDelete");
    QCOMPARE(expertRows(), (QStringList{QStringLiteral("A1||||"), QStringLiteral("B2||||")}));
    QCOMPARE(s.listed(), (QStringList{QStringLiteral("1 A1"), QStringLiteral("2 B2")}));
    // After the last item is deleted, the selection moves to the new last item, B2, and its fields
    // fill the inputs.
    QCOMPARE(s.selected(), 1);
    QCOMPARE(s.name->text(), QStringLiteral("B2"));
}

void TestExpertRegister::deleteKeepsNumbersAndNextAddCountsOn()
{
    TestProgramFolder folder;
    setExperts({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    Window s(folder.dialogs);
    s.click(1);
    folder.dialogs.answer(Dialogs::Button::Yes);
    s.press("cmdDelete");
    // Numbers are not redone after a delete: deleting item 2 of 3 leaves 1 and 3, while the title
    // counts 2/2.
    QCOMPARE(s.lvw1->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(s.lvw1->topLevelItem(1)->text(0), QStringLiteral("3"));
    QCOMPARE(s.selected(), 1);
    QCOMPARE(s.w.windowTitle(), QStringLiteral("专家信息 - 2/2"));

    s.press("cmdAdd");
    s.name->setText(QStringLiteral("丁"));
    s.press("cmdSave");
    // The added item takes the count plus one: two items remain, so it is numbered 3, the same
    // number as the item above it.
    QCOMPARE(s.lvw1->topLevelItem(2)->text(0), QStringLiteral("3"));
}

void TestExpertRegister::deleteLastAndOnly()
{
    TestProgramFolder folder;
    setExperts({QStringLiteral("A"), QStringLiteral("B")});
    Window s(folder.dialogs);
    s.click(1);
    folder.dialogs.answer(Dialogs::Button::Yes);
    s.press("cmdDelete");
    // Deleting the second of two items selects the one that remains, at index 0.
    QCOMPARE(s.selected(), 0);
    QCOMPARE(s.enabledButtons(), Browse);

    folder.dialogs.answer(Dialogs::Button::Yes);
    s.press("cmdDelete");
    QCOMPARE(s.lvw1->topLevelItemCount(), 0);
    QVERIFY(expertRows().isEmpty());
    // With the list empty only Add stays on, as with an empty register at opening.
    QCOMPARE(s.enabledButtons(), QStringLiteral("cmdAdd"));
}

void TestExpertRegister::headerClicksSortAndRenumber()
{
    TestProgramFolder folder;
    setExperts({QStringLiteral("A|1970"), QStringLiteral("B|1950"), QStringLiteral("C|1960")});
    Window s(folder.dialogs);
    s.clickHeader(2); // 出生年月, ascending
    // Numbers are redone after a sort and follow the new order 1, 2, 3, unlike after a delete.
    QCOMPARE(s.listed(), (QStringList{QStringLiteral("1 B"), QStringLiteral("2 C"), QStringLiteral("3 A")}));
    // A second click on the same header turns the order to descending.
    s.clickHeader(2);
    QCOMPARE(s.listed(), (QStringList{QStringLiteral("1 A"), QStringLiteral("2 C"), QStringLiteral("3 B")}));
    s.clickHeader(1); // direction shared by all columns: ascending again
    QCOMPARE(s.listed(), (QStringList{QStringLiteral("1 A"), QStringLiteral("2 B"), QStringLiteral("3 C")}));
}

QTEST_MAIN(TestExpertRegister)
#include "tst_expert_register.moc"
