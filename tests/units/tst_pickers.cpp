// The ranked pickers of contributors (frmManChoice) and completing units (frmUnitChoice).
#include "OutsideReader.h"
#include "TestProgramFolder.h"
#include "UnitsTestKit.h"
#include "core/EditorLevelAccess.h"
#include "core/MyGlobal.h"
#include "units/frmManChoice.h"
#include "units/frmUnitChoice.h"

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

using namespace unitstest;
using Kind = RankedPicker::Kind;

namespace {

// Project number given to every row these tests store by default and to MyGlobal::CurrentItemId in
// init. A row stored under any other number must not show up in either picker.
const QString Project = QStringLiteral("2005A0101");

// The editor's recommended-level list as the pickers see it.
class LevelStandIn : public EditorLevelAccess
{
public:
    // Level text the picker reads through recommendedLevelText(). Tests set it before open() and
    // sometimes while the picker is open, to act as edits made in the editor.
    QString text;
    // Count of selectRecommendedLevelOne() calls. exitCases expects it to be 1 only when the level
    // started empty and ended as "1", and 0 otherwise.
    int selectedOne = 0;
    QString recommendedLevelText() const override { return text; }
    // Setting text to "1" here means any later read of the level by the picker sees level 1, as it
    // would after the editor changes its record.
    void selectRecommendedLevelOne() override
    {
        text = QStringLiteral("1");
        ++selectedOne; // the editor marks its record changed here
    }
};

// Picks the table behind each picker kind. storeRow and storedRows both use it, so a test written
// for one kind runs unchanged for the other.
QString table(Kind kind)
{
    return kind == Kind::Contributors ? QStringLiteral("完成人员") : QStringLiteral("完成单位");
}

// The units table keeps its name in a column with the same name as the table, so both return
// values of table() and nameField() match for Kind::Units.
QString nameField(Kind kind)
{
    return kind == Kind::Contributors ? QStringLiteral("姓名") : QStringLiteral("完成单位");
}

// Inserts one row with only the project number, rank and name set. Passing a null QVariant as rank
// stores NULL, which the null-rank tests rely on.
qint64 storeRow(Kind kind, const QVariant& rank, const QString& name, const QString& project = Project)
{
    execSql(QStringLiteral("INSERT INTO \"%1\" (\"项目编号\", \"名次\", \"%2\") VALUES (?, ?, ?)")
                .arg(table(kind), nameField(kind)),
            {project, rank, name});
    // Returns the largest ID in the table after the insert. Callers treat it as the new row's ID
    // and later address that row directly, for example to check that a change kept it.
    return querySql(QStringLiteral("SELECT max(\"ID\") FROM \"%1\"").arg(table(kind))).toLongLong();
}

// The project's stored rows as "rank:name" in ID order, as another program reads them while the picker still has
// the database open. A failed read fails the test.
QStringList storedRows(Kind kind)
{
    // group_concat joins the rows with newlines, and coalesce turns a NULL rank or name into an
    // empty string. Ranks NULL then 1 therefore read as ":无名\n1:张三". The result is in ID order,
    // not rank order.
    const QVariant rows =
        outside::value(MyGlobal::DatabasePath,
                       QStringLiteral("SELECT group_concat(r, char(10)) FROM (SELECT coalesce(\"名次\", '') || ':' || "
                                      "coalesce(\"%1\", '') AS r FROM \"%2\" WHERE \"项目编号\"='%3' ORDER BY \"ID\")")
                           .arg(nameField(kind), table(kind), Project));
    // outside::value reports its own failure as text starting with "sqlite3 failed". qFail records
    // the failure at this line, but the function still returns, so the caller's compare also runs.
    if (rows.toString().startsWith(QLatin1String("sqlite3 failed")))
        QTest::qFail(qPrintable(rows.toString()), __FILE__, __LINE__);
    // With no matching rows group_concat yields NULL, which becomes an empty list rather than a
    // list holding one empty string. That keeps size() equal to 0 for an empty project, as
    // exitCases expects.
    return rows.isNull() ? QStringList() : rows.toString().split(QLatin1Char('\n'));
}

// A value as another program reads it while the picker still has the database open.
QString storedValue(const QString& sql)
{
    // Returns the single value the query yields, as text. A NULL result becomes an empty string,
    // and callers compare against the expected digits or names.
    return outside::value(MyGlobal::DatabasePath, sql).toString();
}

} // namespace

class TestPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadsTheProjectRowsInRankOrder();
    void exitCases_data();
    void exitCases();
    void exitUsesTheLevelAtExitAndConfirmTheLevelAtLoad();
    void rankLimitsPerLevel_data();
    void rankLimitsPerLevel();
    void confirmChecksInOrder_data();
    void confirmChecksInOrder();
    void nameWithTrailingBlankIsAnotherName();
    void changeKeepsTheRowAndItsDetails();
    void rowsWithNullOrRepeatedRanksCanBeChangedAndDeleted();
    void changeAfterExitRewroteTheRanks();
    void selectionCannotMoveWhileChanging();
    void editAndDeleteWithoutSelectionDoNothing();
    void failedWriteKeepsTheListAndTheEdit();
    void deleteAsksWithYesAsDefault();
    void deleteOfAVanishedRowWarns();
    void secondCommandWhileTheDeleteQuestionIsOpen_data();
    void secondCommandWhileTheDeleteQuestionIsOpen();
    void headerClickSortsAndChangeAfterSortHitsTheRightRow();
    void onlyExitCloses();
    void unitPickerTakesTypedNamesAndListsUnitCodes();
    void contributorNameLengthCheckedOnLeaving();
    void cancelAndEscapeLeaveATooLongName_data();
    void cancelAndEscapeLeaveATooLongName();
    void unreadableDatabaseDoesNotEmptyTheCallersList();

private:
    std::unique_ptr<RankedPicker> open(Kind kind);
    // One full add: enter add mode, fill both inputs, confirm. Any warning raised by confirming is
    // recorded in m_folder->dialogs for the test to inspect.
    void add(RankedPicker* w, const QString& rank, const QString& name);
    // Replaces both inputs through focus and key events, so the line edits' own input limits apply
    // to what is typed.
    void setInputs(RankedPicker* w, const QString& rank, const QString& name);
    // Looks up the picker's list widget by its object name. The commands are found the same way by
    // cmd().
    QTreeWidget* list(RankedPicker* w) { return child<QTreeWidget>(w, QStringLiteral("lvw")); }
    QPushButton* cmd(RankedPicker* w, const char* name) { return child<QPushButton>(w, QString::fromLatin1(name)); }
    // A real mouse click is used, so a disabled button ignores it. Tests use this to check that
    // commands do nothing in the wrong mode.
    void click(RankedPicker* w, const char* name) { QTest::mouseClick(cmd(w, name), Qt::LeftButton); }
    // Rows as "rank:name" from columns 0 and 1 in the order they are displayed. The format matches
    // storedRows, so the list and the database can be compared to the same expected values.
    QStringList listed(RankedPicker* w);

    // Owned per test: created in init() and released in cleanup().
    std::unique_ptr<TestProgramFolder> m_folder;
    // Passed by address to every picker. A picker from one test never outlives it, because init()
    // reassigns this object in place.
    LevelStandIn m_level;
};

// Runs before every test slot.
void TestPickers::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    MyGlobal::CurrentItemId = Project;
    // A value no picker would produce, so tests can see that loading clears it and that a refused
    // or failed exit leaves it empty.
    MyGlobal::PickerResult = QStringLiteral("left over");
    // Resets text to empty and selectedOne to 0, so a level left by an earlier test cannot leak
    // into the next one.
    m_level = LevelStandIn();
}

void TestPickers::cleanup()
{
    // Releasing the folder here, before the next init(), keeps only one test folder alive at a
    // time.
    m_folder.reset();
}

// Chooses frmManChoice for contributors and frmUnitChoice for units. Both are used only through
// the RankedPicker interface below.
std::unique_ptr<RankedPicker> TestPickers::open(Kind kind)
{
    std::unique_ptr<RankedPicker> w;
    if (kind == Kind::Contributors)
        w = std::make_unique<frmManChoice>(m_folder->dialogs, &m_level);
    else
        w = std::make_unique<frmUnitChoice>(m_folder->dialogs, &m_level);
    // Only a warning, not a failure. Tests that send keys will fail later on their own compares if
    // the window never became active.
    if (!showActive(w.get()))
        qWarning("picker window not active");
    return w;
}

// Select-all followed by Backspace clears the box through key input, so typeText starts from an
// empty field.
void TestPickers::setInputs(RankedPicker* w, const QString& rank, const QString& name)
{
    auto* index = child<QLineEdit>(w, QStringLiteral("txtIndex"));
    index->setFocus();
    index->selectAll();
    QTest::keyClick(index, Qt::Key_Backspace);
    typeText(index, rank);
    // Only the contributor picker has txtMan. The unit picker's name is the edit text of cboUnit,
    // set directly without key events, so no per-key limit applies to unit names here.
    if (auto* man = child<QLineEdit>(w, QStringLiteral("txtMan"))) {
        man->setFocus();
        man->selectAll();
        QTest::keyClick(man, Qt::Key_Backspace);
        typeText(man, name);
    } else {
        child<QComboBox>(w, QStringLiteral("cboUnit"))->setEditText(name);
    }
}

void TestPickers::add(RankedPicker* w, const QString& rank, const QString& name)
{
    click(w, "cmdAdd");
    setInputs(w, rank, name);
    click(w, "cmdOK");
}

// Column 0 holds the rank as displayed, which may be zero-padded after an exit check, and column 1
// holds the name.
QStringList TestPickers::listed(RankedPicker* w)
{
    QStringList rows;
    QTreeWidget* l = list(w);
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        rows.append(l->topLevelItem(i)->text(0) + QLatin1Char(':') + l->topLevelItem(i)->text(1));
    return rows;
}

// Stores rows out of rank order, one with a NULL rank and one under another project. The expected
// list puts the NULL rank first, then ranks 1 and 2, and leaves the other project's row out.
void TestPickers::loadsTheProjectRowsInRankOrder()
{
    storeRow(Kind::Contributors, 2, QStringLiteral("李四"));
    storeRow(Kind::Contributors, 1, QStringLiteral("张三"));
    storeRow(Kind::Contributors, QVariant(), QStringLiteral("无名"));
    storeRow(Kind::Contributors, 1, QStringLiteral("别的项目"), QStringLiteral("2005A0102"));
    auto w = open(Kind::Contributors);
    QCOMPARE(w->windowTitle(), QStringLiteral("主要完成人"));
    // Loading clears the "left over" value set in init().
    QCOMPARE(MyGlobal::PickerResult, QString());
    QCOMPARE(listed(w.get()),
             (QStringList{QStringLiteral(":无名"), QStringLiteral("1:张三"), QStringLiteral("2:李四")}));
    QCOMPARE(list(w.get())->headerItem()->text(1), QStringLiteral("完成人"));
    // Idle state after loading: add and edit are enabled, while the confirm button and the rank
    // box stay disabled until a command starts.
    QVERIFY(cmd(w.get(), "cmdAdd")->isEnabled());
    QVERIFY(cmd(w.get(), "cmdEdit")->isEnabled());
    QVERIFY(!cmd(w.get(), "cmdOK")->isEnabled());
    QVERIFY(!child<QLineEdit>(w.get(), QStringLiteral("txtIndex"))->isEnabled());

    // Never shown. The constructor alone loads the empty units table, and with no rows edit and
    // delete start disabled.
    auto empty = std::make_unique<frmUnitChoice>(m_folder->dialogs, &m_level);
    QCOMPARE(empty->windowTitle(), QStringLiteral("选择单位"));
    QVERIFY(!cmd(empty.get(), "cmdEdit")->isEnabled());
    QVERIFY(!cmd(empty.get(), "cmdDelete")->isEnabled());
}

// One row per exit scenario. Each scenario stores the ranks, sets the level, presses the exit
// button once and then checks the level, limit, result, list and dialogs.
void TestPickers::exitCases_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QVariantList>("ranks"); // stored in this order, named A, B, C ...
    QTest::addColumn<QString>("message");    // empty: 退出 passes
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("levelAfter");
    QTest::addColumn<int>("limit");              // PickerLimit afterwards, -1 when not set
    QTest::addColumn<QStringList>("ranksShown"); // rank texts in list order afterwards

    const Kind men = Kind::Contributors;
    const Kind units = Kind::Units;
    // With no contributors and an empty level, exit still sets the level to 1 (selectedOne becomes
    // 1) and passes without setting a limit. The units picker in the same case leaves the level
    // empty.
    QTest::newRow("contributors, empty list, empty level")
        << men << QString() << QVariantList{} << QString() << QString() << QStringLiteral("1") << -1 << QStringList{};
    QTest::newRow("units, empty list, empty level")
        << units << QString() << QVariantList{} << QString() << QString() << QString() << -1 << QStringList{};
    // Units with rows under an empty level: exit selects level 1 and sets limit 10. The result is
    // each name preceded by a blank in rank order, and ranks are shown padded to two digits.
    QTest::newRow("units with rows set the empty level")
        << units << QString() << QVariantList{1, 2} << QString() << QStringLiteral(" A B") << QStringLiteral("1") << 10
        << QStringList{QStringLiteral("01"), QStringLiteral("02")};
    // Stored ranks 2, 1, 3 with names A, B, C give " B A C": the result follows rank, not storage
    // order. Level 2 gives contributor limit 9.
    QTest::newRow("added 2, 1, 3 leave in rank order")
        << men << QStringLiteral("2") << QVariantList{2, 1, 3} << QString() << QStringLiteral(" B A C")
        << QStringLiteral("2") << 9 << QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    // Ranks 1 and 3 leave a gap. Exit pads both ranks to 01 and 03 in the list, refuses, and still
    // records limit 15 for level 1.
    QTest::newRow("gap") << men << QStringLiteral("1") << QVariantList{1, 3}
                         << QStringLiteral("完成人名次必须连续，请检查修改！") << QString() << QStringLiteral("1") << 15
                         << QStringList{QStringLiteral("01"), QStringLiteral("03")};
    QTest::newRow("duplicate") << units << QStringLiteral("1") << QVariantList{1, 2, 2}
                               << QStringLiteral("完成单位名次必须连续，请检查修改！") << QString()
                               << QStringLiteral("1") << 10
                               << QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("02")};
    // A NULL rank is shown as "00" after the exit check, and the refusal is the first-contributor
    // message, not the gap one.
    QTest::newRow("Null rank") << men << QStringLiteral("1") << QVariantList{1, QVariant(), 2}
                               << QStringLiteral("必须输入第一完成人，请检查修改！") << QString() << QStringLiteral("1")
                               << 15 << QStringList{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")};
    QTest::newRow("no first unit") << units << QStringLiteral("2") << QVariantList{2, 3}
                                   << QStringLiteral("必须输入第一完成单位，请检查修改！") << QString()
                                   << QStringLiteral("2") << 7
                                   << QStringList{QStringLiteral("02"), QStringLiteral("03")};
    // Ten contributors at level 3, where the limit is 5, are refused by the count check. The ranks
    // stay unpadded, so this check runs before any padding happens.
    QTest::newRow("ten contributors, level changed to 3: count")
        << men << QStringLiteral("3") << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
        << QStringLiteral("完成人超过规定个数，1、2、3等奖对应的完成人个数分别为15、9、5！") << QString()
        << QStringLiteral("3") << 5
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                       QStringLiteral("9"), QStringLiteral("10")};
    // Ranks 1 to 4 are padded and 7 is not. The expected list shows the rows before the offending
    // rank were rewritten and the offending row was left as it was.
    QTest::newRow("contributor rank above the limit")
        << men << QStringLiteral("3") << QVariantList{1, 2, 3, 4, 7}
        << QStringLiteral("根据推荐等级，完成人名次最多为 5，请检查！") << QString() << QStringLiteral("3") << 5
        << QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                       QStringLiteral("7")};
    // List order is 1 then 12. The first row is padded and 12, above limit 7, stays unpadded and
    // triggers the refusal.
    QTest::newRow("unit rank above the limit")
        << units << QStringLiteral("2") << QVariantList{12, 1}
        << QStringLiteral("根据推荐等级，完成单位名次最大为 7，请检查！") << QString() << QStringLiteral("2") << 7
        << QStringList{QStringLiteral("01"), QStringLiteral("12")};
    // Eleven units under an empty level: the level is still set to 1 and the limit to 10 before
    // the count check refuses, and no rank is padded.
    QTest::newRow("too many units") << units << QString() << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
                                    << QStringLiteral(
                                           "完成单位超过规定个数，1、2、3等奖对应的完成单位个数分别为10、7、5！")
                                    << QString() << QStringLiteral("1") << 10
                                    << QStringList{QStringLiteral("1"),  QStringLiteral("2"), QStringLiteral("3"),
                                                   QStringLiteral("4"),  QStringLiteral("5"), QStringLiteral("6"),
                                                   QStringLiteral("7"),  QStringLiteral("8"), QStringLiteral("9"),
                                                   QStringLiteral("10"), QStringLiteral("11")};
    // A stored level 4 passes with limit 15 like level 1. The level text stays "4" and
    // selectRecommendedLevelOne is not called.
    QTest::newRow("ten contributors under a stored level 4 pass as level 1")
        << men << QStringLiteral("4") << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << QString()
        << QStringLiteral(" A B C D E F G H I J") << QStringLiteral("4") << 15
        << QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                       QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"),
                       QStringLiteral("09"), QStringLiteral("10")};
    // Fifteen contributors, exactly the level-1 count, pass once the empty level has been set to
    // 1.
    QTest::newRow("fifteen contributors under an empty level pass")
        << men << QString() << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} << QString()
        << QStringLiteral(" A B C D E F G H I J K L M N O") << QStringLiteral("1") << 15
        << QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                       QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"),
                       QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                       QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15")};
}

void TestPickers::exitCases()
{
    QFETCH(Kind, kind);
    QFETCH(QString, level);
    QFETCH(QVariantList, ranks);
    QFETCH(QString, message);
    QFETCH(QString, result);
    QFETCH(QString, levelAfter);
    QFETCH(int, limit);
    QFETCH(QStringList, ranksShown);

    // Names follow storage index: 0 is A, 1 is B, and so on, matching the letters in the expected
    // results.
    for (int i = 0; i < ranks.size(); ++i)
        storeRow(kind, ranks.at(i), QString(QChar(u'A' + i)));
    m_level.text = level;
    // Reset so that a scenario in which exit never sets a limit reads -1.
    MyGlobal::PickerLimit = -1;
    auto w = open(kind);
    click(w.get(), "cmdExit");

    QCOMPARE(m_level.text, levelAfter);
    QCOMPARE(m_level.selectedOne, level.isEmpty() && levelAfter == QStringLiteral("1") ? 1 : 0);
    // PickerLimit is a qint16, so the int column is narrowed to compare.
    QCOMPARE(MyGlobal::PickerLimit, qint16(limit));
    QCOMPARE(MyGlobal::PickerResult, result);
    QStringList shown;
    for (int i = 0; i < list(w.get())->topLevelItemCount(); ++i)
        shown.append(list(w.get())->topLevelItem(i)->text(0));
    QCOMPARE(shown, ranksShown);
    // A passing exit shows no dialog, hides the picker and accepts it.
    if (message.isEmpty()) {
        QVERIFY(m_folder->dialogs.shown().isEmpty());
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(m_folder->dialogs.shown().size(), 1);
        const auto& m = m_folder->dialogs.last().message;
        QCOMPARE(m.text, message);
        QCOMPARE(m.title, kind == Kind::Contributors ? QStringLiteral("完成人员") : QStringLiteral("完成单位"));
        QCOMPARE(m.icon, Dialogs::Icon::Critical);
        QVERIFY(w->isVisible());
        QVERIFY(cmd(w.get(), "cmdAdd")->isEnabled()); // idle
    }
    // No row was written by 退出.
    QCOMPARE(storedRows(kind).size(), ranks.size());
}

// Shows which level each check reads. Confirm uses the level read when the picker opened (3, limit
// 5), while exit reads the level current at that moment.
void TestPickers::exitUsesTheLevelAtExitAndConfirmTheLevelAtLoad()
{
    m_level.text = QStringLiteral("3");
    for (int i = 1; i <= 6; ++i)
        storeRow(Kind::Contributors, i, QStringLiteral("人%1").arg(i));
    auto w = open(Kind::Contributors);
    // Raised after loading. Confirm still refuses rank 7 below, which proves it kept the level-3
    // limit from load time.
    m_level.text = QStringLiteral("1"); // changed in the editor while the picker is open
    add(w.get(), QStringLiteral("7"), QStringLiteral("人7"));
    QCOMPARE(m_folder->dialogs.last().message.text,
             QStringLiteral("根据推荐等级，完成人员的名次不符合规定，请重新输入 ！"));
    click(w.get(), "cmdCancel");
    // Six contributors would exceed level 3's count of 5. Exit passing here shows it reads the
    // current level 1.
    click(w.get(), "cmdExit");
    QVERIFY(!w->isVisible());
    QCOMPARE(MyGlobal::PickerResult, QStringLiteral(" 人1 人2 人3 人4 人5 人6"));
}

// Confirm-time rank limits per level. An empty level gives 5 for both kinds, whereas at exit an
// empty level becomes level 1.
void TestPickers::rankLimitsPerLevel_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("limit");

    QTest::newRow("contributors, empty level") << Kind::Contributors << QString() << 5;
    QTest::newRow("contributors, 1") << Kind::Contributors << QStringLiteral("1") << 15;
    QTest::newRow("contributors, 2") << Kind::Contributors << QStringLiteral("2") << 9;
    QTest::newRow("contributors, 3") << Kind::Contributors << QStringLiteral("3") << 5;
    QTest::newRow("units, empty level") << Kind::Units << QString() << 5;
    QTest::newRow("units, 1") << Kind::Units << QStringLiteral("1") << 10;
    QTest::newRow("units, 2") << Kind::Units << QStringLiteral("2") << 7;
    QTest::newRow("units, 3") << Kind::Units << QStringLiteral("3") << 5;
}

// For each row, ranks just above the limit, "00" and an empty rank are refused with one warning
// each, and the limit itself is accepted.
void TestPickers::rankLimitsPerLevel()
{
    QFETCH(Kind, kind);
    QFETCH(QString, level);
    QFETCH(int, limit);

    m_level.text = level;
    auto w = open(kind);
    const QString rangeMessage = kind == Kind::Contributors
                                     ? QStringLiteral("根据推荐等级，完成人员的名次不符合规定，请重新输入 ！")
                                     : QStringLiteral("根据推荐等级，输入的完成单位名次不符合规定，请重新输入 ！");
    // With the contributor level-2 row the refused ranks are "10", "00" and "". Cancelling after
    // each one returns to idle before the next add.
    for (const QString& refused : {QString::number(limit + 1), QStringLiteral("00"), QString()}) {
        m_folder->dialogs.clear();
        add(w.get(), refused, QStringLiteral("某"));
        QCOMPARE(m_folder->dialogs.texts(), QStringList{rangeMessage});
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("警告"));
        QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Warning);
        QVERIFY(cmd(w.get(), "cmdOK")->isEnabled()); // still editing
        click(w.get(), "cmdCancel");
    }
    m_folder->dialogs.clear();
    // The limit rank and then rank 1 are both accepted. The list keeps them in the order they were
    // added, just as storedRows returns them in ID order.
    add(w.get(), QString::number(limit), QStringLiteral("某"));
    add(w.get(), QStringLiteral("1"), QStringLiteral("甲"));
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(storedRows(kind), (QStringList{QString::number(limit) + QStringLiteral(":某"), QStringLiteral("1:甲")}));
    QCOMPARE(listed(w.get()), (QStringList{QString::number(limit) + QStringLiteral(":某"), QStringLiteral("1:甲")}));
}

// Rows ranked 1 and 2 are stored before each case. The focus column names the widget expected to
// hold focus after the warning, so each case shows which check fires first.
void TestPickers::confirmChecksInOrder_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("change"); // change the row ranked 1 instead of adding
    QTest::addColumn<QString>("rank");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const Kind men = Kind::Contributors;
    const Kind units = Kind::Units;
    // With the level empty the rank limit is 5, so 9 is refused before the empty name is even
    // looked at.
    QTest::newRow("rank checked before the name")
        << men << false << QStringLiteral("9") << QString()
        << QStringLiteral("根据推荐等级，完成人员的名次不符合规定，请重新输入 ！") << QStringLiteral("txtIndex");
    QTest::newRow("empty name") << men << false << QStringLiteral("3") << QString()
                                << QStringLiteral("请输入完成人员的姓名 ！") << QStringLiteral("txtMan");
    QTest::newRow("empty unit name") << units << false << QStringLiteral("3") << QString()
                                     << QStringLiteral("请输入完成单位的名称！") << QStringLiteral("cboUnit");
    // Rank 2 and the name 张三 are both taken, and the rank message wins.
    QTest::newRow("rank taken before the name")
        << men << false << QStringLiteral("2") << QStringLiteral("张三")
        << QStringLiteral("完成人员的名次重复，请重新输入 ！") << QStringLiteral("txtIndex");
    QTest::newRow("name taken") << men << false << QStringLiteral("3") << QStringLiteral("张三")
                                << QStringLiteral("完成人员的姓名重复，请重新输入 ！") << QStringLiteral("txtMan");
    // "02" counts as taken by stored rank 2, so ranks are compared as numbers, not as text.
    QTest::newRow("unit rank taken") << units << false << QStringLiteral("02") << QStringLiteral("新单位")
                                     << QStringLiteral("完成单位的名次重复，请重新输入 ！")
                                     << QStringLiteral("txtIndex");
    QTest::newRow("unit name taken") << units << false << QStringLiteral("3") << QStringLiteral("张三")
                                     << QStringLiteral("完成单位的名称重复，请重新输入 ！")
                                     << QStringLiteral("cboUnit");
    QTest::newRow("change: rank of another row")
        << men << true << QStringLiteral("2") << QStringLiteral("王五")
        << QStringLiteral("完成人员的名次重复，请重新输入 ！") << QStringLiteral("txtIndex");
    QTest::newRow("change: name of another row")
        << men << true << QStringLiteral("1") << QStringLiteral("李四")
        << QStringLiteral("完成人员的名称重复，请重新输入 ！") << QStringLiteral("txtMan");
    // Changing row 1 to its own rank and name passes, so the duplicate checks skip the row being
    // changed.
    QTest::newRow("change: its own rank and name pass")
        << men << true << QStringLiteral("1") << QStringLiteral("张三") << QString() << QString();
}

void TestPickers::confirmChecksInOrder()
{
    QFETCH(Kind, kind);
    QFETCH(bool, change);
    QFETCH(QString, rank);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    storeRow(kind, 1, QStringLiteral("张三"));
    storeRow(kind, 2, QStringLiteral("李四"));
    auto w = open(kind);
    if (change) {
        // Selecting row 0 before the edit command puts the picker into changing the row ranked 1.
        clickListRow(list(w.get()), 0);
        click(w.get(), "cmdEdit");
    } else {
        click(w.get(), "cmdAdd");
    }
    setInputs(w.get(), rank, name);
    click(w.get(), "cmdOK");
    // Success returns to idle, with the confirm button disabled again and no dialog shown.
    if (message.isEmpty()) {
        QVERIFY(m_folder->dialogs.shown().isEmpty());
        QVERIFY(!cmd(w.get(), "cmdOK")->isEnabled());
        return;
    }
    QCOMPARE(m_folder->dialogs.texts(), QStringList{message});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("警告"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(cmd(w.get(), "cmdOK")->isEnabled());
    // A refused confirm writes nothing and leaves the list unchanged.
    QCOMPARE(storedRows(kind), (QStringList{QStringLiteral("1:张三"), QStringLiteral("2:李四")}));
    QCOMPARE(listed(w.get()), (QStringList{QStringLiteral("1:张三"), QStringLiteral("2:李四")}));
}

// "张三 " with a trailing blank is accepted as distinct from "张三": names are compared and stored
// without trimming, and the blank survives into PickerResult.
void TestPickers::nameWithTrailingBlankIsAnotherName()
{
    storeRow(Kind::Contributors, 1, QStringLiteral("张三"));
    auto w = open(Kind::Contributors);
    add(w.get(), QStringLiteral("2"), QStringLiteral("张三 "));
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(storedRows(Kind::Contributors), (QStringList{QStringLiteral("1:张三"), QStringLiteral("2:张三 ")}));
    click(w.get(), "cmdExit");
    QCOMPARE(MyGlobal::PickerResult, QStringLiteral(" 张三 张三 "));
}

// The row ranked 4 is given a work-unit value the picker never shows. After the change, that same
// ID holds the new rank and name and still has the work unit, and the row count stays 2, so
// nothing was inserted.
void TestPickers::changeKeepsTheRowAndItsDetails()
{
    storeRow(Kind::Contributors, 1, QStringLiteral("张三"));
    const qint64 id = storeRow(Kind::Contributors, 4, QStringLiteral("赵六"));
    execSql(QStringLiteral("UPDATE \"完成人员\" SET \"工作单位\"='某研究所' WHERE \"ID\"=?"), {id});
    auto w = open(Kind::Contributors);
    // In idle, clicking a row copies its rank and name into the inputs.
    clickListRow(list(w.get()), 1);
    QCOMPARE(child<QLineEdit>(w.get(), QStringLiteral("txtIndex"))->text(), QStringLiteral("4"));
    QCOMPARE(child<QLineEdit>(w.get(), QStringLiteral("txtMan"))->text(), QStringLiteral("赵六"));
    click(w.get(), "cmdEdit");
    // During a change the shared edit mode reads 2.
    QCOMPARE(MyGlobal::EditMode, qint16(2));
    setInputs(w.get(), QStringLiteral("2"), QStringLiteral("赵六六"));
    click(w.get(), "cmdOK");
    QCOMPARE(storedValue(QStringLiteral("SELECT \"名次\" || ':' || \"姓名\" || ':' || \"工作单位\" FROM \"完成人员\" "
                                        "WHERE \"ID\"=%1")
                             .arg(id)),
             QStringLiteral("2:赵六六:某研究所"));
    QCOMPARE(listed(w.get()), (QStringList{QStringLiteral("1:张三"), QStringLiteral("2:赵六六")}));
    QCOMPARE(storedValue(QStringLiteral("SELECT count(*) FROM \"完成人员\"")), QStringLiteral("2"));
}

void TestPickers::rowsWithNullOrRepeatedRanksCanBeChangedAndDeleted()
{
    // NULL-ranked, 1, 2 and a second 2. The list orders them NULL, 1, 2 (乙单位), 2 (丙单位), so index 3
    // is the later row with the repeated rank.
    const qint64 nullRank = storeRow(Kind::Units, QVariant(), QStringLiteral("无名次单位"));
    storeRow(Kind::Units, 1, QStringLiteral("甲单位"));
    storeRow(Kind::Units, 2, QStringLiteral("乙单位"));
    const qint64 second2 = storeRow(Kind::Units, 2, QStringLiteral("丙单位"));
    auto w = open(Kind::Units);
    QCOMPARE(listed(w.get()).first(), QStringLiteral(":无名次单位"));

    // The second of two rows ranked 2 is changed, not the first.
    clickListRow(list(w.get()), 3);
    click(w.get(), "cmdEdit");
    setInputs(w.get(), QStringLiteral("3"), QStringLiteral("丙单位"));
    click(w.get(), "cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(storedValue(QStringLiteral("SELECT \"名次\" FROM \"完成单位\" WHERE \"ID\"=%1").arg(second2)),
             QStringLiteral("3"));

    // The row without a rank can be ranked ...
    clickListRow(list(w.get()), 0);
    click(w.get(), "cmdEdit");
    setInputs(w.get(), QStringLiteral("4"), QStringLiteral("无名次单位"));
    click(w.get(), "cmdOK");
    QCOMPARE(storedValue(QStringLiteral("SELECT \"名次\" FROM \"完成单位\" WHERE \"ID\"=%1").arg(nullRank)),
             QStringLiteral("4"));

    // ... and deleted.
    clickListRow(list(w.get()), 0);
    // Queues Yes as the answer to the delete question raised by the next click.
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click(w.get(), "cmdDelete");
    QCOMPARE(storedValue(QStringLiteral("SELECT count(*) FROM \"完成单位\" WHERE \"ID\"=%1").arg(nullRank)),
             QStringLiteral("0"));
    QCOMPARE(storedRows(Kind::Units),
             (QStringList{QStringLiteral("1:甲单位"), QStringLiteral("2:乙单位"), QStringLiteral("3:丙单位")}));

    click(w.get(), "cmdExit");
    // The remaining names come out in rank order 1, 2, 3.
    QCOMPARE(MyGlobal::PickerResult, QStringLiteral(" 甲单位 乙单位 丙单位"));
}

// A refused exit rewrites the displayed ranks to 01 and 05. A change made afterwards must still
// update the row with ID five and store the new rank 2, after which exit passes.
void TestPickers::changeAfterExitRewroteTheRanks()
{
    storeRow(Kind::Contributors, 1, QStringLiteral("甲"));
    const qint64 five = storeRow(Kind::Contributors, 5, QStringLiteral("戊"));
    m_level.text = QStringLiteral("1");
    auto w = open(Kind::Contributors);
    click(w.get(), "cmdExit"); // refused: gap; ranks now 01, 05
    QCOMPARE(listed(w.get()), (QStringList{QStringLiteral("01:甲"), QStringLiteral("05:戊")}));
    clickListRow(list(w.get()), 1);
    click(w.get(), "cmdEdit");
    setInputs(w.get(), QStringLiteral("2"), QStringLiteral("戊"));
    click(w.get(), "cmdOK");
    QCOMPARE(storedValue(QStringLiteral("SELECT \"名次\" FROM \"完成人员\" WHERE \"ID\"=%1").arg(five)),
             QStringLiteral("2"));
    m_folder->dialogs.clear();
    click(w.get(), "cmdExit");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(MyGlobal::PickerResult, QStringLiteral(" 甲 戊"));
}

// While a change is under way, neither a click on another row nor the Down key moves the current
// item, and the inputs keep the row being changed. The confirm therefore rewrites row 甲, not row
// 乙.
void TestPickers::selectionCannotMoveWhileChanging()
{
    storeRow(Kind::Contributors, 1, QStringLiteral("甲"));
    storeRow(Kind::Contributors, 2, QStringLiteral("乙"));
    auto w = open(Kind::Contributors);
    QTreeWidget* l = list(w.get());
    clickListRow(l, 0);
    click(w.get(), "cmdEdit");
    clickListRow(l, 1);
    QCOMPARE(l->currentItem(), l->topLevelItem(0));
    QCOMPARE(child<QLineEdit>(w.get(), QStringLiteral("txtMan"))->text(), QStringLiteral("甲"));
    l->setFocus();
    QTest::keyClick(l, Qt::Key_Down);
    QCOMPARE(l->currentItem(), l->topLevelItem(0));

    setInputs(w.get(), QStringLiteral("3"), QStringLiteral("丙"));
    click(w.get(), "cmdOK");
    QCOMPARE(storedRows(Kind::Contributors), (QStringList{QStringLiteral("3:丙"), QStringLiteral("2:乙")}));

    // While adding, a click copies the row into the inputs.
    click(w.get(), "cmdAdd");
    clickListRow(l, 1);
    QCOMPARE(child<QLineEdit>(w.get(), QStringLiteral("txtMan"))->text(), QStringLiteral("乙"));
}

// With no current item, edit never enters change mode (the confirm button stays disabled), and
// delete asks nothing and removes nothing.
void TestPickers::editAndDeleteWithoutSelectionDoNothing()
{
    storeRow(Kind::Units, 1, QStringLiteral("甲单位"));
    auto w = open(Kind::Units);
    list(w.get())->clearSelection();
    list(w.get())->setCurrentItem(nullptr);
    click(w.get(), "cmdEdit");
    QVERIFY(!cmd(w.get(), "cmdOK")->isEnabled());
    click(w.get(), "cmdDelete");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(storedRows(Kind::Units).size(), 1);
}

// Triggers make every update and insert on the contributors table abort with the message "disk
// full". Each write the picker attempts therefore fails through the database.
void TestPickers::failedWriteKeepsTheListAndTheEdit()
{
    storeRow(Kind::Contributors, 1, QStringLiteral("甲"));
    execSql(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON \"完成人员\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    execSql(QStringLiteral(
        "CREATE TRIGGER refuse2 BEFORE INSERT ON \"完成人员\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    auto w = open(Kind::Contributors);
    clickListRow(list(w.get()), 0);
    click(w.get(), "cmdEdit");
    setInputs(w.get(), QStringLiteral("2"), QStringLiteral("乙"));
    click(w.get(), "cmdOK");
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    // The failure is shown in an error dialog that carries the database's own message. The list is
    // left as it was and the change stays open with confirm enabled.
    QVERIFY(m_folder->dialogs.last().message.text.contains(QStringLiteral("disk full")));
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误提示"));
    QCOMPARE(listed(w.get()), QStringList{QStringLiteral("1:甲")});
    QVERIFY(cmd(w.get(), "cmdOK")->isEnabled());

    click(w.get(), "cmdCancel");
    // A failed insert likewise adds nothing to the list or the table.
    add(w.get(), QStringLiteral("2"), QStringLiteral("乙"));
    QCOMPARE(listed(w.get()), QStringList{QStringLiteral("1:甲")});
    QCOMPARE(storedRows(Kind::Contributors), QStringList{QStringLiteral("1:甲")});
}

// Covers the delete question's details, its default answer, and where the selection goes after
// each delete.
void TestPickers::deleteAsksWithYesAsDefault()
{
    storeRow(Kind::Contributors, 1, QStringLiteral("甲"));
    storeRow(Kind::Contributors, 2, QStringLiteral("乙"));
    storeRow(Kind::Contributors, 3, QStringLiteral("丙"));
    auto w = open(Kind::Contributors);
    QTreeWidget* l = list(w.get());

    clickListRow(l, 1);
    // Answering No keeps all three rows.
    m_folder->dialogs.answer(Dialogs::Button::No);
    click(w.get(), "cmdDelete");
    QCOMPARE(storedRows(Kind::Contributors).size(), 3);
    const auto& q = m_folder->dialogs.last().message;
    QCOMPARE(q.text, QStringLiteral("此功能将删除该完成人的所有信息，是否删除 ？"));
    QCOMPARE(q.title, QStringLiteral("提示"));
    QCOMPARE(q.icon, Dialogs::Icon::Warning);
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(q.defaultButton, Dialogs::Button::Yes);

    // With no queued answer the scripted dialogs return the default button, which is Yes.
    click(w.get(), "cmdDelete"); // unanswered: the default, Yes
    QCOMPARE(storedRows(Kind::Contributors), (QStringList{QStringLiteral("1:甲"), QStringLiteral("3:丙")}));
    // After deleting the middle row, the row that moved into its position becomes current and the
    // list has focus.
    QCOMPARE(l->currentItem()->text(1), QStringLiteral("丙")); // the row now at the same position
    QVERIFY(l->hasFocus());

    // Deleting the last row makes the new last row current. Once the list is empty, edit and
    // delete are disabled.
    click(w.get(), "cmdDelete"); // the last row: the new last row
    QCOMPARE(l->currentItem()->text(1), QStringLiteral("甲"));
    click(w.get(), "cmdDelete");
    QCOMPARE(l->topLevelItemCount(), 0);
    QVERIFY(!cmd(w.get(), "cmdEdit")->isEnabled());
    QVERIFY(!cmd(w.get(), "cmdDelete")->isEnabled());
}

// The row is deleted behind the picker's back. A confirmed delete then finds nothing to remove,
// warns, and keeps the list item.
void TestPickers::deleteOfAVanishedRowWarns()
{
    const qint64 id = storeRow(Kind::Units, 1, QStringLiteral("甲单位"));
    auto w = open(Kind::Units);
    execSql(QStringLiteral("DELETE FROM \"完成单位\" WHERE \"ID\"=?"), {id});
    clickListRow(list(w.get()), 0);
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click(w.get(), "cmdDelete");
    QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("主要完成单位数据库中未找到该单位 ！"));
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("警告"));
    QCOMPARE(list(w.get())->topLevelItemCount(), 1);
}

void TestPickers::secondCommandWhileTheDeleteQuestionIsOpen_data()
{
    QTest::addColumn<Kind>("kind");
    // How the second command comes while the first question is open: 删除's animated click after Alt+D, when the
    // button was clicked within its tenth of a second; the user's click on 删除, given from the question's own
    // answer; 修改 the same way, whose change would then write into the deleted row.
    QTest::addColumn<QString>("second");
    // Each scenario runs for both kinds, over three rows ranked 1 to 3.
    for (const Kind kind : {Kind::Contributors, Kind::Units}) {
        const char* name = kind == Kind::Contributors ? "contributors" : "units";
        QTest::addRow("%s, Alt+D then a click", name) << kind << QStringLiteral("animated");
        QTest::addRow("%s, 删除 again", name) << kind << QStringLiteral("cmdDelete");
        QTest::addRow("%s, 修改", name) << kind << QStringLiteral("cmdEdit");
    }
}

// The second command does nothing: one question, one row deleted (the one asked about), the list and the stored
// rows alike, and the picker goes on as usual.
void TestPickers::secondCommandWhileTheDeleteQuestionIsOpen()
{
    QFETCH(Kind, kind);
    QFETCH(QString, second);
    const QStringList names =
        kind == Kind::Contributors
            ? QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}
            : QStringList{QStringLiteral("甲单位"), QStringLiteral("乙单位"), QStringLiteral("丙单位")};
    for (int i = 0; i < names.size(); ++i)
        storeRow(kind, i + 1, names.at(i));
    auto w = open(kind);
    QTreeWidget* l = list(w.get());
    clickListRow(l, 1);

    int questions = 0;
    // Runs each time a dialog is shown. On the first one only, it fires the second command while
    // the question is still open. The counter also catches any extra question.
    m_folder->dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
        if (++questions != 1)
            return;
        if (second == QLatin1String("animated"))
            QTest::qWait(300); // the animated click comes due while the question is open
        else
            QTest::mouseClick(cmd(w.get(), second.toLatin1().constData()), Qt::LeftButton);
    };
    // Two Yes answers are queued, so if a second question did appear it would also delete, and the
    // compares below would catch it.
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    if (second == QLatin1String("animated"))
        QTest::keyClick(w.get(), Qt::Key_D, Qt::AltModifier);
    click(w.get(), "cmdDelete");
    // Cleared so that dialogs raised later in the test do not run the hook.
    m_folder->dialogs.onShown = nullptr;
    // Lets any delayed click still pending fire before the checks.
    QTest::qWait(300); // nothing left to come

    QCOMPARE(questions, 1);
    const QStringList left{QStringLiteral("1:") + names.at(0), QStringLiteral("3:") + names.at(2)};
    QCOMPARE(storedRows(kind), left);
    QCOMPARE(listed(w.get()), left);
    // Row 丙 moved into the deleted row's position and is current, so the edit below changes it.
    QCOMPARE(l->currentItem()->text(1), names.at(2));
    QVERIFY(!cmd(w.get(), "cmdOK")->isEnabled()); // no change under way
    QVERIFY(cmd(w.get(), "cmdDelete")->isEnabled());

    // The picker goes on: a change writes into the row chosen, and 退出 leaves the names in rank order.
    click(w.get(), "cmdEdit");
    setInputs(w.get(), QStringLiteral("2"), names.at(2));
    click(w.get(), "cmdOK");
    QCOMPARE(storedRows(kind), (QStringList{QStringLiteral("1:") + names.at(0), QStringLiteral("2:") + names.at(2)}));
    click(w.get(), "cmdExit");
    QCOMPARE(MyGlobal::PickerResult, QLatin1Char(' ') + names.at(0) + QLatin1Char(' ') + names.at(2));
}

// Header clicks re-sort the list. The change must then land on the row with the clicked name, not
// on the row at the same position in rank order.
void TestPickers::headerClickSortsAndChangeAfterSortHitsTheRightRow()
{
    storeRow(Kind::Units, 1, QStringLiteral("乙单位"));
    const qint64 b = storeRow(Kind::Units, 2, QStringLiteral("甲单位"));
    storeRow(Kind::Units, 3, QStringLiteral("丙单位"));
    auto w = open(Kind::Units);
    QTreeWidget* l = list(w.get());
    clickListHeader(l, 0); // the first click sorts descending
    QCOMPARE(listed(w.get()),
             (QStringList{QStringLiteral("3:丙单位"), QStringLiteral("2:甲单位"), QStringLiteral("1:乙单位")}));
    clickListHeader(l, 0);
    QCOMPARE(listed(w.get()).first(), QStringLiteral("1:乙单位"));
    clickListHeader(l, 1); // direction turns whatever the column
    // A click on column 1 sorts descending by name, so the first name sorts after the last.
    QCOMPARE(l->topLevelItem(0)->text(1) > l->topLevelItem(2)->text(1), true);

    // After sorting, the row is found by its text, since its position no longer follows rank.
    const int row = listed(w.get()).indexOf(QStringLiteral("2:甲单位"));
    clickListRow(l, row);
    click(w.get(), "cmdEdit");
    setInputs(w.get(), QStringLiteral("5"), QStringLiteral("甲单位改"));
    click(w.get(), "cmdOK");
    QCOMPARE(storedValue(QStringLiteral("SELECT \"完成单位\" FROM \"完成单位\" WHERE \"ID\"=%1").arg(b)),
             QStringLiteral("甲单位改"));
    // A row added later takes its place in the sort order.
    add(w.get(), QStringLiteral("4"), QStringLiteral("丁"));
    // Names are collected in display order and must already be in descending order after the add.
    QStringList names;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        names.append(l->topLevelItem(i)->text(1));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    QCOMPARE(names, sorted);
}

// The window has no close button. Escape, close() and reject() all leave it open, and during an
// add the exit command is disabled as well.
void TestPickers::onlyExitCloses()
{
    auto w = open(Kind::Contributors);
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    QTest::keyClick(w.get(), Qt::Key_Escape);
    w->close();
    w->reject();
    QVERIFY(w->isVisible());
    click(w.get(), "cmdAdd");
    QVERIFY(!cmd(w.get(), "cmdExit")->isEnabled());
}

void TestPickers::unitPickerTakesTypedNamesAndListsUnitCodes()
{
    // The code table is replaced by rows stored out of order, one with a NULL name. The combo
    // lists a blank entry first, then the names in code order, and the NULL name as an empty
    // entry.
    execSql(QStringLiteral("DELETE FROM \"单位代码\""));
    execSql(QStringLiteral(
        "INSERT INTO \"单位代码\" (\"编号\", \"名称\") VALUES ('02', '乙局'), ('01', '甲局'), ('03', NULL)"));
    storeRow(Kind::Units, 1, QStringLiteral("不在表中的单位"));
    auto w = open(Kind::Units);
    auto* cbo = child<QComboBox>(w.get(), QStringLiteral("cboUnit"));
    QStringList entries;
    for (int i = 0; i < cbo->count(); ++i)
        entries.append(cbo->itemText(i));
    QCOMPARE(entries, (QStringList{QString(), QStringLiteral("甲局"), QStringLiteral("乙局"), QString()}));
    QCOMPARE(cbo->currentIndex(), 0);

    // A stored unit name that is not in the code table still appears as the combo's text when its
    // row is clicked.
    clickListRow(list(w.get()), 0);
    QCOMPARE(cbo->currentText(), QStringLiteral("不在表中的单位"));
    click(w.get(), "cmdAdd");
    // The add command puts focus in the rank box.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtIndex"));
    setInputs(w.get(), QStringLiteral("2"), QStringLiteral("新的单位"));
    click(w.get(), "cmdOK");
    QCOMPARE(storedRows(Kind::Units), (QStringList{QStringLiteral("1:不在表中的单位"), QStringLiteral("2:新的单位")}));
}

void TestPickers::contributorNameLengthCheckedOnLeaving()
{
    // A stored name longer than the check allows, as an older file may hold it.
    storeRow(Kind::Contributors, 1, QStringLiteral("一二三四五六七八九十"));
    auto w = open(Kind::Contributors);
    click(w.get(), "cmdAdd");
    auto* man = child<QLineEdit>(w.get(), QStringLiteral("txtMan"));
    man->setFocus();
    // Twelve characters are typed, and the box keeps only the first five.
    typeText(man, QStringLiteral("一二三四五六七八九十十一")); // the box takes the check's ten bytes
    QCOMPARE(man->text(), QStringLiteral("一二三四五"));
    // Leaving with a name the box accepted raises no warning. The paste below is likewise kept at
    // five characters.
    child<QLineEdit>(w.get(), QStringLiteral("txtIndex"))->setFocus(Qt::TabFocusReason);
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("欧阳小明明"));
    man->setFocus();
    man->selectAll();
    man->paste(); // pasted text too
    QCOMPARE(man->text(), QStringLiteral("欧阳小明明"));
    click(w.get(), "cmdCancel");

    // The stored name, shown by a click in the list, is checked on leaving the box.
    clickListRow(list(w.get()), 0);
    // The edit shows the full ten-character stored name, longer than the box lets anyone type.
    click(w.get(), "cmdEdit");
    QCOMPARE(man->text(), QStringLiteral("一二三四五六七八九十"));
    man->setFocus();
    child<QLineEdit>(w.get(), QStringLiteral("txtIndex"))->setFocus(Qt::TabFocusReason);
    // The warning appears on leaving the box, and focus returns to the name box.
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("完成人姓名太长，请试着减少输入的字符 ！")});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("警告"));
    QCOMPARE(QApplication::focusWidget(), man);

    man->selectAll();
    // This name leaves without a second warning, so the dialog count stays at 1.
    typeText(man, QStringLiteral(" 欧阳小明 "));
    child<QLineEdit>(w.get(), QStringLiteral("txtIndex"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
}

void TestPickers::cancelAndEscapeLeaveATooLongName_data()
{
    QTest::addColumn<QString>("way"); // how the user leaves the change
    QTest::newRow("取消") << QStringLiteral("cancel");
    QTest::newRow("Esc") << QStringLiteral("escape");
    QTest::newRow("a click in the list, then 取消") << QStringLiteral("list");
}

// With an overlong name left in the box, each way of leaving the change passes without a warning
// and returns to idle, and the stored name stays unchanged.
void TestPickers::cancelAndEscapeLeaveATooLongName()
{
    QFETCH(QString, way);
    storeRow(Kind::Contributors, 1, QStringLiteral("一二三四五六七八九十"));
    auto w = open(Kind::Contributors);
    clickListRow(list(w.get()), 0);
    click(w.get(), "cmdEdit");
    auto* man = child<QLineEdit>(w.get(), QStringLiteral("txtMan"));
    man->setFocus();
    // Moves the cursor to the end so Backspace removes the last character, leaving nine.
    man->end(false);
    QTest::keyClick(man, Qt::Key_Backspace); // still two bytes too long
    QCOMPARE(man->text(), QStringLiteral("一二三四五六七八九"));

    if (way == QLatin1String("cancel")) {
        click(w.get(), "cmdCancel");
    } else if (way == QLatin1String("escape")) {
        QTest::keyClick(man, Qt::Key_Escape);
    } else {
        // A click on the list during a change does not move the selection, so cancel still ends
        // the same change.
        clickListRow(list(w.get()), 0);
        click(w.get(), "cmdCancel");
    }
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QVERIFY(!man->isEnabled());
    QVERIFY(cmd(w.get(), "cmdExit")->isEnabled());
    QVERIFY(w->isVisible()); // only 退出 closes
    QCOMPARE(storedRows(Kind::Contributors), QStringList{QStringLiteral("1:一二三四五六七八九十")});

    // 确定 checks the name too: a name the leave check would refuse is not stored.
    click(w.get(), "cmdEdit");
    man->setFocus();
    man->end(false);
    QTest::keyClick(man, Qt::Key_Backspace);
    // click() on the button does not take focus from the name box, so any warning here comes from
    // the confirm check rather than from the check on leaving the box.
    cmd(w.get(), "cmdOK")->click(); // the focus stays in the box: 确定's own check
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("完成人姓名太长，请试着减少输入的字符 ！")});
    QCOMPARE(QApplication::focusWidget(), man);
    QCOMPARE(storedRows(Kind::Contributors), QStringList{QStringLiteral("1:一二三四五六七八九十")});
}

// Points the database path at a file that does not exist. The picker reports one error on loading,
// and exit then closes it as rejected.
void TestPickers::unreadableDatabaseDoesNotEmptyTheCallersList()
{
    MyGlobal::DatabasePath = m_folder->filePath(QStringLiteral("Data/missing.Mdb"));
    auto w = open(Kind::Contributors);
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误提示"));
    click(w.get(), "cmdExit");
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    // The stale value from init() was cleared and nothing replaced it, and the level was never
    // set.
    QCOMPARE(MyGlobal::PickerResult, QString());
    QCOMPARE(m_level.selectedOne, 0);
}

// Creates the application object the widget tests need and runs every private slot in order, with
// init and cleanup around each one.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
