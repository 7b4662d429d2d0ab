// The basic-data inputs: which edits mark the record changed (and so bring the closing question), the hints,
// the leaving checks, the investment amounts, the level rule and the typing limits.

#include "EditorFixture.h"
#include "UserInput.h"

#include <QAction>
#include <QClipboard>
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <functional>

using namespace editortest;

using Edit = std::function<void(QWidget*)>;
Q_DECLARE_METATYPE(Edit)

class TestEditorInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closeQuestion_data();
    void closeQuestion();
    void closeAnswers();
    void toolbar();
    void keywordCheck_data();
    void keywordCheck();
    void planNameCheck_data();
    void planNameCheck();
    void pastedPlanNamePassesTheCheck();
    void amounts_data();
    void amounts();
    void investingBodyLeft();
    void grassrootsLevelRule();
    void hints_data();
    void hints();
    void typingLimits();
    void attachmentNotes();
};

void TestEditorInputs::closeQuestion_data()
{
    // Each row pairs one input with an Edit that changes it. closeQuestion expects every one of
    // these changes to set dataChanged and to bring the save question when the window closes.
    QTest::addColumn<Edit>("edit");
    // Captured by value ([=]) because the Edit runs later, in closeQuestion, after this function
    // has returned.
    const auto pick = [](const char* name, int index) {
        return Edit([=](QWidget* w) { combo(w, QString::fromUtf8(name))->setCurrentIndex(index); });
    };
    const auto type = [](const char* name) {
        // Typing sends real key events to the widget found by its object name, so the change
        // arrives the way a user's typing would, not through setText.
        return Edit([=](QWidget* w) { QTest::keyClicks(w->findChild<QWidget*>(QString::fromUtf8(name)), "x"); });
    };
    QTest::newRow("密级") << pick("cboSecretLevel", 2);
    QTest::newRow("推荐等级") << pick("cbo推荐等级", 3);
    QTest::newRow("审定等级") << pick("cbo审定等级", 1);
    QTest::newRow("基层获奖等级") << pick("cboJcdj", 4);
    QTest::newRow("基层申报等级 alone") << pick("cboJCsbdj", 2);
    QTest::newRow("任务来源") << pick("cboTaskSrc_2", 3);
    QTest::newRow("投资单位") << pick("cboInvestUnit_1", 1);
    // cboUnitRecomment is changed twice, once by choosing an entry and once by typing into its
    // edit field, so both paths have to mark the record changed.
    QTest::newRow("推荐单位 chosen") << pick("cboUnitRecomment", 2);
    QTest::newRow("推荐单位 typed") << type("cboUnitRecomment");
    QTest::newRow("可否公布") << Edit(
        [](QWidget* w) { QTest::mouseClick(control<QRadioButton>(w, "optPublish_0"), Qt::LeftButton); });
    QTest::newRow("保密期限") << type("txtSecretPeriod");
    QTest::newRow("主题词") << type("txtKeyword");
    QTest::newRow("计划名称") << type("txtPlanName");
    QTest::newRow("投资额") << type("txtInvestFee_1");
    // The two dates move one day in opposite directions, so the new value differs from the stored
    // one whatever that was.
    QTest::newRow("起始时间") << Edit([](QWidget* w) {
        auto* d = control<QDateEdit>(w, "txtStartDate");
        d->setDate(d->date().addDays(1));
    });
    QTest::newRow("截止时间") << Edit([](QWidget* w) {
        auto* d = control<QDateEdit>(w, "txtEndDate");
        d->setDate(d->date().addDays(-1));
    });
    QTest::newRow("项目简介") << type("rtbBrief");
    QTest::newRow("基层单位评审意见") << type("rtfPSYJ");
    QTest::newRow("推荐意见") << type("rtbTJComment");
    QTest::newRow("附件目录") << type("rtbMatterML");
}

void TestEditorInputs::closeQuestion()
{
    QFETCH(Edit, edit);
    TestProgramFolder folder;
    insertCompleteProject();
    // The stored row is read before the edit; the final comparison shows that answering No writes
    // nothing.
    const QVariantMap before = storedRow();
    auto w = openEditor(folder);
    w->show();
    edit(w.get());
    QVERIFY(w->dataChanged());

    // The answer is set before close() because the question is asked during the close.
    folder.dialogs.answer(Dialogs::Button::No);
    w->close();
    // Exactly one message is expected: the save question, with no other check firing on the way
    // out.
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& box = folder.dialogs.last().message;
    QCOMPARE(box.text, QStringLiteral("记录已经被改变，是否保存？"));
    QCOMPARE(box.title, QStringLiteral("提示保存"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(box.buttons, Dialogs::Buttons::YesNoCancel);
    QVERIFY(!w->isVisible());
    QCOMPARE(storedRow(), before);
}

void TestEditorInputs::closeAnswers()
{
    TestProgramFolder folder;
    // 主要完成人 is stored empty, so a save started by answering Yes is refused with the "还未输入"
    // message.
    insertCompleteProject({{QStringLiteral("主要完成人"), QString()}});
    const QVariantMap before = storedRow();
    auto w = openEditor(folder);
    w->show();
    combo(w.get(), "cboSecretLevel")->setCurrentIndex(1);

    // Cancel keeps the window and the input.
    folder.dialogs.answer(Dialogs::Button::Cancel);
    w->close();
    QVERIFY(w->isVisible());
    // Index 1 of cboSecretLevel reads 秘密; the edit survives the Cancel.
    QCOMPARE(combo(w.get(), "cboSecretLevel")->currentText(), QStringLiteral("秘密"));

    // Yes with the save refusing keeps the window open with the input.
    folder.dialogs.answer(Dialogs::Button::Yes);
    w->close();
    QVERIFY(w->isVisible());
    QCOMPARE(folder.dialogs.texts().last(), QStringLiteral("主要完成人还未输入 !"));
    QCOMPARE(storedRow(), before);
    // dataChanged stays true after the refused save, so the next close asks again.
    QVERIFY(w->dataChanged());

    // Escape goes through the same question.
    folder.dialogs.answer(Dialogs::Button::Cancel);
    // The Escape key is sent to the window itself, not to an input.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(w->isVisible());

    // Yes with a save that goes through closes the window; the row holds the edit.
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"主要完成人\"='完成人1'"));
    // The old window is destroyed and the earlier messages cleared before the new editor opens, so
    // the checks below see only the new run.
    w.reset();
    folder.dialogs.clear();
    w = openEditor(folder);
    w->show();
    combo(w.get(), "cboSecretLevel")->setCurrentIndex(3);
    folder.dialogs.answer(Dialogs::Button::Yes);
    w->close();
    QVERIFY(!w->isVisible());
    // Index 3 of cboSecretLevel is stored in 密级 as 绝密, which shows the Yes answer really saved.
    QCOMPARE(stored(QStringLiteral("密级")).toString(), QStringLiteral("绝密"));
}

void TestEditorInputs::toolbar()
{
    TestProgramFolder folder;
    insertCompleteProject();
    auto w = openEditor(folder);
    w->show();
    auto* bar = control<QToolBar>(w.get(), "Toolbar1");
    QAction* save = bar->findChild<QAction*>("Save");
    QAction* exit = bar->findChild<QAction*>("Exit");
    QVERIFY(save && exit);
    QCOMPARE(save->toolTip(), QStringLiteral("保存"));
    QCOMPARE(exit->toolTip(), QStringLiteral("关闭窗口"));

    // setText counts as a change as well as typing does: Exit asks the question after the second
    // setText.
    line(w.get(), "txtSecretPeriod")->setText(QStringLiteral("五年"));
    // Save stores the row but leaves the window open and clears dataChanged.
    save->trigger();
    QVERIFY(w->isVisible());
    QVERIFY(!w->dataChanged());
    QCOMPARE(stored(QStringLiteral("保密期限")).toString(), QStringLiteral("五年"));

    line(w.get(), "txtSecretPeriod")->setText(QStringLiteral("三年"));
    folder.dialogs.answer(Dialogs::Button::Cancel);
    exit->trigger();
    // Only the save question was shown, and after Cancel the window stays.
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("记录已经被改变，是否保存？")});
    QVERIFY(w->isVisible());
    folder.dialogs.answer(Dialogs::Button::No);
    exit->trigger();
    QVERIFY(!w->isVisible());
    // After No, 三年 is dropped and the column keeps 五年, saved by the toolbar earlier.
    QCOMPARE(stored(QStringLiteral("保密期限")).toString(), QStringLiteral("五年"));
}

void TestEditorInputs::keywordCheck_data()
{
    // The limit is 80 bytes, with a Chinese character counting two and an ASCII letter one. 40
    // Chinese characters make 80 bytes and pass; 41 make 82. 39 Chinese plus "abc" make 78 + 3 =
    // 81 and warn. Blanks at both ends are not counted: 3 + 80 + 3 passes, 2 + 81 + 2 warns.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("warns");
    const QString forty = QString(40, QChar(0x5730)); // 地
    QTest::newRow("40 Chinese characters") << forty << false;
    QTest::newRow("41 Chinese characters") << forty + QChar(0x9707) << true;
    QTest::newRow("81 bytes") << QString(39, QChar(0x5730)) + "abc" << true;
    QTest::newRow("81 bytes within blanks") << "  " + QString(39, QChar(0x5730)) + "abc  " << true;
    QTest::newRow("80 bytes within blanks") << "   " + forty + "   " << false;
}

void TestEditorInputs::keywordCheck()
{
    QFETCH(QString, keyword);
    QFETCH(bool, warns);
    TestProgramFolder folder;
    // The keyword is stored, so the box opens with it. The test enters and leaves the box without
    // typing, and the check runs on leaving.
    insertProject(ProjectNo, {{QStringLiteral("主题词"), keyword}});
    auto w = openEditor(folder);
    QLineEdit* box = line(w.get(), "txtKeyword");
    enter(box);
    // Entering the box shows a hint in the status bar; leaving clears it.
    QVERIFY(!statusText(w.get()).isEmpty());
    leave(box);
    QCOMPARE(folder.dialogs.messages().size(), warns ? 1 : 0);
    if (warns) {
        const auto& m = folder.dialogs.last().message;
        QCOMPARE(m.text, QStringLiteral("主题词字符串太长，请修改 ！（允许最多输入40个汉字）"));
        QCOMPARE(m.title, QStringLiteral("VELK"));
        QCOMPARE(m.icon, Dialogs::Icon::Warning);
    }
    // The warning leaves the text as it was; nothing is cut on leaving.
    QCOMPARE(box->text(), keyword);
    QCOMPARE(statusText(w.get()), QString());
}

void TestEditorInputs::planNameCheck_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<bool>("warns");
    // The plan name is counted in bytes: 90 Chinese characters make 180 bytes and pass, 91 make
    // 182 and warn.
    QTest::newRow("180 bytes") << 90 << false;
    QTest::newRow("182 bytes") << 91 << true;
}

void TestEditorInputs::planNameCheck()
{
    QFETCH(int, characters);
    QFETCH(bool, warns);
    TestProgramFolder folder;
    insertProject(ProjectNo, {{QStringLiteral("计划名称"), QString(characters, QChar(0x8BA1))}});
    auto w = openEditor(folder);
    // Leaving alone triggers the check; the box need not be entered first.
    leave(text(w.get(), "txtPlanName"));
    QCOMPARE(folder.dialogs.messages().size(), warns ? 1 : 0);
    if (warns) {
        QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("计划名称及编号的字符串太长，请试着减少字符！"));
        QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
    }
}

void TestEditorInputs::pastedPlanNamePassesTheCheck()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openEditor(folder);
    QPlainTextEdit* box = text(w.get(), "txtPlanName");
    QApplication::clipboard()->setText(QString(300, QChar(0x8BA1)));
    box->paste();
    // 300 pasted characters are cut to 90, the 180 bytes the leaving check accepts, so no warning
    // follows.
    QCOMPARE(box->toPlainText(), QString(90, QChar(0x8BA1)));
    leave(box);
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestEditorInputs::amounts_data()
{
    // Each row gives three typed amounts, the box that is left, the unit entry set for it, the
    // four texts expected afterwards and whether the missing-unit warning comes. Box 3 shows the
    // total of the numbers in boxes 0–2 with two decimals, e.g. 1.5 + 2 = 3.50.
    QTest::addColumn<QStringList>("typed"); // boxes 0, 1, 2
    QTest::addColumn<int>("left");          // the box that loses the focus
    QTest::addColumn<int>("unit");          // entry of cboInvestUnit(left), 0 = empty
    QTest::addColumn<QStringList>("shown"); // boxes 0 to 3 afterwards
    QTest::addColumn<bool>("warns");
    // The amount 3 with the empty unit warns; the same amount with unit entry 2 does not.
    QTest::newRow("3 without unit") << QStringList{"3", "", ""} << 0 << 0 << QStringList{"3.00", "", "", "3.00"}
                                    << true;
    QTest::newRow("3 with unit") << QStringList{"3", "", ""} << 0 << 2 << QStringList{"3.00", "", "", "3.00"} << false;
    QTest::newRow("1.5 and 2") << QStringList{"1.5", "2", ""} << 1 << 1 << QStringList{"1.5", "2.00", "", "3.50"}
                               << false;
    // A text that holds no number stays as typed for the save to refuse; the total waits for a number.
    QTest::newRow("abc") << QStringList{"abc", "", ""} << 0 << 0 << QStringList{"abc", "", "", ""} << false;
    // A negative amount is formatted and totalled, yet with no unit it brings no warning, unlike 3
    // in the first row.
    QTest::newRow("negative") << QStringList{"-5", "", ""} << 0 << 0 << QStringList{"-5.00", "", "", "-5.00"} << false;
    // The amount rule: a unit word after the number is read (the boxes count 万元), any other text is not.
    QTest::newRow("unit after the number")
        << QStringList{"", "", "12.5万"} << 2 << 0 << QStringList{"", "", "12.50", "12.50"} << true;
    // The boxes count in 万元, so 5000元 is read as 5000 / 10000 = 0.50.
    QTest::newRow("元 after the number") << QStringList{"", "", "5000元"} << 2 << 0
                                         << QStringList{"", "", "0.50", "0.50"} << true;
    // The grouping comma is dropped: 1,234.5 becomes 1234.50.
    QTest::newRow("grouped") << QStringList{"1,234.5", "", ""} << 0 << 2 << QStringList{"1234.50", "", "", "1234.50"}
                             << false;
    QTest::newRow("text after the number")
        << QStringList{"", "", "12.5万元整"} << 2 << 0 << QStringList{"", "", "12.5万元整", ""} << false;
    // Full-width digits are read like ASCII ones: １２.５ becomes 12.50.
    QTest::newRow("full-width digits") << QStringList{"", "", "１２.５"} << 2 << 0
                                       << QStringList{"", "", "12.50", "12.50"} << true;
    // Leaving the total box reformats none of the typed boxes and asks for no unit, but still sums
    // 1 + 2 + 3 = 6.00.
    QTest::newRow("total box") << QStringList{"1", "2", "3"} << 3 << 0 << QStringList{"1", "2", "3", "6.00"} << false;
    // Shown (and so saved) as typed, also where single precision would change the cents.
    QTest::newRow("beyond single precision") << QStringList{"1234567.89", "0.1", ""} << 0 << 2
                                             << QStringList{"1234567.89", "0.1", "", "1234567.99"} << false;
    // -1234567.89 + 0.1 + 0.2 = -1234567.59. Only the box that was left, box 2, is reformatted to
    // 0.20; the others stay as typed.
    QTest::newRow("below zero beyond single precision")
        << QStringList{"-1234567.89", "0.1", "0.2"} << 2 << 2
        << QStringList{"-1234567.89", "0.1", "0.20", "-1234567.59"} << false;
    // 12.345 is rounded to 12.35 in the box and in the total.
    QTest::newRow("third decimal rounded as stored")
        << QStringList{"12.345", "", ""} << 0 << 2 << QStringList{"12.35", "", "", "12.35"} << false;
}

void TestEditorInputs::amounts()
{
    QFETCH(QStringList, typed);
    QFETCH(int, left);
    QFETCH(int, unit);
    QFETCH(QStringList, shown);
    QFETCH(bool, warns);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openEditor(folder);
    // The amounts are set with setText, so only the leaving below runs the amount logic.
    for (int i = 0; i < 3; ++i)
        line(w.get(), QStringLiteral("txtInvestFee_%1").arg(i))->setText(typed.at(i));
    // The total box (index 3) is left without touching any unit combo.
    if (left < 3)
        combo(w.get(), QStringLiteral("cboInvestUnit_%1").arg(left))->setCurrentIndex(unit);
    leave(line(w.get(), QStringLiteral("txtInvestFee_%1").arg(left)));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(line(w.get(), QStringLiteral("txtInvestFee_%1").arg(i))->text(), shown.at(i));
    QCOMPARE(folder.dialogs.messages().size(), warns ? 1 : 0);
    if (warns) {
        QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("请输入投资单位 ！"));
        QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("提示"));
    }
}

void TestEditorInputs::investingBodyLeft()
{
    TestProgramFolder folder;
    // The test expects 投资额2 to be the amount that belongs to cboInvestUnit_1: leaving that list
    // warns, while leaving cboInvestUnit_0 does not.
    insertProject(ProjectNo, {{QStringLiteral("投资额2"), 4.0}});
    auto w = openEditor(folder);
    QComboBox* body = combo(w.get(), "cboInvestUnit_1");
    enter(body);
    QCOMPARE(statusText(w.get()), QStringLiteral("对应《任务来源》填写投资单位和投资金额（单位：万元）。"));
    leave(body);
    // With an amount and no unit chosen, leaving the list warns once and clears its hint.
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("请输入投资单位 ！")});
    QCOMPARE(statusText(w.get()), QString());
    // Opening the list's drop-down does not leave it.
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    body->setFocus(Qt::TabFocusReason);
    body->showPopup();
    QTest::qWait(20);
    body->hidePopup();
    QTest::qWait(20);
    // Still one message: opening and closing the popup did not count as leaving the list.
    QCOMPARE(folder.dialogs.messages().size(), 1);
    // Once a unit is chosen, leaving the list is silent.
    body->setCurrentIndex(1);
    leave(body);
    leave(combo(w.get(), "cboInvestUnit_0")); // no amount there
    QCOMPARE(folder.dialogs.messages().size(), 1);
}

void TestEditorInputs::grassrootsLevelRule()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openEditor(folder);
    QComboBox* level = combo(w.get(), "cbo推荐等级");
    QComboBox* grass = combo(w.get(), "cboJcdj");
    // Index 0 is set first, so the switch to 2 is a real change and the rule runs in each round. A
    // selected 推荐等级 entry, even index 0, is kept.
    for (int selected : {0, 1}) {
        level->setCurrentIndex(selected);
        grass->setCurrentIndex(0);
        grass->setCurrentIndex(2);
        QCOMPARE(level->currentIndex(), selected);
    }
    // Only a level list without any selection is set to its empty entry.
    level->setCurrentIndex(-1);
    grass->setCurrentIndex(0);
    grass->setCurrentIndex(2);
    // A level index of -1 becomes 0 once cboJcdj is set to 2.
    QCOMPARE(level->currentIndex(), 0);
}

void TestEditorInputs::hints_data()
{
    // Each row maps an input's object name to the status text shown while it has the focus. An
    // empty hint means the input leaves the status bar as it was when the window opened.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("hint");
    QTest::newRow("推荐单位") << "cboUnitRecomment"
                              << "应为各省、自治区、直辖市地震局，局属各事业单位或局机关各司室。";
    QTest::newRow("主题词") << "txtKeyword"
                            << "按《国家汉语主题词表》填写3~7个与推荐项目内容密切相关的主题词";
    QTest::newRow("计划名称") << "txtPlanName"
                              << "计划名称和编号是指上述各类项目列入计划的名称和编号。";
    QTest::newRow("起始时间") << "txtStartDate"
                              << "项目起始时间指立项研究、开始研制日期。";
    QTest::newRow("截止时间") << "txtEndDate"
                              << "完成时间指项目通过鉴定、验收、评审、评估、评价或主要论文公开发表等的日期。";
    QTest::newRow("主要完成人") << "txtAuthors"
                                << "推荐一等奖项目的主要完成人不得超过15人，二等奖不得超过9人，三等奖不得超过5人，"
                                   "并按照贡献大小从左至右排列。";
    QTest::newRow("主要完成单位") << "txtUnitComplete"
                                  << "推荐一等奖项目的主要完成单位不得超过10个，二等奖不得超过7个，三等奖不得超过5个，"
                                     "并按照贡献大小从左至右排列。";
    QTest::newRow("保密期限: none") << "txtSecretPeriod"
                                    << "";
}

void TestEditorInputs::hints()
{
    QFETCH(QString, input);
    QFETCH(QString, hint);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openEditor(folder);
    // The status text at opening is kept, to compare against inputs that have no hint of their
    // own.
    const QString opened = statusText(w.get());
    QWidget* box = w->findChild<QWidget*>(input);
    QVERIFY(box);
    enter(box);
    QCOMPARE(statusText(w.get()), hint.isEmpty() ? opened : hint);
    leave(box);
    QCOMPARE(statusText(w.get()), hint.isEmpty() ? opened : QString());
    // The project's short stored values bring no dialog on leaving.
    QVERIFY(folder.dialogs.shown().isEmpty());
}

void TestEditorInputs::typingLimits()
{
    TestProgramFolder folder;
    const QString longKeyword = QString(100, QLatin1Char('k'));
    insertProject(ProjectNo, {{QStringLiteral("主题词"), longKeyword}});
    auto w = openEditor(folder);

    // A stored text longer than the box allows is shown whole; it can be shortened, not lengthened.
    QLineEdit* keyword = line(w.get(), "txtKeyword");
    QCOMPARE(keyword->text(), longKeyword);
    // end(false) puts the cursor at the end without selecting, so typed keys would append to the
    // text rather than replace it.
    keyword->end(false);
    QTest::keyClicks(keyword, "xyz");
    QCOMPARE(keyword->text(), longKeyword);
    QTest::keyClick(keyword, Qt::Key_Backspace);
    // Backspace still works on the overlong text, taking it from 100 characters to 99.
    QCOMPARE(keyword->text().size(), 99);
    keyword->clear();
    QTest::keyClicks(keyword, QString(85, QLatin1Char('a')));
    // Typing stops at 80 ASCII characters: 85 typed, 80 kept.
    QCOMPARE(keyword->text().size(), 80);
    // Chinese characters count two bytes each: typing stops at 40 of them, what the leaving check allows.
    keyword->clear();
    typeText(keyword, QString(45, QChar(0x5730)));
    QCOMPARE(keyword->text(), QString(40, QChar(0x5730)));
    leave(keyword);
    QVERIFY(!folder.dialogs.texts().contains(QStringLiteral("主题词字符串太长，请修改 ！（允许最多输入40个汉字）")));

    QPlainTextEdit* plan = text(w.get(), "txtPlanName");
    // A stored 130-character plan name is kept whole, and the extra "q" is refused.
    plan->setPlainText(QString(130, QLatin1Char('p')));
    plan->moveCursor(QTextCursor::End);
    QTest::keyClicks(plan, "q");
    QCOMPARE(plan->toPlainText().size(), 130);
    plan->clear();
    QTest::keyClicks(plan, QString(125, QLatin1Char('p')));
    // Typing plain letters stops at 120 characters: 125 typed, 120 kept.
    QCOMPARE(plan->toPlainText().size(), 120);
    // A pasted CR LF is the one line end the box keeps, and counts as one: 60 lines of 甲 fill the 120 characters
    // (and 180 bytes).
    plan->clear();
    QApplication::clipboard()->setText(QStringLiteral("甲\r\n").repeated(100));
    plan->paste();
    // The clipboard holds 100 lines, and only the first 60 are taken.
    QCOMPARE(plan->toPlainText(), QStringLiteral("甲\n").repeated(60));
}

void TestEditorInputs::attachmentNotes()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openEditor(folder);
    // Text1 and lblAddition_0 are checked before any tab switch: the note is empty and the label
    // reads 注意：.
    QPlainTextEdit* note = text(w.get(), "Text1");
    QLabel* second = control<QLabel>(w.get(), "lblAddition_1");
    QCOMPARE(control<QLabel>(w.get(), "lblAddition_0")->text(), QStringLiteral("注意："));
    QVERIFY(note->toPlainText().isEmpty());
    auto* tabs = control<QTabWidget>(w.get(), "SSTab1");
    // In each of two rounds, switching to tab 9 fills Text1 and lblAddition_1 even after they were
    // cleared by hand, and switching to tab 1 empties Text1 again.
    for (int round = 0; round < 2; ++round) {
        tabs->setCurrentIndex(9);
        QCOMPARE(note->toPlainText(),
                 QStringLiteral("1.附件内容必须通过点击上面的'点击输入附件内容...'图标进行录入，点击"
                                "该图标后，可以在word状态下编辑附件具体内容。"));
        QCOMPARE(second->text(), QStringLiteral("2.'附件内容'必须按照附件目录的次序与内容进行录入并注意一一对应。"));
        QCOMPARE(control<QLabel>(w.get(), "lblAddition_2")->text(),
                 QStringLiteral("3.注意扫描的分辨率不要太高，嵌入图件最好为jpg格式，单个图形文件大小不要超过150K。"));
        note->clear();
        second->clear();
        tabs->setCurrentIndex(1);
        QVERIFY(note->toPlainText().isEmpty());
    }
    // Filling and clearing the notes never marks the record changed.
    QVERIFY(!w->dataChanged());
}

QTEST_MAIN(TestEditorInputs)
#include "tst_editor_inputs.moc"
