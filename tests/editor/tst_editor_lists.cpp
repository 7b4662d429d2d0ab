// The editor's lists of earlier awards, evaluations and patents: add, click-to-copy and delete (by the row's ID,
// so that of two equal rows the selected one goes), the award year and the evaluation calendar, the byte
// warnings, and the texts too long for their fields.

#include "EditorFixture.h"

#include "editor/ChildListPage.h"
#include "editor/EvaluationsPage.h"
#include "units/LimitedLineEdit.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

using namespace editortest;

namespace {

// Indexes of the SSTab1 pages that hold the awards, evaluations and patents lists, as passed to
// openOnTab.
const int AwardsTab = 3;
const int EvaluationsTab = 4;
const int PatentsTab = 5;

QPushButton* button(QWidget* w, const QString& name)
{
    return control<QPushButton>(w, name);
}

QTreeWidget* tree(QWidget* w, const QString& name)
{
    return control<QTreeWidget>(w, name);
}

// The editor on the project, shown, with one of its list tabs current (the leaving checks look at visible
// inputs only).
std::unique_ptr<frmQXTJ> openOnTab(TestProgramFolder& folder, int tab)
{
    auto w = openEditor(folder);
    w->show();
    // The window is activated and waited for because the enter and leave checks depend on real
    // focus. A failed wait only warns, so the test goes on and fails on its own checks.
    QApplication::setActiveWindow(w.get());
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the editor did not become active");
    control<QTabWidget>(w.get(), QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    return w;
}

QStringList rowCells(QTreeWidget* list, int row)
{
    QStringList cells;
    QTreeWidgetItem* item = list->topLevelItem(row);
    // Column 0 is skipped. It carries the row's ID under ChildListPage::IdRole, and the texts
    // compared start at column 1, in the order of the field lists below.
    for (int c = 1; c < list->columnCount(); ++c)
        cells.append(item->text(c));
    return cells;
}

void clickRow(QTreeWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    // A real mouse press on the row's centre, as a user would make. The list taking the focus
    // copies nothing (see deleteSelectsTheNextRow), so the click is needed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

int selectedRow(QTreeWidget* list)
{
    const auto selected = list->selectedItems();
    // -1 means no row or more than one row is selected.
    return selected.size() == 1 ? list->indexOfTopLevelItem(selected.first()) : -1;
}

// The project's rows of a table, each as its texts joined by "|", in table order.
QStringList storedRows(const QString& table, const QStringList& fields)
{
    db::Database db(MyGlobal::DatabasePath);
    QStringList names;
    for (const QString& f : fields)
        names.append(db::quoteName(f));
    db::Statement q(db,
                    QStringLiteral("SELECT %1 FROM %2 WHERE \"项目编号\"=? ORDER BY rowid")
                        .arg(names.join(QStringLiteral(", ")), db::quoteName(table)),
                    {ProjectNo});
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < fields.size(); ++i)
            cells.append(q.isNull(i) ? QStringLiteral("<null>") : q.text(i));
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// The columns are in list order, so storedRows results line up with rowCells.
const QStringList AwardFields{"获奖时间", "获奖项目名称", "奖励名称", "奖励等级", "授奖部门"};
const QStringList EvaluationFields{"评价时间", "项目名称", "评价形式", "评价水平", "组织评价单位"};
const QStringList PatentFields{"国别", "申请号", "专利号", "项目名称"};

void fillAward(QWidget* w, const QString& year, const QString& name, const QString& unit)
{
    control<LimitedLineEdit>(w, QStringLiteral("txtDateJL"))->setText(year);
    // Set as by code (a row copied from the list): the boxes would cut a typed text to its field.
    control<LimitedLineEdit>(w, QStringLiteral("txtNameItem"))->setText(name);
    // Fixed entries: index 2 of cboNameJL and index 1 of cboLevelJL, which awardAddCopyDelete
    // expects to be stored as 国家科学技术进步奖 and 2.
    combo(w, QStringLiteral("cboNameJL"))->setCurrentIndex(2);
    combo(w, QStringLiteral("cboLevelJL"))->setCurrentIndex(1);
    LimitedLineEdit::setListTextByCode(combo(w, QStringLiteral("cboUnitJL")), unit);
}

void fillPatent(QWidget* w, const QString& state, const QString& appId, const QString& patentNo, const QString& name)
{
    control<LimitedLineEdit>(w, QStringLiteral("txtState"))->setText(state);
    control<LimitedLineEdit>(w, QStringLiteral("txtAppID"))->setText(appId);
    control<LimitedLineEdit>(w, QStringLiteral("txtZLID"))->setText(patentNo);
    control<LimitedLineEdit>(w, QStringLiteral("txtZLName"))->setText(name);
}

QString chinese(int count)
{
    // chinese(n) is 2n bytes, so one more character steps over a byte limit by two, e.g.
    // chinese(101) = 202 bytes against a 200-byte limit.
    return QString(count, QChar(0x4E2D)); // 中, two bytes each
}

} // namespace

class TestEditorLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void awardAddCopyDelete();
    void awardRefusals_data();
    void awardRefusals();
    void awardTooLongIsReported_data();
    void awardTooLongIsReported();
    void equalRowsDeleteTheSelectedOne_data();
    void equalRowsDeleteTheSelectedOne();
    void deleteSelectsTheNextRow();
    void storedValueNotInPickList();
    void awardYearOnEnterAndLeave_data();
    void awardYearOnEnterAndLeave();
    void awardYearUpDown_data();
    void awardYearUpDown();
    void awardYearTyping();
    void evaluationDateAndCalendar();
    void evaluationDayPickedWithTheMouse();
    void evaluationRefusalsAndCut();
    void evaluationStoredWithBlanksIsDeleted();
    void patentAddCutAndRefusals();
    void patentNumberWarnsAtEveryChange();
    void patentDeleteOnEmptyList();
    void leavingWarnings_data();
    void leavingWarnings();
    void rowsStayWithoutSaving();
};

void TestEditorLists::awardAddCopyDelete()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, AwardsTab);
    QTreeWidget* lvw1 = tree(w.get(), QStringLiteral("lvw1"));
    QVERIFY(!button(w.get(), QStringLiteral("cmdDelete"))->isEnabled());

    // Blanks around a name are stored and listed with it; an apostrophe is a character like any other.
    fillAward(w.get(), QStringLiteral("2003"), QStringLiteral(" O'Brien 装置 "), QStringLiteral("中国地震局"));
    // Adding writes straight to the table and selects the new row, yet dataChanged stays false:
    // list rows are not part of the record's own save.
    button(w.get(), QStringLiteral("cmdAdd"))->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());
    QCOMPARE(storedRows("曾获奖励情况", AwardFields),
             QStringList{"2003| O'Brien 装置 |国家科学技术进步奖|2|中国地震局"});
    QCOMPARE(lvw1->topLevelItemCount(), 1);
    QCOMPARE(rowCells(lvw1, 0), (QStringList{"2003", " O'Brien 装置 ", "国家科学技术进步奖", "2", "中国地震局"}));
    // The list item's IdRole matches the table's ID, the key the delete uses.
    QCOMPARE(lvw1->topLevelItem(0)->data(0, ChildListPage::IdRole).toLongLong(),
             querySql("SELECT ID FROM \"曾获奖励情况\"").toLongLong());
    QCOMPARE(selectedRow(lvw1), 0);
    QVERIFY(button(w.get(), QStringLiteral("cmdDelete"))->isEnabled());
    QVERIFY(lvw1->hasFocus());
    QVERIFY(!w->dataChanged());

    // The same name without its blanks is another key.
    fillAward(w.get(), QStringLiteral("1999"), QStringLiteral("O'Brien 装置"), QStringLiteral("某局"));
    // Index 3 of cboLevelJL is stored as "4", as the remaining row below shows.
    combo(w.get(), QStringLiteral("cboLevelJL"))->setCurrentIndex(3);
    button(w.get(), QStringLiteral("cmdAdd"))->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());
    QCOMPARE(lvw1->topLevelItemCount(), 2);
    QCOMPARE(selectedRow(lvw1), 1);

    // The inputs keep their values, so a second 加入 is refused as a duplicate.
    button(w.get(), QStringLiteral("cmdAdd"))->click();
    // The duplicate check compares the exact name, blanks included: " O'Brien 装置 " did not block
    // the second add, but the unchanged second name does.
    QCOMPARE(folder.dialogs.texts(), QStringList{"获奖项目名称 O'Brien 装置 已经存在，请检查！"});
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("曾获奖励情况"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Information);
    QCOMPARE(storedRows("曾获奖励情况", AwardFields).size(), 2);

    // A click copies the row back into the inputs.
    folder.dialogs.clear();
    // Row 0 is the 2003 award. Each add puts its row after the rows already listed, so the second
    // add sits at index 1.
    clickRow(lvw1, 0);
    QCOMPARE(line(w.get(), QStringLiteral("txtDateJL"))->text(), QStringLiteral("2003"));
    QCOMPARE(line(w.get(), QStringLiteral("txtNameItem"))->text(), QStringLiteral(" O'Brien 装置 "));
    QCOMPARE(combo(w.get(), QStringLiteral("cboLevelJL"))->currentText(), QStringLiteral("2"));
    QCOMPARE(combo(w.get(), QStringLiteral("cboUnitJL"))->currentText(), QStringLiteral("中国地震局"));

    // Deleting it removes exactly its table row, without a question; the other row takes the selection and is
    // copied into the inputs.
    button(w.get(), QStringLiteral("cmdDelete"))->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());
    QCOMPARE(storedRows("曾获奖励情况", AwardFields), QStringList{"1999|O'Brien 装置|国家科学技术进步奖|4|某局"});
    QCOMPARE(lvw1->topLevelItemCount(), 1);
    QCOMPARE(selectedRow(lvw1), 0);
    QCOMPARE(line(w.get(), QStringLiteral("txtNameItem"))->text(), QStringLiteral("O'Brien 装置"));
    QVERIFY(!w->dataChanged());
}

void TestEditorLists::awardRefusals_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // The icon is held as an int because QTest compares the column as plain data.
    QTest::addColumn<int>("icon");
    // An empty or blank name is checked first, with its own message and the Information icon. A
    // missing year or unit share one message, the title 获奖情况 and the Warning icon.
    const QString missing = QStringLiteral("'获奖时间' 或 '获奖项目名称' 或 '授奖部门' 未输入，请检查 ！");
    QTest::newRow("no name") << "2003"
                             << ""
                             << "某局"
                             << "请输入获奖项目名称！"
                             << "曾获奖励情况" << int(Dialogs::Icon::Information);
    QTest::newRow("blank name") << "2003"
                                << "   "
                                << "某局"
                                << "请输入获奖项目名称！"
                                << "曾获奖励情况" << int(Dialogs::Icon::Information);
    QTest::newRow("no year") << ""
                             << "装置"
                             << "某局" << missing << "获奖情况" << int(Dialogs::Icon::Warning);
    QTest::newRow("no unit") << "2003"
                             << "装置"
                             << "" << missing << "获奖情况" << int(Dialogs::Icon::Warning);
}

void TestEditorLists::awardRefusals()
{
    QFETCH(QString, year);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, AwardsTab);
    fillAward(w.get(), year, name, unit);
    button(w.get(), QStringLiteral("cmdAdd"))->click();
    QCOMPARE(folder.dialogs.shown().size(), 1);
    // QTEST compares each value with the current row's column of that name.
    QTEST(folder.dialogs.last().message.text, "text");
    QTEST(folder.dialogs.last().message.title, "title");
    QTEST(int(folder.dialogs.last().message.icon), "icon");
    // A refused add stores nothing and lists nothing.
    QCOMPARE(storedRows("曾获奖励情况", AwardFields), QStringList());
    QCOMPARE(tree(w.get(), QStringLiteral("lvw1"))->topLevelItemCount(), 0);
}

void TestEditorLists::awardTooLongIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("refused");
    // The name holds 200 bytes and the unit 50. One more Chinese character (two bytes) is refused,
    // naming the field in “ ”.
    QTest::newRow("name of 200 bytes fits") << chinese(100) << "某局"
                                            << "" << false;
    QTest::newRow("name of 202 bytes") << chinese(101) << "某局"
                                       << "获奖项目名称" << true;
    QTest::newRow("unit of 50 bytes fits") << "装置" << chinese(25) << "" << false;
    QTest::newRow("unit of 52 bytes") << "装置" << chinese(26) << "授奖部门" << true;
}

void TestEditorLists::awardTooLongIsReported()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, field);
    QFETCH(bool, refused);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, AwardsTab);
    fillAward(w.get(), QStringLiteral("2003"), name, unit);
    button(w.get(), QStringLiteral("cmdAdd"))->click();
    // Rows that fit end here, with the row stored and no message.
    if (!refused) {
        QVERIFY(folder.dialogs.shown().isEmpty());
        QCOMPARE(storedRows("曾获奖励情况", AwardFields).size(), 1);
        return;
    }
    QCOMPARE(folder.dialogs.shown().size(), 1);
    // Only the quoted field name is checked; the rest of the message text is not.
    QVERIFY2(folder.dialogs.last().message.text.contains(QStringLiteral("“%1”").arg(field)),
             qPrintable(folder.dialogs.last().message.text));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("曾获奖励情况"));
    QCOMPARE(storedRows("曾获奖励情况", AwardFields), QStringList());
    QCOMPARE(tree(w.get(), QStringLiteral("lvw1"))->topLevelItemCount(), 0);
    // Nothing was cut from the inputs either.
    QCOMPARE(line(w.get(), QStringLiteral("txtNameItem"))->text(), name);
    QCOMPARE(combo(w.get(), QStringLiteral("cboUnitJL"))->currentText(), unit);
}

void TestEditorLists::equalRowsDeleteTheSelectedOne_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("deleteButton");
    // Each row's INSERT is run twice with the same values, so the two table rows differ only in
    // their ID.
    QTest::addColumn<QString>("insert");
    QTest::newRow("awards")
        << AwardsTab << "曾获奖励情况"
        << "lvw1"
        << "cmdDelete"
        << "INSERT INTO \"曾获奖励情况\" (\"项目编号\", \"获奖时间\", \"获奖项目名称\", \"奖励名称\", "
           "\"奖励等级\", \"授奖部门\") VALUES (?, '2001', '装置', '基层奖', '1', '某局')";
    QTest::newRow("evaluations")
        << EvaluationsTab << "项目评价情况"
        << "lvw2"
        << "cmdPJDelete"
        << "INSERT INTO \"项目评价情况\" (\"项目编号\", \"评价时间\", \"项目名称\", \"评价形式\", "
           "\"评价水平\", \"组织评价单位\") VALUES (?, '01-05-01', '装置', '鉴定', '国内领先', '某局')";
    QTest::newRow("patents") << PatentsTab << "申请获得专利情况"
                             << "lvw3"
                             << "cmdZLDelete"
                             << "INSERT INTO \"申请获得专利情况\" (\"项目编号\", \"国别\", \"申请号\", \"专利号\", "
                                "\"项目名称\") VALUES (?, '中国', '2003100', 'ZL1', '装置')";
}

void TestEditorLists::equalRowsDeleteTheSelectedOne()
{
    QFETCH(int, tab);
    QFETCH(QString, table);
    QFETCH(QString, list);
    QFETCH(QString, deleteButton);
    QFETCH(QString, insert);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    execSql(insert, {ProjectNo});
    execSql(insert, {ProjectNo});
    // MIN and MAX of ID tell the two rows apart, since all their texts are equal.
    const qint64 first = querySql(QStringLiteral("SELECT MIN(ID) FROM %1").arg(db::quoteName(table))).toLongLong();
    const qint64 second = querySql(QStringLiteral("SELECT MAX(ID) FROM %1").arg(db::quoteName(table))).toLongLong();
    auto w = openOnTab(folder, tab);
    QTreeWidget* lvw = tree(w.get(), list);
    QCOMPARE(lvw->topLevelItemCount(), 2);
    // The listed texts are the same, so only the ID can say which row goes.
    QCOMPARE(rowCells(lvw, 0), rowCells(lvw, 1));

    // The top row shows the row read last; deleting it leaves the other, whatever their texts.
    clickRow(lvw, 0);
    button(w.get(), deleteButton)->click();
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join('\n')));
    // The MAX-ID row, shown on top, is gone; the MIN-ID row stays, and it is the one the list
    // still holds.
    QCOMPARE(querySql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID=?").arg(db::quoteName(table)), {second}).toInt(),
             0);
    QCOMPARE(querySql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID=?").arg(db::quoteName(table)), {first}).toInt(),
             1);
    QCOMPARE(lvw->topLevelItemCount(), 1);
    QCOMPARE(lvw->topLevelItem(0)->data(0, ChildListPage::IdRole).toLongLong(), first);

    // A row deleted elsewhere in the meantime is reported, and stays listed.
    execSql(QStringLiteral("DELETE FROM %1").arg(db::quoteName(table)));
    button(w.get(), deleteButton)->click();
    QCOMPARE(folder.dialogs.texts(), QStringList{"错误: 在数据库中未找到该条记录 !"});
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("删除"));
    QCOMPARE(lvw->topLevelItemCount(), 1);
}

void TestEditorLists::deleteSelectsTheNextRow()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    // 申请号 values 甲, 乙, 丙 are inserted in that order. The list shows them reversed (丙, 乙, 甲), so
    // row 2 is 甲.
    for (const char* name : {"甲", "乙", "丙"})
        execSql(QStringLiteral(
                    "INSERT INTO \"申请获得专利情况\" (\"项目编号\", \"国别\", \"申请号\", \"专利号\", \"项目名称\") "
                    "VALUES (?, '中国', ?, 'ZL', '装置')"),
                {ProjectNo, QString::fromUtf8(name)});
    auto w = openOnTab(folder, PatentsTab);
    QTreeWidget* lvw3 = tree(w.get(), QStringLiteral("lvw3"));
    auto* appId = line(w.get(), QStringLiteral("txtAppID"));

    // The list taking the focus copies nothing; a click does.
    lvw3->setFocus(Qt::TabFocusReason);
    QCOMPARE(appId->text(), QString());
    // Deleting the last of three selects the new last row and copies it into the inputs.
    clickRow(lvw3, 2);
    QCOMPARE(appId->text(), QStringLiteral("甲"));
    button(w.get(), QStringLiteral("cmdZLDelete"))->click();
    QCOMPARE(lvw3->topLevelItemCount(), 2);
    // After 甲 goes, the list is 丙, 乙; the new last row 乙 is selected at index 1 and copied.
    QCOMPARE(selectedRow(lvw3), 1);
    QCOMPARE(appId->text(), QStringLiteral("乙"));

    // Deleting the top row selects the row now at the top.
    clickRow(lvw3, 0);
    button(w.get(), QStringLiteral("cmdZLDelete"))->click();
    QCOMPARE(selectedRow(lvw3), 0);
    // Row 0 was 丙; after its delete 乙 is at the top and selected, and it is the only row left in
    // the table.
    QCOMPARE(appId->text(), QStringLiteral("乙"));
    QCOMPARE(storedRows("申请获得专利情况", {"申请号"}), QStringList{"乙"});

    // Deleting the only row disables 删除 and leaves the inputs as they were.
    appId->setText(QStringLiteral("typed"));
    button(w.get(), QStringLiteral("cmdZLDelete"))->click();
    QCOMPARE(lvw3->topLevelItemCount(), 0);
    QVERIFY(!button(w.get(), QStringLiteral("cmdZLDelete"))->isEnabled());
    QCOMPARE(appId->text(), QStringLiteral("typed"));
    QVERIFY(folder.dialogs.shown().isEmpty());
}

void TestEditorLists::storedValueNotInPickList()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    execSql(QStringLiteral("INSERT INTO \"曾获奖励情况\" (\"项目编号\", \"获奖时间\", \"获奖项目名称\", \"奖励名称\", "
                           "\"奖励等级\", \"授奖部门\") VALUES (?, '2001', '甲', '国家技术发明奖', '3', '某局')"),
            {ProjectNo});
    // The second row carries 外省奖 and 特等, which are not entries of the pick lists. Listed in
    // reverse, it is row 0, and 甲 is row 1.
    execSql(QStringLiteral("INSERT INTO \"曾获奖励情况\" (\"项目编号\", \"获奖时间\", \"获奖项目名称\", \"奖励名称\", "
                           "\"奖励等级\", \"授奖部门\") VALUES (?, '2001', '乙', '外省奖', '特等', '外省')"),
            {ProjectNo});
    auto w = openOnTab(folder, AwardsTab);
    QTreeWidget* lvw1 = tree(w.get(), QStringLiteral("lvw1"));
    auto* names = combo(w.get(), QStringLiteral("cboNameJL"));
    auto* grades = combo(w.get(), QStringLiteral("cboLevelJL"));

    clickRow(lvw1, 1);
    QCOMPARE(names->currentText(), QStringLiteral("国家技术发明奖"));
    QCOMPARE(grades->currentText(), QStringLiteral("3"));
    // Values that are no entries of their pick-only lists leave each list on its last entry.
    clickRow(lvw1, 0);
    QCOMPARE(names->currentIndex(), names->count() - 1);
    // "4" is cboLevelJL's last entry; the editable unit list shows 外省 as stored.
    QCOMPARE(grades->currentText(), QStringLiteral("4"));
    QCOMPARE(combo(w.get(), QStringLiteral("cboUnitJL"))->currentText(), QStringLiteral("外省"));
    // Also when the row takes the selection after a delete.
    clickRow(lvw1, 1);
    // With 甲 deleted, 乙 takes the selection and is copied with the same last-entry fallback.
    button(w.get(), QStringLiteral("cmdDelete"))->click();
    QCOMPARE(line(w.get(), QStringLiteral("txtNameItem"))->text(), QStringLiteral("乙"));
    QCOMPARE(names->currentIndex(), names->count() - 1);
}

void TestEditorLists::awardYearOnEnterAndLeave_data()
{
    // The current and next years are computed when the test runs, so the rows hold in any year.
    // Accepted years run from 1980 to the current year; anything else, empty included, becomes "
    // 1980" with a leading blank.
    const QString current = QString::number(QDate::currentDate().year());
    const QString next = QString::number(QDate::currentDate().year() + 1);
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << ""
                           << " 1980";
    QTest::newRow("future") << "2050"
                            << " 1980";
    QTest::newRow("next year") << next << " 1980";
    QTest::newRow("before 1980") << "1979"
                                 << " 1980";
    QTest::newRow("1980") << "1980"
                          << "1980";
    QTest::newRow("1995") << "1995"
                          << "1995";
    QTest::newRow("current year") << current << current;
}

void TestEditorLists::awardYearOnEnterAndLeave()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, AwardsTab);
    auto* year = control<LimitedLineEdit>(w.get(), QStringLiteral("txtDateJL"));

    // The typed value is set again before leaving, so entering and leaving are each tested from
    // the typed text.
    year->setText(typed);
    enter(year);
    QCOMPARE(year->text(), shown);
    QCOMPARE(statusText(w.get()), QStringLiteral("获奖时间输入年，如1990、2002..."));
    year->setText(typed);
    leave(year);
    QCOMPARE(year->text(), shown);
    QCOMPARE(statusText(w.get()), QString());

    // The database gets the year trimmed; the list shows the box as it stands.
    line(w.get(), QStringLiteral("txtNameItem"))->setText(QStringLiteral("装置"));
    combo(w.get(), QStringLiteral("cboUnitJL"))->setEditText(QStringLiteral("某局"));
    button(w.get(), QStringLiteral("cmdAdd"))->click();
    // The table gets "1980" without the blank, while the list keeps " 1980" as the box shows it.
    QCOMPARE(storedRows("曾获奖励情况", {"获奖时间"}), QStringList{shown.trimmed()});
    QCOMPARE(rowCells(tree(w.get(), QStringLiteral("lvw1")), 0).first(), shown);
    QVERIFY(folder.dialogs.shown().isEmpty());
}

void TestEditorLists::awardYearUpDown_data()
{
    const int current = QDate::currentDate().year();
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    // Up on an empty box gives 1, not 1980. Up stops at the current year and pulls 2999 down to
    // it. Down stops at 1980 and lifts 1975 up to it, but from 2999 it only steps to 2998.
    QTest::newRow("up on empty") << "" << true << "1";
    QTest::newRow("up") << "1995" << true << "1996";
    QTest::newRow("up from blank 1980") << " 1980" << true << "1981";
    QTest::newRow("up on current year") << QString::number(current) << true << QString::number(current);
    QTest::newRow("up beyond current year") << "2999" << true << QString::number(current);
    QTest::newRow("down") << "1995" << false << "1994";
    QTest::newRow("down on 1981") << "1981" << false << "1980";
    QTest::newRow("down on 1980") << "1980" << false << "1980";
    QTest::newRow("down below 1980") << "1975" << false << "1980";
    QTest::newRow("down above current year") << "2999" << false << "2998";
}

void TestEditorLists::awardYearUpDown()
{
    QFETCH(QString, before);
    QFETCH(bool, up);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, AwardsTab);
    auto* year = control<LimitedLineEdit>(w.get(), QStringLiteral("txtDateJL"));
    year->setText(before);
    auto* upDown = w->findChild<QWidget*>(QStringLiteral("UpDown1"));
    QVERIFY(upDown);
    // The child buttons of UpDown1 named "up" and "down" are clicked with the mouse.
    QTest::mouseClick(control<QToolButton>(upDown, up ? QStringLiteral("up") : QStringLiteral("down")), Qt::LeftButton);
    QTEST(year->text(), "after");
    // Stepping the year does not mark the record changed.
    QVERIFY(!w->dataChanged());
}

void TestEditorLists::awardYearTyping()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, AwardsTab);
    auto* year = control<LimitedLineEdit>(w.get(), QStringLiteral("txtDateJL"));
    year->setFocus();
    // Giving the empty box the focus fills " 1980" in, as entering does.
    QCOMPARE(year->text(), QStringLiteral(" 1980"));
    year->clear();

    // Only digits are taken, four at most: 2, 0, 0, 3 make 2003, and the 9 is dropped as a fifth
    // digit.
    QTest::keyClicks(year, "2a0 b-0.3x9");
    QCOMPARE(year->text(), QStringLiteral("2003"));
    QTest::keyClick(year, Qt::Key_Backspace);
    QCOMPARE(year->text(), QStringLiteral("200"));
    QTest::keyClicks(year, "12");
    // After Backspace, "200" plus "12" takes the 1 and drops the 2, giving 2001.
    QCOMPARE(year->text(), QStringLiteral("2001"));

    // Pasting is discarded with every other Ctrl key.
    year->clear();
    // The clipboard gets a valid year, 1999, so Ctrl+V would add digits if pasting were taken.
    line(w.get(), QStringLiteral("txtNameItem"))->setText(QStringLiteral("1999"));
    line(w.get(), QStringLiteral("txtNameItem"))->selectAll();
    line(w.get(), QStringLiteral("txtNameItem"))->copy();
    year->setFocus();
    QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(year->text(), QString());
}

void TestEditorLists::evaluationDateAndCalendar()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, EvaluationsTab);
    auto* date = line(w.get(), QStringLiteral("txtPJDate"));
    auto* calendar = control<QCalendarWidget>(w.get(), QStringLiteral("MonthView2"));
    // The date box is read-only and is filled only through the MonthView2 calendar.
    QVERIFY(date->isReadOnly());
    QVERIFY(calendar->isHidden());

    // An empty box opens the calendar three years back.
    enter(date);
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate().year(), QDate::currentDate().year() - 3);
    // The calendar's top lies at or below the date box's bottom edge, mapped into the calendar's
    // parent, so it opens under the box.
    QVERIFY(calendar->geometry().top() >= date->mapTo(calendar->parentWidget(), QPoint(0, date->height())).y());

    // Picking a day fills the box in the short date form and hides the calendar.
    Q_EMIT calendar->clicked(QDate(2005, 6, 1));
    QCOMPARE(date->text(), QStringLiteral("2005-6-1"));
    QVERIFY(calendar->isHidden());

    // The date is stored as "YY-MM-DD", and the list shows the row as stored.
    line(w.get(), QStringLiteral("txtPJitemName"))->setText(QStringLiteral("地震仪"));
    combo(w.get(), QStringLiteral("cboPJMode"))->setCurrentIndex(1);
    combo(w.get(), QStringLiteral("cboPJLevel"))->setCurrentIndex(2);
    line(w.get(), QStringLiteral("txtPJUnit"))->setText(QStringLiteral("中国地震局"));
    button(w.get(), QStringLiteral("cmdPJAdd"))->click();
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join('\n')));
    // 2005-6-1 is stored as 05-06-01. cboPJMode index 1 and cboPJLevel index 2 are stored as 验收
    // and 国内领先.
    QCOMPARE(storedRows("项目评价情况", EvaluationFields), QStringList{"05-06-01|地震仪|验收|国内领先|中国地震局"});
    QTreeWidget* lvw2 = tree(w.get(), QStringLiteral("lvw2"));
    QCOMPARE(rowCells(lvw2, 0), (QStringList{"05-06-01", "地震仪", "验收", "国内领先", "中国地震局"}));

    // A clicked row puts the stored text back; entering the box positions the calendar on it.
    date->clear();
    clickRow(lvw2, 0);
    QCOMPARE(date->text(), QStringLiteral("05-06-01"));
    enter(date);
    // The two-digit year 05 is read back as 2005.
    QCOMPARE(calendar->selectedDate(), QDate(2005, 6, 1));
    // Entering any other evaluation input hides it.
    for (const char* name : {"txtPJitemName", "cboPJMode", "cboPJLevel", "txtPJUnit"}) {
        // The date box is entered again on each pass, since each other input hides the calendar.
        enter(date);
        QVERIFY(calendar->isVisible());
        enter(w->findChild<QWidget*>(QString::fromLatin1(name)));
        QVERIFY2(calendar->isHidden(), name);
    }
}

void TestEditorLists::evaluationDayPickedWithTheMouse()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, EvaluationsTab);
    auto* date = line(w.get(), QStringLiteral("txtPJDate"));
    auto* calendar = control<QCalendarWidget>(w.get(), QStringLiteral("MonthView2"));
    QTest::mouseClick(date, Qt::LeftButton);
    QVERIFY(calendar->isVisible());

    // The day is clicked in the calendar itself, which takes the focus from the date box; hiding the calendar
    // hands the focus on, and that must not open the calendar again.
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    const QRect cell = days->visualRect(days->model()->index(3, 3));
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, cell.center());
    // The expected text is built by EvaluationsPage::shortDate from whatever day the click
    // selected.
    QCOMPARE(date->text(), EvaluationsPage::shortDate(calendar->selectedDate()));
    QVERIFY(calendar->isHidden());
    // The wait lets queued focus events run, so the check shows the calendar was not reopened by
    // the handed-on focus.
    QTest::qWait(20);
    QVERIFY(calendar->isHidden());

    // Entering the box again opens it again.
    enter(line(w.get(), QStringLiteral("txtPJitemName")));
    enter(date);
    QVERIFY(calendar->isVisible());
}

void TestEditorLists::evaluationRefusalsAndCut()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, EvaluationsTab);
    auto* name = control<LimitedLineEdit>(w.get(), QStringLiteral("txtPJitemName"));
    auto* unit = line(w.get(), QStringLiteral("txtPJUnit"));

    // A blank name is refused with its own message, before the other inputs are looked at.
    name->setText(QStringLiteral("  "));
    button(w.get(), QStringLiteral("cmdPJAdd"))->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("项目名称不能为空， 请输入项目名称！ "));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("项目评价"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Information);

    // A new name without a date picked.
    name->setText(QStringLiteral("地震仪"));
    unit->setText(QStringLiteral("某局"));
    button(w.get(), QStringLiteral("cmdPJAdd"))->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("有输入项为空，请输入各个输入项目！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("评价情况"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
    QCOMPARE(storedRows("项目评价情况", EvaluationFields), QStringList());

    // Texts longer than their fields are cut to them (never inside a character); the list shows them cut.
    folder.dialogs.clear();
    Q_EMIT control<QCalendarWidget>(w.get(), QStringLiteral("MonthView2"))->clicked(QDate(1999, 12, 31));
    // 30 Chinese characters plus "x" make 61 bytes, cut to 50: 25 characters. "a" plus 30 Chinese
    // make 61 bytes; a 25th character would reach 51, so 1 + 24 × 2 = 49 bytes are kept. The date
    // is stored as 99-12-31.
    name->setText(chinese(30) + QStringLiteral("x"));
    unit->setText(QStringLiteral("a") + chinese(30));
    button(w.get(), QStringLiteral("cmdPJAdd"))->click();
    QVERIFY(folder.dialogs.shown().isEmpty());
    const QString cutName = chinese(25);
    const QString cutUnit = QStringLiteral("a") + chinese(24);
    QCOMPARE(storedRows("项目评价情况", {"评价时间", "项目名称", "组织评价单位"}),
             QStringList{"99-12-31|" + cutName + "|" + cutUnit});
    QTreeWidget* lvw2 = tree(w.get(), QStringLiteral("lvw2"));
    QCOMPARE(rowCells(lvw2, 0).at(1), cutName);
    QCOMPARE(rowCells(lvw2, 0).at(4), cutUnit);
    QVERIFY(button(w.get(), QStringLiteral("cmdPJDelete"))->isEnabled());

    // The duplicate test compares with the list's (cut) names, and gives the name box the focus.
    name->setText(QStringLiteral(" ") + cutName);
    unit->setText(QStringLiteral("某局"));
    line(w.get(), QStringLiteral("txtPJUnit"))->setFocus();
    button(w.get(), QStringLiteral("cmdPJAdd"))->click();
    QCOMPARE(folder.dialogs.last().message.text,
             QStringLiteral("项目名称 ") + cutName + QStringLiteral(" 已经存在，请重新输入！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("项目评价"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(name->hasFocus());
    QCOMPARE(storedRows("项目评价情况", EvaluationFields).size(), 1);
}

void TestEditorLists::evaluationStoredWithBlanksIsDeleted()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    // The row has blanks around its name and a four-digit-year date, yet the delete after the
    // click still removes it, and with no row left 删除 is disabled.
    execSql(QStringLiteral(
                "INSERT INTO \"项目评价情况\" (\"项目编号\", \"评价时间\", \"项目名称\", \"评价形式\", "
                "\"评价水平\", \"组织评价单位\") VALUES (?, '2001-05-01', ' 地震仪 ', '鉴定', '国内领先', '某局')"),
            {ProjectNo});
    auto w = openOnTab(folder, EvaluationsTab);
    QTreeWidget* lvw2 = tree(w.get(), QStringLiteral("lvw2"));
    clickRow(lvw2, 0);
    button(w.get(), QStringLiteral("cmdPJDelete"))->click();
    QVERIFY(folder.dialogs.shown().isEmpty());
    QCOMPARE(storedRows("项目评价情况", EvaluationFields), QStringList());
    QVERIFY(!button(w.get(), QStringLiteral("cmdPJDelete"))->isEnabled());
}

void TestEditorLists::patentAddCutAndRefusals()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, PatentsTab);
    QTreeWidget* lvw3 = tree(w.get(), QStringLiteral("lvw3"));

    // A blank 申请号 is refused before the empty-field check.
    fillPatent(w.get(), QStringLiteral("中国"), QStringLiteral(" "), QStringLiteral("ZL1"), QStringLiteral("装置"));
    button(w.get(), QStringLiteral("cmdZLAdd"))->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("专利申请号  不能为空，请输入专利申请号！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("获得专利"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Information);

    // The empty patent number falls under the general empty-input message.
    fillPatent(w.get(), QStringLiteral("中国"), QStringLiteral("200310"), QString(), QStringLiteral("装置"));
    button(w.get(), QStringLiteral("cmdZLAdd"))->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("有输入项为空，请输入各个输入项目！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("获得专利情况"));

    // 国别 of 22 bytes and a name of 52: stored cut to 20 and 50 bytes, listed as typed.
    folder.dialogs.clear();
    fillPatent(w.get(), chinese(11), QStringLiteral("200310"), QStringLiteral("ZL1"), chinese(26));
    // Unlike evaluations, where the list shows the cut text, patents are listed as typed while the
    // table gets 10 and 25 characters.
    button(w.get(), QStringLiteral("cmdZLAdd"))->click();
    QCOMPARE(folder.dialogs.shown().size(), 0);
    QCOMPARE(storedRows("申请获得专利情况", PatentFields), QStringList{chinese(10) + "|200310|ZL1|" + chinese(25)});
    QCOMPARE(rowCells(lvw3, 0), (QStringList{chinese(11), "200310", "ZL1", chinese(26)}));
    QCOMPARE(selectedRow(lvw3), 0);

    // "200310 " with a trailing blank counts as the existing 200310. The refusal gives the 申请号 box
    // the focus, and nothing is stored.
    control<LimitedLineEdit>(w.get(), QStringLiteral("txtAppID"))->setText(QStringLiteral("200310 "));
    button(w.get(), QStringLiteral("cmdZLAdd"))->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("专利申请号 200310 已经存在，请检查！"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(line(w.get(), QStringLiteral("txtAppID"))->hasFocus());
    QCOMPARE(storedRows("申请获得专利情况", PatentFields).size(), 1);
}

void TestEditorLists::patentNumberWarnsAtEveryChange()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, PatentsTab);
    auto* patentNo = line(w.get(), QStringLiteral("txtZLID"));
    patentNo->setFocus();
    // Each character is sent as one key event with its text and an unknown key code, so Chinese
    // characters arrive as typed input.
    const auto type = [patentNo](const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, patentNo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    type(chinese(10));
    // 10 Chinese characters make 20 bytes, the field's size.
    QCOMPARE(patentNo->text(), chinese(10));
    QVERIFY(folder.dialogs.shown().isEmpty());
    // The box takes no more than its field holds: an eleventh character is not taken, and nothing is said.
    type(chinese(1));
    QCOMPARE(patentNo->text(), chinese(10));
    QVERIFY(folder.dialogs.shown().isEmpty());
    // A number longer than its field, as an older database may hold it, warns at every change.
    patentNo->setText(chinese(11));
    QCOMPARE(folder.dialogs.texts(), QStringList{MyGlobal::InputTooLongText});
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
    // A second change brings a second warning, and the focus stays in the box.
    patentNo->setText(chinese(11) + QStringLiteral("1"));
    QCOMPARE(folder.dialogs.shown().size(), 2);
    QCOMPARE(patentNo->text(), chinese(11) + QStringLiteral("1"));
    QVERIFY(patentNo->hasFocus());
}

void TestEditorLists::patentDeleteOnEmptyList()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, PatentsTab);
    fillPatent(w.get(), QStringLiteral("中国"), QStringLiteral("1"), QStringLiteral("ZL1"), QStringLiteral("装置"));
    button(w.get(), QStringLiteral("cmdZLAdd"))->click();
    QTreeWidget* lvw3 = tree(w.get(), QStringLiteral("lvw3"));
    // Emptied behind the button's back: the click on an empty list disables the button.
    lvw3->clear();
    QVERIFY(button(w.get(), QStringLiteral("cmdZLDelete"))->isEnabled());
    button(w.get(), QStringLiteral("cmdZLDelete"))->click();
    QVERIFY(!button(w.get(), QStringLiteral("cmdZLDelete"))->isEnabled());
    QVERIFY(folder.dialogs.shown().isEmpty());
}

void TestEditorLists::leavingWarnings_data()
{
    // Byte limits per input: 50 for names and the unit, 20 for 国别 and 申请号.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("limit");
    QTest::newRow("评价项目名称") << EvaluationsTab << "txtPJitemName" << 50;
    QTest::newRow("组织评价单位") << EvaluationsTab << "txtPJUnit" << 50;
    QTest::newRow("国别") << PatentsTab << "txtState" << 20;
    QTest::newRow("申请号") << PatentsTab << "txtAppID" << 20;
    QTest::newRow("专利项目名称") << PatentsTab << "txtZLName" << 50;
}

void TestEditorLists::leavingWarnings()
{
    QFETCH(int, tab);
    QFETCH(QString, input);
    QFETCH(int, limit);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, tab);
    auto* box = line(w.get(), input);

    // Exactly the limit passes, blanks at the ends not counted; one byte more warns and keeps the text.
    const QString fits = QStringLiteral("  ") + chinese(limit / 2) + QStringLiteral("  ");
    // The cast picks LimitedLineEdit::setText where the box is one, and plain QLineEdit::setText
    // for the others.
    const auto set = [box](const QString& text) {
        if (auto* limited = qobject_cast<LimitedLineEdit*>(box))
            limited->setText(text);
        else
            box->setText(text);
    };
    set(fits);
    leave(box);
    QVERIFY(folder.dialogs.shown().isEmpty());
    const QString over = chinese(limit / 2) + QStringLiteral("x");
    set(over);
    leave(box);
    QCOMPARE(folder.dialogs.texts(), QStringList{MyGlobal::InputTooLongText});
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
    QCOMPARE(box->text(), over);
    // After the warning the box keeps the focus.
    QVERIFY(box->hasFocus());
}

void TestEditorLists::rowsStayWithoutSaving()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openOnTab(folder, AwardsTab);
    fillAward(w.get(), QStringLiteral("2003"), QStringLiteral("装置"), QStringLiteral("某局"));
    button(w.get(), QStringLiteral("cmdAdd"))->click();
    control<QTabWidget>(w.get(), QStringLiteral("SSTab1"))->setCurrentIndex(PatentsTab);
    fillPatent(w.get(), QStringLiteral("中国"), QStringLiteral("1"), QStringLiteral("ZL1"), QStringLiteral("装置"));
    button(w.get(), QStringLiteral("cmdZLAdd"))->click();
    // Rows added to two lists are already in their tables, so dataChanged stays false and closing
    // asks nothing.
    QVERIFY(!w->dataChanged());
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(folder.dialogs.shown().isEmpty());
    w.reset();
    // The tables are read after the window is destroyed, and they still hold both rows.
    QCOMPARE(storedRows("曾获奖励情况", {"获奖项目名称"}), QStringList{"装置"});
    QCOMPARE(storedRows("申请获得专利情况", {"申请号"}), QStringList{"1"});
}

QTEST_MAIN(TestEditorLists)
#include "tst_editor_lists.moc"
