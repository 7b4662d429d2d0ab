// Opening the editor and showing a project: the not-found case, the shared variables, the lists of choices,
// the field-to-control map with its Null and odd values, and the three child lists.

#include "EditorFixture.h"
#include "editor/ChildListPage.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace editortest;

// Qt Test runs each private slot below as a test, and a slot ending in _data fills the rows for
// the slot of the same name without it. Every test builds its own TestProgramFolder and project
// rows, so no test depends on another's database or dialogs.
class TestEditorLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notFound();
    void openingSequence();
    void fieldMap();
    void levels_data();
    void levels();
    void amounts_data();
    void amounts();
    void dates_data();
    void dates();
    void valuesThatAreNoEntries();
    void childLists();
    void emptyReferenceTables();
    void openingChangesNothing();
};

// No project 999 is inserted, so the lookup fails. The editor reports that in one warning box with
// an Ok button, and it stays unloaded and never becomes visible.
void TestEditorLoading::notFound()
{
    TestProgramFolder folder;
    auto w = openEditor(folder, QStringLiteral("999"), QStringLiteral("无此项目"));
    QVERIFY(!w->isLoaded());
    // The caption has the same form as the window title of a loaded project: the number and the
    // name passed to openEditor inside the brackets, joined by a full-width comma.
    const QString caption = QStringLiteral("成果推荐书 - [编号名称: 999，无此项目]");
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& box = folder.dialogs.last().message;
    QCOMPARE(box.text, QStringLiteral("没有找到编号 '999' 的记录 !"));
    QCOMPARE(box.title, caption);
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
    // The window is never shown: exec() returns at once.
    QCOMPARE(w->exec(), int(QDialog::Rejected));
    QVERIFY(!w->isVisible());
}

// The opening takes the category and year from the project row into the shared MyGlobal variables,
// fills the title and status line, builds the ten tabs and fills the lists of choices.
void TestEditorLoading::openingSequence()
{
    TestProgramFolder folder;
    insertProject(ProjectNo, {{QStringLiteral("年度"), QStringLiteral("2005")},
                              {QStringLiteral("成果类别"), QStringLiteral("业务技术开发")}});
    // This is preset to a different value, so the test can tell that the opening overwrites
    // CurrentCategory with the row's 成果类别 rather than leaving it as it was.
    MyGlobal::CurrentCategory = QStringLiteral("旧类别");
    auto w = openEditor(folder);
    QVERIFY(w->isLoaded());
    QVERIFY(folder.dialogs.shown().isEmpty());

    QCOMPARE(w->windowTitle(), QStringLiteral("成果推荐书 - [编号名称: 200510101，地震监测新方法]"));
    QCOMPARE(statusText(w.get()), QStringLiteral("项目编号: 200510101，项目名称:地震监测新方法"));
    QCOMPARE(MyGlobal::CurrentCategory, QStringLiteral("业务技术开发"));
    QCOMPARE(MyGlobal::CurrentItemYear, QStringLiteral("2005"));
    QCOMPARE(line(w.get(), QStringLiteral("txtQxKind"))->text(), QStringLiteral("业务技术开发"));
    QCOMPARE(line(w.get(), QStringLiteral("txtItemID"))->text(), ProjectNo);
    QCOMPARE(line(w.get(), QStringLiteral("txtGroup"))->text(), QStringLiteral("2"));

    auto* tabs = control<QTabWidget>(w.get(), QStringLiteral("SSTab1"));
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions.append(tabs->tabText(i));
    // The order of the captions is the order of the tab indexes, so 推荐意见 is at index 8.
    QCOMPARE(captions, (QStringList{"基本情况", "项目简介", "详细内容", "获奖情况", "项目评价", "获得专利",
                                    "主要完成人", "完成单位", "推荐意见", "附件目录"}));
    QCOMPARE(tabs->currentIndex(), 0);
    // The calendar is hidden when the editor opens.
    QVERIFY(control<QCalendarWidget>(w.get(), QStringLiteral("MonthView2"))->isHidden());

    // Lists of choices and their default selections.
    auto* task = combo(w.get(), QStringLiteral("cboTaskSrc_1"));
    // The list holds 14 entries: the empty entry at index 0, which is selected by default, and 13
    // choices after it.
    QCOMPARE(task->count(), 14);
    QCOMPARE(task->itemText(0), QString());
    QCOMPARE(task->itemText(1), QStringLiteral("A.国家科技计划"));
    QCOMPARE(task->currentIndex(), 0);
    QCOMPARE(combo(w.get(), QStringLiteral("cboInvestUnit_0"))->itemText(1), QStringLiteral("A.国家财政拨款"));
    // These counts are the base sizes of the lists. The rows of levels_data add one to them
    // whenever a stored value has to be appended.
    QCOMPARE(combo(w.get(), QStringLiteral("cboSecretLevel"))->count(), 4);
    QCOMPARE(combo(w.get(), QStringLiteral("cboJcdj"))->count(), 6);
    QCOMPARE(combo(w.get(), QStringLiteral("cboLevelJL"))->currentText(), QStringLiteral("1"));
    QCOMPARE(combo(w.get(), QStringLiteral("cboUnitJL"))->currentIndex(), 0);
    QCOMPARE(combo(w.get(), QStringLiteral("cboUnitJL"))->currentText(), QString());
    auto* units = combo(w.get(), QStringLiteral("cboUnitRecomment"));
    QVERIFY(units->count() > 1);
    QCOMPARE(units->itemText(0), QString());
}

// Each stored field is checked against the control that shows it. Text fields go to line boxes,
// long texts to plain-text boxes, and codes to list selections or radio buttons.
void TestEditorLoading::fieldMap()
{
    TestProgramFolder folder;
    insertProject(ProjectNo, {{QStringLiteral("中文名称"), QStringLiteral("地震监测新方法")},
                              {QStringLiteral("英文名称"), QStringLiteral("A new method")},
                              {QStringLiteral("主要完成人"), QStringLiteral("张三 李四")},
                              {QStringLiteral("主要完成单位"), QStringLiteral("甲单位 乙单位")},
                              {QStringLiteral("推荐单位"), QStringLiteral("不在列表中的推荐单位")},
                              {QStringLiteral("项目名称可否公布"), 1},
                              {QStringLiteral("密级"), QStringLiteral("机密")},
                              {QStringLiteral("保密期限"), QStringLiteral("十年")},
                              {QStringLiteral("推荐等级"), QStringLiteral("2")},
                              {QStringLiteral("审定等级"), QStringLiteral("3")},
                              {QStringLiteral("基层申报等级"), 4.0},
                              {QStringLiteral("基层奖励等级"), 3},
                              {QStringLiteral("主题词"), QStringLiteral("地震 监测")},
                              {QStringLiteral("任务来源1"), QStringLiteral("B.国家自然科学基金")},
                              {QStringLiteral("计划名称"), QStringLiteral("第一行\n第二行")},
                              {QStringLiteral("投资单位3"), QStringLiteral("C.局本级")},
                              {QStringLiteral("项目简介"), QStringLiteral("简介")},
                              {QStringLiteral("评审意见"), QStringLiteral("基层意见")},
                              {QStringLiteral("资料目录"), QStringLiteral("目录")},
                              {QStringLiteral("推荐意见"), QStringLiteral("推荐")}});
    auto w = openEditor(folder);
    QWidget* e = w.get();
    QCOMPARE(line(e, QStringLiteral("txtCName"))->text(), QStringLiteral("地震监测新方法"));
    QCOMPARE(line(e, QStringLiteral("txtEName"))->text(), QStringLiteral("A new method"));
    QCOMPARE(line(e, QStringLiteral("txtAuthors"))->text(), QStringLiteral("张三 李四"));
    QCOMPARE(line(e, QStringLiteral("txtUnitComplete"))->text(), QStringLiteral("甲单位 乙单位"));
    QVERIFY(line(e, QStringLiteral("txtAuthors"))->isReadOnly());
    // A recommending unit that is not in the list is still shown as the list's current text.
    QCOMPARE(combo(e, QStringLiteral("cboUnitRecomment"))->currentText(), QStringLiteral("不在列表中的推荐单位"));
    // A stored 1 for 项目名称可否公布 checks optPublish_0. valuesThatAreNoEntries shows that Null checks
    // optPublish_1.
    QVERIFY(control<QRadioButton>(e, QStringLiteral("optPublish_0"))->isChecked());
    QCOMPARE(combo(e, QStringLiteral("cboSecretLevel"))->currentText(), QStringLiteral("机密"));
    QCOMPARE(line(e, QStringLiteral("txtSecretPeriod"))->text(), QStringLiteral("十年"));
    // The stored text "2" selects index 2, and "3" selects index 3 on the next line. A floating
    // 4.0 for 基层申报等级 selects index 4.
    QCOMPARE(combo(e, QStringLiteral("cbo推荐等级"))->currentIndex(), 2);
    QCOMPARE(combo(e, QStringLiteral("cbo审定等级"))->currentIndex(), 3);
    QCOMPARE(combo(e, QStringLiteral("cboJCsbdj"))->currentIndex(), 4);
    QCOMPARE(combo(e, QStringLiteral("cboJcdj"))->currentIndex(), 3);
    QCOMPARE(line(e, QStringLiteral("txtKeyword"))->text(), QStringLiteral("地震 监测"));
    // The numbered fields start at 1 and the controls at 0: 任务来源1 is shown in cboTaskSrc_0, so the
    // unset 任务来源2 leaves cboTaskSrc_1 on its empty entry.
    QCOMPARE(combo(e, QStringLiteral("cboTaskSrc_0"))->currentText(), QStringLiteral("B.国家自然科学基金"));
    QCOMPARE(combo(e, QStringLiteral("cboTaskSrc_1"))->currentIndex(), 0);
    // The line break stored in 计划名称 survives into the plain-text box.
    QCOMPARE(text(e, QStringLiteral("txtPlanName"))->toPlainText(), QStringLiteral("第一行\n第二行"));
    // 投资单位3 is shown in cboInvestUnit_2, by the same shift of one between field and control.
    QCOMPARE(combo(e, QStringLiteral("cboInvestUnit_2"))->currentText(), QStringLiteral("C.局本级"));
    QCOMPARE(combo(e, QStringLiteral("cboInvestUnit_0"))->currentIndex(), 0);
    QCOMPARE(text(e, QStringLiteral("rtbBrief"))->toPlainText(), QStringLiteral("简介"));
    QCOMPARE(text(e, QStringLiteral("rtfPSYJ"))->toPlainText(), QStringLiteral("基层意见"));
    QCOMPARE(text(e, QStringLiteral("rtbMatterML"))->toPlainText(), QStringLiteral("目录"));
    QCOMPARE(text(e, QStringLiteral("rtbTJComment"))->toPlainText(), QStringLiteral("推荐"));
}

// Each row names a field, its stored value, the list that shows it, the expected current text and
// the expected count. The base counts are 4 for both level lists, 6 for cboJcdj and cboJCsbdj, and
// 4 for cboSecretLevel.
void TestEditorLoading::levels_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("count"); // entries of the list afterwards: one more for an extra entry

    const QString rec = QStringLiteral("cbo推荐等级");
    const QString app = QStringLiteral("cbo审定等级");
    QTest::newRow("recommended 2") << "推荐等级" << QVariant("2") << rec << "2" << 4;
    QTest::newRow("recommended empty") << "推荐等级" << QVariant("") << rec << "" << 4;
    // An empty string and Null both land on the empty entry, and nothing is appended, so the count
    // stays 4.
    QTest::newRow("recommended Null") << "推荐等级" << QVariant() << rec << "" << 4;
    // Values brought in by an import stay as they are instead of turning into "1".
    QTest::newRow("recommended 4") << "推荐等级" << QVariant("4") << rec << "4" << 5;
    // "A" is not among the choices, so it is appended as an extra entry: 4 + 1 = 5.
    QTest::newRow("recommended letter") << "推荐等级" << QVariant("A") << rec << "A" << 5;
    QTest::newRow("approved 4") << "审定等级" << QVariant("4") << app << "4" << 5;
    QTest::newRow("approved Null") << "审定等级" << QVariant() << app << "" << 4;
    QTest::newRow("grass-roots award 3") << "基层奖励等级" << QVariant(3) << "cboJcdj"
                                         << "3" << 6;
    // For 基层奖励等级, a stored 0 shows the empty entry just as Null does, and no "0" entry is
    // appended.
    QTest::newRow("grass-roots award 0") << "基层奖励等级" << QVariant(0) << "cboJcdj"
                                         << "" << 6;
    QTest::newRow("grass-roots award Null") << "基层奖励等级" << QVariant() << "cboJcdj"
                                            << "" << 6;
    // 7 is beyond the choices, so it is appended: 6 + 1 = 7 entries.
    QTest::newRow("grass-roots award 7") << "基层奖励等级" << QVariant(7) << "cboJcdj"
                                         << "7" << 7;
    // A stored 2.5 is shown as "2.5" and appended as an extra entry, giving 6 + 1 = 7.
    QTest::newRow("grass-roots claim 2.5") << "基层申报等级" << QVariant(2.5) << "cboJCsbdj"
                                           << "2.5" << 7;
    // An unknown secrecy level is appended to the 4 entries, giving 5.
    QTest::newRow("secrecy unknown") << "密级" << QVariant("内部") << "cboSecretLevel"
                                     << "内部" << 5;
}

// Only the one field of each row is set. The last check shows that appending an extra entry while
// loading does not count as a change to the record.
void TestEditorLoading::levels()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, list);
    QFETCH(QString, shown);
    QFETCH(int, count);
    TestProgramFolder folder;
    insertProject(ProjectNo, {{field, value}});
    auto w = openEditor(folder);
    QComboBox* box = combo(w.get(), list);
    QCOMPARE(box->currentText(), shown);
    QCOMPARE(box->count(), count);
    QVERIFY(!w->dataChanged());
}

// Each amount box shows two decimals, or nothing for Null. The total treats Null as 0. Worked from
// the rows: 12.5 + 3 + Null = 15.50, and -2.5 + 1 = -1.50.
void TestEditorLoading::amounts_data()
{
    QTest::addColumn<QVariant>("a1");
    QTest::addColumn<QVariant>("a2");
    QTest::addColumn<QVariant>("a3");
    QTest::addColumn<QStringList>("shown"); // the three amounts and the total
    // The total has the one form of an amount, as leaving a box writes it; a total of 0 or below is no longer
    // shown through single precision.
    QTest::newRow("all Null") << QVariant() << QVariant() << QVariant() << QStringList{"", "", "", "0.00"};
    QTest::newRow("12.5 and 3") << QVariant(12.5) << QVariant(3) << QVariant()
                                << QStringList{"12.50", "3.00", "", "15.50"};
    QTest::newRow("zero") << QVariant(0) << QVariant() << QVariant() << QStringList{"0.00", "", "", "0.00"};
    QTest::newRow("negative total") << QVariant(-2.5) << QVariant(1) << QVariant()
                                    << QStringList{"-2.50", "1.00", "", "-1.50"};
    // The total is -1234567.89 + 0.10 + 0.20 = -1234567.59.
    QTest::newRow("below zero beyond single precision") << QVariant(-1234567.89) << QVariant(0.1) << QVariant(0.2)
                                                        << QStringList{"-1234567.89", "0.10", "0.20", "-1234567.59"};
    // The total of the amounts as shown, not of their single-precision neighbours (1000000.56).
    QTest::newRow("total of the decimals") << QVariant(0.1) << QVariant(0.2) << QVariant(1000000.25)
                                           << QStringList{"0.10", "0.20", "1000000.25", "1000000.55"};
    // 62.3f widened to double is slightly below 62.3, and 0.07f is slightly above 0.07. Both round
    // to two decimals as 62.30 and 0.07, and the total 62.37 is the sum of those rounded figures.
    QTest::newRow("stored through single precision by an older version")
        << QVariant(double(62.3f)) << QVariant(double(0.07f)) << QVariant()
        << QStringList{"62.30", "0.07", "", "62.37"};
}

// Boxes txtInvestFee_0 to _2 show the three amounts, and txtInvestFee_3 shows their total. Only
// the total is checked as read-only.
void TestEditorLoading::amounts()
{
    QFETCH(QVariant, a1);
    QFETCH(QVariant, a2);
    QFETCH(QVariant, a3);
    QFETCH(QStringList, shown);
    TestProgramFolder folder;
    insertProject(ProjectNo,
                  {{QStringLiteral("投资额1"), a1}, {QStringLiteral("投资额2"), a2}, {QStringLiteral("投资额3"), a3}});
    auto w = openEditor(folder);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(line(w.get(), QStringLiteral("txtInvestFee_%1").arg(i))->text(), shown.at(i));
    QVERIFY(line(w.get(), QStringLiteral("txtInvestFee_3"))->isReadOnly());
}

// The defaults follow the current year Y: the start is June 1 of Y-3, and the end is December 31
// of Y-1. Both are in the ISO form that the date boxes show.
void TestEditorLoading::dates_data()
{
    const int year = QDate::currentDate().year();
    const QString defaultStart = QDate(year - 3, 6, 1).toString(Qt::ISODate);
    const QString defaultEnd = QDate(year - 1, 12, 31).toString(Qt::ISODate);
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("end");
    QTest::addColumn<QString>("shownStart"); // the text of the date box
    QTest::addColumn<QString>("shownEnd");
    QTest::newRow("Null: defaults") << QVariant() << QVariant() << defaultStart << defaultEnd;
    // An ordinary blank and an ideographic space (U+3000) both count as empty, so the defaults are
    // shown.
    QTest::newRow("blanks: defaults") << QVariant(" ") << QVariant("\u3000") << defaultStart << defaultEnd;
    // A midnight time after the date is dropped, and only the date is shown.
    QTest::newRow("stored") << QVariant("2001-05-03") << QVariant("2004-11-30 00:00:00") << "2001-05-03"
                            << "2004-11-30";
    // A text that is no date is shown as it stands, never replaced by the default.
    QTest::newRow("short forms") << QVariant("2001-5-3") << QVariant("bad") << "2001-05-03"
                                 << "bad";
    // The stored forms through the one date reading.
    QTest::newRow("slashes and words") << QVariant("2001/5/3") << QVariant("2004年11月30日") << "2001-05-03"
                                       << "2004-11-30";
    // A one-digit hour is accepted after the date, and eight digits are read as year, month and
    // day.
    QTest::newRow("short time, eight digits") << QVariant("2022-01-01 9:05") << QVariant("20041130") << "2022-01-01"
                                              << "2004-11-30";
    // A time that does not exist, or anything after the date, makes the text no date.
    QTest::newRow("impossible times") << QVariant("2022-01-01 9:60") << QVariant("2022-01-01 24:00")
                                      << "2022-01-01 9:60"
                                      << "2022-01-01 24:00";
    QTest::newRow("text after the date") << QVariant("2001-05-03 左右") << QVariant("2001-5.3") << "2001-05-03 左右"
                                         << "2001-5.3";
    // A year and month without a day is no date, so the text is shown as stored.
    QTest::newRow("month alone") << QVariant("2001-05") << QVariant("2001年5月") << "2001-05"
                                 << "2001年5月";
    // A date before the first the box can show is shown as stored too.
    QTest::newRow("year one") << QVariant("0001-01-01") << QVariant("1700-01-01") << "0001-01-01"
                              << "1700-01-01";
}

// Besides the shown texts, the test checks that the stored start time is the value that was
// inserted, so a default for Null or blanks is not written back. It also checks that the record is
// not marked changed.
void TestEditorLoading::dates()
{
    QFETCH(QVariant, start);
    QFETCH(QVariant, end);
    QFETCH(QString, shownStart);
    QFETCH(QString, shownEnd);
    TestProgramFolder folder;
    insertProject(ProjectNo, {{QStringLiteral("起始时间"), start}, {QStringLiteral("截止时间"), end}});
    auto w = openEditor(folder);
    QCOMPARE(control<QDateEdit>(w.get(), QStringLiteral("txtStartDate"))->text(), shownStart);
    QCOMPARE(control<QDateEdit>(w.get(), QStringLiteral("txtEndDate"))->text(), shownEnd);
    // The defaults are only shown.
    QCOMPARE(stored(QStringLiteral("起始时间")), start);
    QVERIFY(!w->dataChanged());
}

// Values outside their lists are appended only to the list that shows them. A Null publish flag
// checks the second radio button.
void TestEditorLoading::valuesThatAreNoEntries()
{
    TestProgramFolder folder;
    insertProject(ProjectNo, {{QStringLiteral("任务来源2"), QStringLiteral("Z.已撤销的来源")},
                              {QStringLiteral("投资单位1"), QStringLiteral("Z.已撤销的单位")},
                              {QStringLiteral("项目名称可否公布"), QVariant()}});
    auto w = openEditor(folder);
    QCOMPARE(combo(w.get(), QStringLiteral("cboTaskSrc_1"))->currentText(), QStringLiteral("Z.已撤销的来源"));
    // The extra entry belongs to that list alone.
    QCOMPARE(combo(w.get(), QStringLiteral("cboTaskSrc_0"))->findText(QStringLiteral("Z.已撤销的来源")), -1);
    QCOMPARE(combo(w.get(), QStringLiteral("cboInvestUnit_0"))->currentText(), QStringLiteral("Z.已撤销的单位"));
    QVERIFY(control<QRadioButton>(w.get(), QStringLiteral("optPublish_1"))->isChecked());
}

// Three award rows belong to the project and one to OTHER. Only the project's three may appear in
// lvw1. No row of the second child list is inserted, and one patent row is.
void TestEditorLoading::childLists()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    insertProject(QStringLiteral("OTHER"));
    for (const char* name : {"A", "B", "C"})
        execSql(
            QStringLiteral("INSERT INTO \"曾获奖励情况\" (\"项目编号\", \"获奖时间\", \"获奖项目名称\", \"奖励名称\", "
                           "\"奖励等级\", \"授奖部门\") VALUES (?, '2003', ?, '科技进步奖', '2', NULL)"),
            {ProjectNo, QString::fromLatin1(name)});
    execSql(QStringLiteral("INSERT INTO \"曾获奖励情况\" (\"项目编号\", \"获奖项目名称\") VALUES ('OTHER', 'X')"));
    execSql(QStringLiteral(
                "INSERT INTO \"申请获得专利情况\" (\"项目编号\", \"国别\", \"申请号\", \"专利号\", \"项目名称\") "
                "VALUES (?, '中国', '2003100', 'ZL1', '装置')"),
            {ProjectNo});
    auto w = openEditor(folder);

    auto* awards = control<QTreeWidget>(w.get(), QStringLiteral("lvw1"));
    QCOMPARE(awards->headerItem()->text(0), QStringLiteral("ID"));
    QCOMPARE(awards->headerItem()->text(3), QStringLiteral("奖励级别"));
    // The award rows come out in the reverse of their insertion order: C, B, A.
    QCOMPARE(awards->topLevelItemCount(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* item = awards->topLevelItem(i);
        names.append(item->text(2));
        // Column 0 is headed ID, but it shows no text. The row's ID is kept in
        // ChildListPage::IdRole instead, as checked below.
        QCOMPARE(item->text(0), QString());
        QCOMPARE(item->text(1), QStringLiteral("2003"));
        QCOMPARE(item->text(5), QString()); // Null
    }
    QCOMPARE(names, (QStringList{"C", "B", "A"}));
    // Each row keeps its ID for deletion.
    const qint64 idOfA =
        querySql(QStringLiteral("SELECT ID FROM \"曾获奖励情况\" WHERE \"获奖项目名称\"='A'")).toLongLong();
    QCOMPARE(awards->topLevelItem(2)->data(0, ChildListPage::IdRole).toLongLong(), idOfA);

    // The empty second list leaves its delete button disabled. The award and patent lists have
    // rows, and their delete buttons are enabled.
    QCOMPARE(control<QTreeWidget>(w.get(), QStringLiteral("lvw2"))->topLevelItemCount(), 0);
    QVERIFY(!control<QPushButton>(w.get(), QStringLiteral("cmdPJDelete"))->isEnabled());
    QVERIFY(control<QPushButton>(w.get(), QStringLiteral("cmdDelete"))->isEnabled());
    auto* patents = control<QTreeWidget>(w.get(), QStringLiteral("lvw3"));
    QCOMPARE(patents->topLevelItemCount(), 1);
    // Column 2 of the patent list shows the 申请号 value.
    QCOMPARE(patents->topLevelItem(0)->text(2), QStringLiteral("2003100"));
    QVERIFY(control<QPushButton>(w.get(), QStringLiteral("cmdZLDelete"))->isEnabled());
}

// Both reference tables are emptied before the opening. The award-name list then falls back to
// five fixed names with no empty entry and selects the first. The evaluation-form list keeps only
// its empty entry. cboPJLevel is still filled, so it does not depend on either table.
void TestEditorLoading::emptyReferenceTables()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    execSql(QStringLiteral("DELETE FROM \"曾获奖励名称\""));
    execSql(QStringLiteral("DELETE FROM \"评价形式\""));
    auto w = openEditor(folder);
    auto* names = combo(w.get(), QStringLiteral("cboNameJL"));
    QStringList entries;
    for (int i = 0; i < names->count(); ++i)
        entries.append(names->itemText(i));
    QCOMPARE(entries, (QStringList{"自然科学奖", "技术发明奖", "科技进步奖", "基层奖", "其他"}));
    QCOMPARE(names->currentIndex(), 0);
    auto* forms = combo(w.get(), QStringLiteral("cboPJMode"));
    QCOMPARE(forms->count(), 1);
    QCOMPARE(forms->itemText(0), QString());
    QVERIFY(combo(w.get(), QStringLiteral("cboPJLevel"))->count() > 1);
}

// The project has a Null start time and an amount, so loading shows a default date and formats a
// number. The stored row must still compare equal after showing and closing, and no dialog may be
// shown.
void TestEditorLoading::openingChangesNothing()
{
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("起始时间"), QVariant()}, {QStringLiteral("投资额1"), 12.5}});
    const QVariantMap before = storedRow();
    auto w = openEditor(folder);
    w->show();
    QVERIFY(!w->dataChanged());
    // Closing at once asks nothing, although the lists fired their events while loading.
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(folder.dialogs.shown().isEmpty());
    QCOMPARE(storedRow(), before);
}

// QTEST_MAIN supplies main, which creates the application object and runs the slots. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEditorLoading)
#include "tst_editor_loading.moc"
