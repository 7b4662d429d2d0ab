// The completing-unit details window frmQXTJ_T9.
#include "OutsideReader.h"
#include "TestProgramFolder.h"
#include "UnitsTestKit.h"
#include "core/MyGlobal.h"
#include "units/LimitedLineEdit.h"
#include "units/frmQXTJ_T9.h"

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

using namespace unitstest;

namespace {

// Drives the frmQXTJ_T9 window through its widgets and checks both what it shows and what it
// writes to the 完成单位 table. Each test seeds units for Project through storeUnit, opens a fresh
// window and acts as a user would (typing, clicking, answering questions) through the folder's
// dialogs. It then reads the database back through stored(), which uses a separate connection
// while the window stays open. init and cleanup give every test its own program folder and set
// MyGlobal::CurrentItemId, so the window only loads units of Project.
const QString Project = QStringLiteral("2005A0101");
const QString Caption = QStringLiteral("主要完成单位情况");

// Inserts a unit of Project and returns its ID, taken as the largest ID after the insert. Each
// extra field is written by its own UPDATE, with the key pasted in as a quoted column name. A null
// QVariant rank stores a NULL 名次.
qint64 storeUnit(const QVariant& rank, const QString& name, const QVariantMap& fields = {})
{
    execSql(QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"名次\", \"完成单位\") VALUES (?, ?, ?)"),
            {Project, rank, name});
    const qint64 id = querySql(QStringLiteral("SELECT max(\"ID\") FROM \"完成单位\"")).toLongLong();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        execSql(QStringLiteral("UPDATE \"完成单位\" SET \"%1\"=? WHERE \"ID\"=?").arg(it.key()), {it.value(), id});
    return id;
}

// What the unit's field holds for another program, read while the window still has the database open.
QVariant stored(qint64 id, const QString& field)
{
    // The field name and id are pasted straight into the SQL, so field must be a real column name.
    return outside::value(MyGlobal::DatabasePath,
                          QStringLiteral("SELECT \"%1\" FROM \"完成单位\" WHERE \"ID\"=%2").arg(field).arg(id));
}

} // namespace

// Each slot is one scenario. The _data slots feed rows to the slot of the same name, which reads
// them through QFETCH.
class TestUnitDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void projectWithoutUnitsWarnsAndCannotSave();
    void loadsListRanksAndTheLowestRank();
    void saveCutsWritesUntouchedValuesBackAndListsWhatIsStored();
    void typedKindMarksTheUnitChangedAndIsStoredAsTyped();
    void storedKindNotInTheListIsKept();
    void movingAsksToSave_data();
    void movingAsksToSave();
    void failedSaveKeepsTheUnitWhenMoving_data();
    void failedSaveKeepsTheUnitWhenMoving();
    void listFocusKeepsUnsavedEdits();
    void choosingTheShownRankShowsItAgain();
    void saveAfterHeaderSortWritesTheShownUnit();
    void closing_data();
    void closing();
    void oneQuestionAtATime_data();
    void oneQuestionAtATime();
    void byteChecksAndHints();
    void boxesTakeNoMoreThanTheirFields_data();
    void boxesTakeNoMoreThanTheirFields();
    void postCodeTakesTypedDigitsOnly();
    void hiddenDeleteRemovesByIdAndRenumbers();

private:
    std::unique_ptr<frmQXTJ_T9> open();
    // Looks a widget up by object name under the current window, so it is only valid after
    // m_window has been set by open().
    template <class T> T* c(const char* name) { return child<T>(m_window.get(), QString::fromLatin1(name)); }
    void click(const char* name) { QTest::mouseClick(c<QPushButton>(name), Qt::LeftButton); }
    // Types into a box as the user does (the box gets the focus, its text is replaced).
    void retype(const char* name, const QString& text);

    // A fresh folder each test, whose dialogs object records the messages shown and replies with
    // the answers queued through answer().
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<frmQXTJ_T9> m_window;
};

// Runs before every test: a new folder, and the project id the window loads its units for.
void TestUnitDetails::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    MyGlobal::CurrentItemId = Project;
}

void TestUnitDetails::cleanup()
{
    // The window goes first, before the folder whose dialogs it was built with.
    m_window.reset();
    m_folder.reset();
}

std::unique_ptr<frmQXTJ_T9> TestUnitDetails::open()
{
    auto w = std::make_unique<frmQXTJ_T9>(m_folder->dialogs);
    // A window that fails to become active only gets a warning; focus-dependent checks later in
    // the test may then fail.
    if (!showActive(w.get()))
        qWarning("window not active");
    return w;
}

void TestUnitDetails::retype(const char* name, const QString& text)
{
    // Selecting all and deleting through a key press empties the box by the user path, so the
    // typed text replaces the old one and is seen as an edit.
    auto* box = c<QLineEdit>(name);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

void TestUnitDetails::projectWithoutUnitsWarnsAndCannotSave()
{
    // The unit is moved to another project, so the table has a row but none for Project.
    storeUnit(1, QStringLiteral("别的项目的单位"));
    execSql(QStringLiteral("UPDATE \"完成单位\" SET \"项目编号\"='2005A0199'"));
    m_window = open();
    QCOMPARE(m_folder->dialogs.texts(),
             QStringList{QStringLiteral("该项目还没有输入主要完成单位信息，请在《基本情况》栏目中输入！")});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("警告"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Warning);
    // With no unit to show, OK is disabled, while the boxes stay editable and the kind box sits on
    // its first item.
    QVERIFY(!c<QPushButton>("cmdOK")->isEnabled());
    QVERIFY(c<QLineEdit>("txtConnectMan")->isEnabled());
    QCOMPARE(c<QComboBox>("cboUnitKind")->currentIndex(), 0);
    QVERIFY(!m_window->dataChanged());

    // Typed edits cannot be saved; a Yes on closing reports it and keeps the window open.
    retype("txtConnectMan", QStringLiteral("王"));
    // Clearing the record makes texts() hold only what the closing question brings. Yes is
    // answered first: the save has no current record, so "无当前记录。" follows and the window stays.
    m_folder->dialogs.clear();
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click("cmdClose");
    QCOMPARE(m_folder->dialogs.texts(),
             (QStringList{QStringLiteral("记录已经被修改，是否保存修改后的结果？"), QStringLiteral("无当前记录。")}));
    QCOMPARE(m_folder->dialogs.last().message.title, Caption);
    QVERIFY(m_window->isVisible());
    m_folder->dialogs.answer(Dialogs::Button::No);
    click("cmdClose");
    QVERIFY(!m_window->isVisible());
}

void TestUnitDetails::loadsListRanksAndTheLowestRank()
{
    // The kind table gets exactly two rows, inserted with code 2 before code 1.
    execSql(QStringLiteral("DELETE FROM \"单位性质\""));
    execSql(QStringLiteral("INSERT INTO \"单位性质\" (\"代码\", \"单位性质\") VALUES ('2', '企业'), ('1', '事业')"));
    storeUnit(2, QStringLiteral("乙单位"), {{QStringLiteral("联系人"), QStringLiteral("李四")}});
    storeUnit(
        1, QStringLiteral("甲单位"),
        {{QStringLiteral("通讯地址"), QStringLiteral("北京")}, {QStringLiteral("单位性质"), QStringLiteral("1.事业")}});
    // A unit with no rank is listed, but it gets no entry in the rank box.
    storeUnit(QVariant(), QStringLiteral("无名次单位"));
    m_window = open();

    auto* list = c<QTreeWidget>("lvw1");
    // Rows come in rank order with the NULL rank first: row 0 is 无名次单位, row 1 is 甲单位 (rank 1, 序号
    // 2), row 2 is 乙单位. The hidden ID column keeps the key of each row.
    QCOMPARE(list->topLevelItemCount(), 3);
    QStringList headers;
    for (int i = 0; i < list->columnCount(); ++i)
        headers.append(list->headerItem()->text(i));
    QCOMPARE(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("ID"), QStringLiteral("单位名称"),
                                   QStringLiteral("名次"), QStringLiteral("联系人"), QStringLiteral("通讯地址")}));
    QVERIFY(list->isColumnHidden(1));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("无名次单位"));
    QCOMPARE(list->topLevelItem(0)->text(3), QString());
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("2"));
    QCOMPARE(list->topLevelItem(1)->text(5), QStringLiteral("北京"));

    auto* ranks = c<QComboBox>("cboMC");
    // Only ranks 1 and 2 are offered, and the window opens on the lowest, 1, so 甲单位 fills the
    // boxes and row 1 is current.
    QCOMPARE(ranks->count(), 2);
    QCOMPARE(ranks->itemText(0), QStringLiteral("1"));
    QCOMPARE(ranks->currentText(), QStringLiteral("1"));
    QCOMPARE(c<QLineEdit>("txtUnitName")->text(), QStringLiteral("甲单位"));
    QCOMPARE(list->currentItem(), list->topLevelItem(1));

    auto* kinds = c<QComboBox>("cboUnitKind");
    // Three items: index 0 plus the two stored kinds shown as code and name joined by a dot. 2.企业
    // at index 1 shows that they keep the table's row order rather than ascending code order.
    QCOMPARE(kinds->count(), 3);
    QCOMPARE(kinds->itemText(1), QStringLiteral("2.企业"));
    QCOMPARE(kinds->currentText(), QStringLiteral("1.事业"));
    QVERIFY(!m_window->dataChanged());
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    // The delete button exists but is hidden; hiddenDeleteRemovesByIdAndRenumbers reaches it
    // through click().
    QVERIFY(!c<QPushButton>("cmdDelete")->isVisible());
}

void TestUnitDetails::saveCutsWritesUntouchedValuesBackAndListsWhatIsStored()
{
    // 25 characters, kept in the database even though it exceeds the field.
    const QString longFax = QStringLiteral("0123456789012345678901234"); // stored longer than its field
    const qint64 id = storeUnit(1, QStringLiteral("甲单位"),
                                {{QStringLiteral("传真"), longFax}, {QStringLiteral("电子信箱"), QVariant()}});
    // 联系人 and 主要贡献 are set to NULL after the insert so the test can see whether a save turns NULL
    // into an empty string.
    execSql(QStringLiteral("UPDATE \"完成单位\" SET \"联系人\"=NULL, \"主要贡献\"=NULL WHERE \"ID\"=?"), {id});
    m_window = open();
    QCOMPARE(c<QLineEdit>("txtFax")->text(), longFax); // shown whole

    // A 联系人 longer than its field (20): code may set it, and the save cuts it.
    c<LimitedLineEdit>("txtConnectMan")->setText(QStringLiteral("  一二三四五六七八九十一二三四五六七八九十一二  "));
    c<LimitedLineEdit>("txtAddress")->setText(QStringLiteral("北京市"));
    click("cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());

    // 传真 was not touched, yet the save writes it back as loaded: all 25 characters, with no cut.
    // Null fields stay Null.
    QCOMPARE(stored(id, QStringLiteral("联系人")).toString(), QStringLiteral("  一二三四五六七八九十一二三四五六七八"));
    QCOMPARE(stored(id, QStringLiteral("传真")).toString(), longFax); // untouched
    QVERIFY(stored(id, QStringLiteral("电子信箱")).isNull());         // untouched Null
    QVERIFY(stored(id, QStringLiteral("主要贡献")).isNull());
    QCOMPARE(stored(id, QStringLiteral("通讯地址")).toString(), QStringLiteral("北京市"));
    QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("  一二三四五六七八九十一二三四五六七八"));
    // The list row of the saved unit is refreshed from what was written, and focus moves to the
    // list after the save.
    auto* row = c<QTreeWidget>("lvw1")->topLevelItem(0);
    QCOMPARE(row->text(4), QStringLiteral("  一二三四五六七八九十一二三四五六七八"));
    QCOMPARE(row->text(5), QStringLiteral("北京市"));
    QVERIFY(!m_window->dataChanged());
    QVERIFY(c<QTreeWidget>("lvw1")->hasFocus());

    // A save with nothing changed still writes, and changes nothing.
    click("cmdOK");
    QCOMPARE(stored(id, QStringLiteral("传真")).toString(), longFax);
}

void TestUnitDetails::typedKindMarksTheUnitChangedAndIsStoredAsTyped()
{
    const qint64 a = storeUnit(1, QStringLiteral("甲单位"));
    storeUnit(2, QStringLiteral("乙单位"));
    m_window = open();
    // The kind box is editable, and typing into it counts as a change just like the line edits.
    auto* kind = c<QComboBox>("cboUnitKind");
    kind->setFocus();
    typeText(kind, QStringLiteral("研究所"));
    QVERIFY(m_window->dataChanged());

    m_folder->dialogs.answer(Dialogs::Button::Yes);
    // setCurrentIndex alone does not emit activated, which Qt only emits for user picks, so the
    // test emits it to act as a user choice of rank 2.
    c<QComboBox>("cboMC")->setFocus();
    c<QComboBox>("cboMC")->setCurrentIndex(1);
    Q_EMIT c<QComboBox>("cboMC")->activated(1);
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("数据已经被改变，是否保存？")});
    // The typed kind is stored exactly as typed, with no code prefix added.
    QCOMPARE(stored(a, QStringLiteral("单位性质")).toString(), QStringLiteral("研究所"));
    QCOMPARE(c<QLineEdit>("txtUnitName")->text(), QStringLiteral("乙单位"));
}

void TestUnitDetails::storedKindNotInTheListIsKept()
{
    // A kind code that is not in the 单位性质 list is shown as stored and written back unchanged when
    // another field is saved.
    const qint64 id =
        storeUnit(1, QStringLiteral("甲单位"), {{QStringLiteral("单位性质"), QStringLiteral("9.已撤销的性质")}});
    m_window = open();
    QCOMPARE(c<QComboBox>("cboUnitKind")->currentText(), QStringLiteral("9.已撤销的性质"));
    retype("txtPhone", QStringLiteral("010-1234"));
    click("cmdOK");
    QCOMPARE(stored(id, QStringLiteral("单位性质")).toString(), QStringLiteral("9.已撤销的性质"));
    QCOMPARE(stored(id, QStringLiteral("联系电话")).toString(), QStringLiteral("010-1234"));
}

void TestUnitDetails::movingAsksToSave_data()
{
    QTest::addColumn<bool>("byList");
    QTest::addColumn<bool>("yes");
    QTest::newRow("list, Yes") << true << true;
    QTest::newRow("list, No") << true << false;
    QTest::newRow("rank, Yes") << false << true;
    QTest::newRow("rank, No") << false << false;
}

// Moving to the second unit, by list row or by rank, asks first. Either answer ends on 乙单位 with
// its stored values shown. Only Yes writes 新 for 甲单位, and row 0 shows whatever 甲单位 then holds.
void TestUnitDetails::movingAsksToSave()
{
    QFETCH(bool, byList);
    QFETCH(bool, yes);

    const qint64 a = storeUnit(1, QStringLiteral("甲单位"), {{QStringLiteral("联系人"), QStringLiteral("旧")}});
    storeUnit(2, QStringLiteral("乙单位"), {{QStringLiteral("联系人"), QStringLiteral("乙联系人")}});
    m_window = open();
    retype("txtConnectMan", QStringLiteral("新"));
    m_folder->dialogs.answer(yes ? Dialogs::Button::Yes : Dialogs::Button::No);
    if (byList) {
        clickListRow(c<QTreeWidget>("lvw1"), 1);
    } else {
        auto* ranks = c<QComboBox>("cboMC");
        ranks->setFocus();
        ranks->setCurrentIndex(1);
        Q_EMIT ranks->activated(1);
    }
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("数据已经被改变，是否保存？")});
    const auto& q = m_folder->dialogs.last().message;
    QCOMPARE(q.title, QStringLiteral("提示保存"));
    QCOMPARE(q.icon, Dialogs::Icon::Question);
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNo);

    QCOMPARE(stored(a, QStringLiteral("联系人")).toString(), yes ? QStringLiteral("新") : QStringLiteral("旧"));
    QCOMPARE(c<QLineEdit>("txtUnitName")->text(), QStringLiteral("乙单位"));
    QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("乙联系人"));
    QCOMPARE(c<QComboBox>("cboMC")->currentText(), QStringLiteral("2"));
    QCOMPARE(c<QTreeWidget>("lvw1")->currentItem(), c<QTreeWidget>("lvw1")->topLevelItem(1));
    QCOMPARE(c<QTreeWidget>("lvw1")->topLevelItem(0)->text(4), yes ? QStringLiteral("新") : QStringLiteral("旧"));
    QVERIFY(!m_window->dataChanged());
}

void TestUnitDetails::failedSaveKeepsTheUnitWhenMoving_data()
{
    QTest::addColumn<bool>("byList");
    QTest::newRow("list") << true;
    QTest::newRow("rank") << false;
}

void TestUnitDetails::failedSaveKeepsTheUnitWhenMoving()
{
    QFETCH(bool, byList);

    storeUnit(1, QStringLiteral("甲单位"));
    storeUnit(2, QStringLiteral("乙单位"));
    m_window = open();
    // The trigger is created after the window has loaded, so loading works but every later UPDATE
    // aborts with 'locked'.
    execSql(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"完成单位\" BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    retype("txtConnectMan", QStringLiteral("新"));
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    if (byList) {
        clickListRow(c<QTreeWidget>("lvw1"), 1);
    } else {
        auto* ranks = c<QComboBox>("cboMC");
        ranks->setCurrentIndex(1);
        Q_EMIT ranks->activated(1);
    }
    // Two messages: the save question, then the error, whose text carries the database message.
    // The move is abandoned, so 甲单位, its edit and the row 0 selection stay, and the edit is still
    // counted as unsaved.
    QCOMPARE(m_folder->dialogs.shown().size(), 2);
    QVERIFY(m_folder->dialogs.last().message.text.contains(QStringLiteral("locked")));
    QCOMPARE(m_folder->dialogs.last().message.title, Caption);
    QCOMPARE(c<QLineEdit>("txtUnitName")->text(), QStringLiteral("甲单位"));
    QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("新"));
    QCOMPARE(c<QComboBox>("cboMC")->currentText(), QStringLiteral("1"));
    auto* list = c<QTreeWidget>("lvw1");
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(0)});
    QVERIFY(m_window->dataChanged());
}

void TestUnitDetails::listFocusKeepsUnsavedEdits()
{
    storeUnit(1, QStringLiteral("甲单位"), {{QStringLiteral("联系人"), QStringLiteral("旧")}});
    m_window = open();
    retype("txtConnectMan", QStringLiteral("新"));
    // Tabbing into the list neither reloads the unit nor asks a question, so the typed 新 stays
    // pending.
    c<QTreeWidget>("lvw1")->setFocus(Qt::TabFocusReason);
    QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("新"));
    QVERIFY(m_window->dataChanged());
    QVERIFY(m_folder->dialogs.shown().isEmpty());

    // Without edits the list's focus shows the unit as stored.
    execSql(QStringLiteral("UPDATE \"完成单位\" SET \"联系人\"='别处改的'"));
    click("cmdOK");
    QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("新"));
}

void TestUnitDetails::choosingTheShownRankShowsItAgain()
{
    storeUnit(1, QStringLiteral("甲单位"), {{QStringLiteral("联系人"), QStringLiteral("旧")}});
    m_window = open();
    retype("txtConnectMan", QStringLiteral("新"));
    // Picking the rank already shown reloads that unit from the database. The typed 新 is dropped
    // without a question and the window counts as unchanged.
    Q_EMIT c<QComboBox>("cboMC")->activated(0);
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("旧"));
    QVERIFY(!m_window->dataChanged());
}

void TestUnitDetails::saveAfterHeaderSortWritesTheShownUnit()
{
    const qint64 a = storeUnit(1, QStringLiteral("丙单位"));
    const qint64 b = storeUnit(2, QStringLiteral("甲单位"));
    const qint64 c3 = storeUnit(3, QStringLiteral("乙单位"));
    m_window = open();
    auto* list = c<QTreeWidget>("lvw1");
    // Before sorting, rows 0 to 2 are 丙(1), 甲(2), 乙(3) with 序号 1, 2 and 3. After sorting by rank
    // descending the order is 乙, 甲, 丙, and each row keeps its 序号.
    clickListRow(list, 1);    // 甲单位, rank 2
    clickListHeader(list, 2); // by name, descending
    clickListHeader(list, 3); // by rank, ascending
    clickListHeader(list, 3); // by rank, descending
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("乙单位"));
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("3")); // not renumbered
    QCOMPARE(list->currentItem()->text(2), QStringLiteral("甲单位"));

    retype("txtAddress", QStringLiteral("上海"));
    click("cmdOK");
    // Only b gets 上海. a and c3 stay Null, so the save wrote the unit shown in the boxes, and its
    // row, now at index 1, shows the new address.
    QCOMPARE(stored(b, QStringLiteral("通讯地址")).toString(), QStringLiteral("上海"));
    QVERIFY(stored(a, QStringLiteral("通讯地址")).isNull());
    QVERIFY(stored(c3, QStringLiteral("通讯地址")).isNull());
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("甲单位"));
    QCOMPARE(list->topLevelItem(1)->text(5), QStringLiteral("上海"));
}

void TestUnitDetails::closing_data()
{
    // answer is the reply to the closing question. failing makes the save find no record. open is
    // whether the window should still be visible afterwards. stored is the 联系人 expected in the
    // database.
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("stored");

    QTest::newRow("Yes saves and closes") << Dialogs::Button::Yes << false << false << QStringLiteral("新");
    QTest::newRow("No closes without saving") << Dialogs::Button::No << false << false << QStringLiteral("旧");
    QTest::newRow("Cancel stays") << Dialogs::Button::Cancel << false << true << QStringLiteral("旧");
    QTest::newRow("Yes with a failing save stays") << Dialogs::Button::Yes << true << true << QStringLiteral("旧");
}

void TestUnitDetails::closing()
{
    QFETCH(Dialogs::Button, answer);
    QFETCH(bool, failing);
    QFETCH(bool, open);
    QFETCH(QString, stored);

    const qint64 id = storeUnit(1, QStringLiteral("甲单位"), {{QStringLiteral("联系人"), QStringLiteral("旧")}});
    // this-> is needed because the local bool open hides the member function. Likewise, ::stored
    // below reaches the namespace helper past the local QString stored.
    m_window = this->open();
    if (failing)
        execSql(QStringLiteral("DELETE FROM \"完成单位\""));
    retype("txtConnectMan", QStringLiteral("新"));
    m_folder->dialogs.answer(answer);
    m_window->close();
    // Closing an edited unit asks with Yes, No and Cancel, unlike the Yes/No question asked when
    // moving.
    const auto& q = m_folder->dialogs.shown().first().message;
    QCOMPARE(q.text, QStringLiteral("记录已经被修改，是否保存修改后的结果？"));
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(m_window->isVisible(), open);
    if (!failing)
        QCOMPARE(::stored(id, QStringLiteral("联系人")).toString(), stored);
    if (open)
        QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("新"));

    // Unchanged, the window closes without a question (Escape included).
    if (open) {
        m_folder->dialogs.clear();
        m_folder->dialogs.answer(Dialogs::Button::No);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
    }
}

void TestUnitDetails::oneQuestionAtATime_data()
{
    // Which question comes first: the move's, when the other row is double-clicked in the tenth of a second
    // before 退出's delayed click after Alt+X; or the closing one, when the double-click comes while it is open.
    QTest::addColumn<bool>("moveFirst");
    QTest::addColumn<int>("answer");
    QTest::newRow("move's question, yes") << true << int(Dialogs::Button::Yes);
    QTest::newRow("move's question, no") << true << int(Dialogs::Button::No);
    QTest::newRow("closing question, no") << false << int(Dialogs::Button::No);
    QTest::newRow("closing question, cancel") << false << int(Dialogs::Button::Cancel);
}

// One question at a time: what comes while one is open (退出's delayed click, the double-click on another row)
// does nothing, and the answer acts on the window as it was asked about.
void TestUnitDetails::oneQuestionAtATime()
{
    QFETCH(bool, moveFirst);
    QFETCH(int, answer);
    const qint64 a = storeUnit(1, QStringLiteral("甲单位"), {{QStringLiteral("联系人"), QStringLiteral("旧")}});
    storeUnit(2, QStringLiteral("乙单位"), {{QStringLiteral("联系人"), QStringLiteral("乙联系人")}});
    m_window = open();
    retype("txtConnectMan", QStringLiteral("新"));
    auto* list = c<QTreeWidget>("lvw1");
    // Double-clicking row 1 asks to move to 乙单位 while 甲单位 has the unsaved 新.
    const auto doubleClickSecondRow = [list] {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                           list->visualItemRect(list->topLevelItem(1)).center());
    };
    m_folder->dialogs.clear();
    int questions = 0;
    // Runs when a question is shown. Only the first one does anything: in the closing-first case
    // it double-clicks the other row while that question is open, and it then waits so that 退出's
    // delayed click falls due while the question is still up.
    m_folder->dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
        if (++questions != 1)
            return;
        if (!moveFirst)
            doubleClickSecondRow();
        QTest::qWait(300); // 退出's click comes due, if it has not come yet
    };
    // The scripted answer goes to the first question. The No and Yes after it would answer a
    // second or third question if one were asked; texts() holding one entry shows none was.
    m_folder->dialogs.answer(Dialogs::Button(answer));
    m_folder->dialogs.answer(Dialogs::Button::No);
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    // Alt+X triggers 退出 with a delay, so in the move-first case the double-click lands before the
    // closing question.
    QTest::keyClick(m_window.get(), Qt::Key_X, Qt::AltModifier);
    if (moveFirst)
        doubleClickSecondRow();
    // QTRY_COMPARE waits for the delayed click's question, and the following wait lets anything
    // still pending arrive.
    QTRY_COMPARE(questions, 1);
    QTest::qWait(300); // nothing left to come
    m_folder->dialogs.onShown = nullptr;

    QCOMPARE(m_folder->dialogs.texts(),
             QStringList{moveFirst ? QStringLiteral("数据已经被改变，是否保存？")
                                   : QStringLiteral("记录已经被修改，是否保存修改后的结果？")});
    if (moveFirst) {
        // The move asked about is made; the window stays, on the other row.
        const bool yes = answer == int(Dialogs::Button::Yes);
        QVERIFY(m_window->isVisible());
        QCOMPARE(list->currentItem(), list->topLevelItem(1));
        QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("乙联系人"));
        QCOMPARE(stored(a, QStringLiteral("联系人")).toString(), yes ? QStringLiteral("新") : QStringLiteral("旧"));
    } else {
        // No closes the window without saving; Cancel keeps it on the row with the edit.
        QCOMPARE(m_window->isVisible(), answer == int(Dialogs::Button::Cancel));
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        QCOMPARE(stored(a, QStringLiteral("联系人")).toString(), QStringLiteral("旧"));
        if (m_window->isVisible())
            QCOMPARE(c<QLineEdit>("txtConnectMan")->text(), QStringLiteral("新"));
    }
}

void TestUnitDetails::byteChecksAndHints()
{
    storeUnit(1, QStringLiteral("甲单位"));
    m_window = open();
    // The status bar panel shows the byte limit of the box that has focus, and is empty for a box
    // without a hint, such as the post code.
    auto* panel = c<QLabel>("StatusBar1_Panel1");
    auto* man = c<QLineEdit>("txtConnectMan");
    man->setFocus(Qt::TabFocusReason);
    QCOMPARE(panel->text(), QStringLiteral("联系人: 可输入20个英文字符或10个汉字。"));
    typeText(man, QStringLiteral("一二三四五六七八九十一")); // 22 bytes; the box takes its field's 20
    QCOMPARE(man->text(), QStringLiteral("一二三四五六七八九十"));
    // A stored text longer than its field is shown whole, and checked on leaving.
    c<LimitedLineEdit>("txtConnectMan")->setText(QStringLiteral("一二三四五六七八九十一"));
    c<QLineEdit>("txtPhone")->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("输入的字符太长，请试着输入较少的字符 ！")});
    QCOMPARE(QApplication::focusWidget(), man);
    QCOMPARE(man->text(), QStringLiteral("一二三四五六七八九十一"));

    // The check passes, so the message count stays at 1: the blanks around the 20 bytes are not
    // counted against the field.
    man->setText(QStringLiteral(" 一二三四五六七八九十 ")); // 20 bytes between the blanks
    c<QLineEdit>("txtPhone")->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QCOMPARE(panel->text(), QStringLiteral("联系电话： 可输入30个英文（数字）字符，或15个中文字符。"));
    c<QLineEdit>("txtPostCode")->setFocus(Qt::TabFocusReason);
    QCOMPARE(panel->text(), QString());

    auto* kind = c<QComboBox>("cboUnitKind");
    kind->setFocus(Qt::TabFocusReason);
    typeText(kind->lineEdit(), QStringLiteral("一二三四五六七八九十一")); // 22 bytes; the box takes 20
    QCOMPARE(kind->currentText(), QStringLiteral("一二三四五六七八九十"));
    // A stored kind longer than 20 bytes is shown whole, and checked on leaving.
    LimitedLineEdit::setListTextByCode(kind, QStringLiteral("一二三四五六七八九十一"));
    c<QLineEdit>("txtFax")->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_folder->dialogs.shown().size(), 2);
    QVERIFY(kind->hasFocus());
}

void TestUnitDetails::boxesTakeNoMoreThanTheirFields_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result"); // what the box shows and the database then holds

    // The post code takes digits only, pasted as typed.
    QTest::newRow("post code") << QStringLiteral("txtPostCode") << QStringLiteral("邮政编码")
                               << QStringLiteral("理论与方法研") << QString();
    QTest::newRow("post code, digits of a paste") << QStringLiteral("txtPostCode") << QStringLiteral("邮政编码")
                                                  << QStringLiteral("邮编 100081") << QStringLiteral("100081");
    QTest::newRow("contact") << QStringLiteral("txtConnectMan") << QStringLiteral("联系人")
                             << QStringLiteral("一二三四五六七八九十一二") << QStringLiteral("一二三四五六七八九十");
    QTest::newRow("phone, mixed") << QStringLiteral("txtPhone") << QStringLiteral("联系电话")
                                  << QStringLiteral("010-12345678转一二三四五六七八九")
                                  << QStringLiteral("010-12345678转一二三四五六七八");
    QTest::newRow("fax") << QStringLiteral("txtFax") << QStringLiteral("传真")
                         << QStringLiteral("传真传真传真传真传真传真") << QStringLiteral("传真传真传真传真传真");
    QTest::newRow("e-mail") << QStringLiteral("txtEmail") << QStringLiteral("电子信箱") << QString(16, QChar(0x4FE1))
                            << QString(15, QChar(0x4FE1));
    QTest::newRow("address") << QStringLiteral("txtAddress") << QStringLiteral("通讯地址") << QString(26, QChar(0x5730))
                             << QString(25, QChar(0x5730));
    // Seven digits in a field of 6 bytes keep the first six.
    QTest::newRow("ASCII fills the field") << QStringLiteral("txtPostCode") << QStringLiteral("邮政编码")
                                           << QStringLiteral("1000801") << QStringLiteral("100080");
}

void TestUnitDetails::boxesTakeNoMoreThanTheirFields()
{
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    const qint64 id = storeUnit(1, QStringLiteral("甲单位"));
    m_window = open();
    auto* edit = child<QLineEdit>(m_window.get(), box);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), result);
    // Moving the focus away runs the leaving check; an empty message list after OK shows the
    // pasted result is within the field.
    c<QLineEdit>("txtConnectMan")->setFocus(Qt::TabFocusReason);
    click("cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(stored(id, field).toString(), result);
}

void TestUnitDetails::postCodeTakesTypedDigitsOnly()
{
    const qint64 id = storeUnit(1, QStringLiteral("甲单位"));
    m_window = open();
    // Letters and the dash are dropped as they are typed, leaving 1000809, which the 6-byte limit
    // cuts to 100080. The result still counts as an edit.
    retype("txtPostCode", QStringLiteral("10a0-0809"));
    QCOMPARE(c<QLineEdit>("txtPostCode")->text(), QStringLiteral("100080"));
    QVERIFY(m_window->dataChanged());
    click("cmdOK");
    QCOMPARE(stored(id, QStringLiteral("邮政编码")).toString(), QStringLiteral("100080"));
}

void TestUnitDetails::hiddenDeleteRemovesByIdAndRenumbers()
{
    storeUnit(1, QStringLiteral("甲单位"));
    // Two units share rank 1, so only deleting by ID removes just one of them. In rank order, row
    // 1 is b.
    const qint64 b = storeUnit(1, QStringLiteral("重名次单位"));
    storeUnit(2, QStringLiteral("乙单位"));
    m_window = open();
    auto* list = c<QTreeWidget>("lvw1");
    clickListRow(list, 1);
    auto* del = c<QPushButton>("cmdDelete");
    QVERIFY(!del->isVisible());
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    // QAbstractButton::click works on the hidden button. The confirmation's default button is No,
    // and the Yes queued above is what deletes.
    del->click();
    QCOMPARE(m_folder->dialogs.last().message.defaultButton, Dialogs::Button::No);
    QCOMPARE(outside::value(MyGlobal::DatabasePath,
                            QStringLiteral("SELECT count(*) FROM \"完成单位\" WHERE \"ID\"=%1").arg(b))
                 .toString(),
             QStringLiteral("0"));
    // Two rows remain and 序号 is renumbered, so 乙单位 becomes 2 and is the current row.
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("2"));
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
}

QTEST_MAIN(TestUnitDetails)
#include "tst_unit_details.moc"
