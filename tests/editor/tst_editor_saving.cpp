// The save: its refusals with their messages and focus, the fields that it writes and the ones that it leaves
// alone, values that are no entries of their lists, the brief warning, and failures that must write nothing.

#include "EditorFixture.h"
#include "OutsideReader.h"
#include "units/LimitedLineEdit.h"

#include <QAction>
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <cmath>
#include <functional>

using namespace editortest;

using Setup = std::function<void(QWidget*)>;
// Registers Setup as a Qt metatype, which QTest::addColumn needs so that data rows can carry a
// std::function that edits the window.
Q_DECLARE_METATYPE(Setup)

namespace {

// Triggers the toolbar's Save action, the same path a click takes, so every check below runs
// against what that one trigger did.
void save(QWidget* w)
{
    control<QToolBar>(w, "Toolbar1")->findChild<QAction*>("Save")->trigger();
}

// A field of the project as the sqlite3 tool reads it: "text:2001年5月", "null".
QString storedAs(const QString& field)
{
    // Reads the field with the storage class in front, so a date kept as text and one turned into
    // a number read differently. A NULL field makes the concatenation NULL, and coalesce then
    // gives "null". The field name goes through db::quoteName, and ProjectNo picks the project's
    // row.
    return outside::value(MyGlobal::DatabasePath,
                          QStringLiteral("SELECT coalesce(typeof(%1) || ':' || %1, 'null') FROM \"申报书\" "
                                         "WHERE \"项目编号\" = '%2'")
                              .arg(db::quoteName(field), ProjectNo))
        .toString();
}

} // namespace

class TestEditorSaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals_data();
    void refusals();
    void accepted_data();
    void accepted();
    void writesExactlyItsFields();
    void storedNumbers_data();
    void storedNumbers();
    void valuesThatAreNoEntriesSavedBack();
    void briefWarning_data();
    void briefWarning();
    void failedSaveWritesNothing();
    void textLongerThanItsField();
    void saveWithoutChanges();
    void shortcut();
    void storedDatesTheBoxCannotShowAreKept_data();
    void storedDatesTheBoxCannotShowAreKept();
    void pickedDateReplacesAKeptText();
};

// Each row starts from a complete project with the given fields overridden, the given number of
// contributors and the given edits. It expects exactly one box, with its text, title, icon and the
// input that takes the focus.
void TestEditorSaving::refusals_data()
{
    QTest::addColumn<QVariantMap>("fields"); // of the project's row
    QTest::addColumn<int>("contributors");   // 完成人员 rows
    QTest::addColumn<Setup>("setup");        // edits in the window
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus"); // the input that gets the focus; empty: not moved

    // A setup that changes nothing, for rows whose fields alone must cause the refusal.
    const Setup none = [](QWidget*) {};
    const int warning = int(Dialogs::Icon::Warning);
    const int information = int(Dialogs::Icon::Information);
    const int critical = int(Dialogs::Icon::Critical);
    const QString basic = QStringLiteral("基本情况");
    // Copies the picks into a vector before capturing them. The array behind an initializer_list
    // ends with the call, so capturing the list itself would leave the Setup reading a dead array
    // when the test runs it.
    const auto pick = [](std::initializer_list<std::pair<const char*, int>> picks) {
        std::vector<std::pair<QString, int>> list;
        for (const auto& [n, i] : picks)
            list.emplace_back(QString::fromUtf8(n), i);
        return Setup([list](QWidget* w) {
            for (const auto& [n, i] : list)
                combo(w, n)->setCurrentIndex(i);
        });
    };

    // All three inputs are empty, yet the message is about contributors, so the contributors check
    // must come before the units and level checks.
    QTest::newRow("no contributors before anything else")
        << QVariantMap{{"主要完成人", ""}, {"主要完成单位", ""}, {"推荐等级", ""}} << 1 << none
        << "主要完成人还未输入 !"
        << "警告" << warning << "txtAuthors";
    QTest::newRow("no units") << QVariantMap{{"主要完成单位", QVariant()}} << 1 << none << "主要完成单位还没有输入 !"
                              << "警告" << warning << "txtUnitComplete";
    // A missing level gives an information box titled 基本情况 rather than a warning, and the focus
    // goes to the level box.
    QTest::newRow("no level") << QVariantMap{{"推荐等级", ""}} << 1 << none << "请输入推荐局奖等级！" << basic
                              << information << "cbo推荐等级";
    // An empty focus column means the refusal must leave the focus where it was.
    QTest::newRow("16 contributors at level 1")
        << QVariantMap{} << 16 << none << "请注意：你输入的完成人数目超过了推荐等级要求的人数，请修改！" << basic
        << information << "";
    // The stored level is "2", but the box is changed before saving, so the check uses the box's
    // level and not the stored one. The accepted rows show 5 contributors passing at level 3.
    QTest::newRow("9 contributors, level changed to 3")
        << QVariantMap{{"推荐等级", "2"}} << 9 << pick({{"cbo推荐等级", 3}})
        << "请注意：你输入的完成人数目超过了推荐等级要求的人数，请修改！" << basic << information << "";
    // A level outside the list counts as "1": 15 contributors pass, 16 do not.
    QTest::newRow("16 contributors at an imported level 4")
        << QVariantMap{{"推荐等级", "4"}} << 16 << none
        << "请注意：你输入的完成人数目超过了推荐等级要求的人数，请修改！" << basic << information << "";
    // Index 2 is picked in the first and third boxes, so the repeat is found even with a different
    // entry between them.
    QTest::newRow("task sources 1 and 3") << QVariantMap{} << 1 << pick({{"cboTaskSrc_0", 2}, {"cboTaskSrc_2", 2}})
                                          << "对不起，任务来源输入重复，请检查！"
                                          << "任务来源" << critical << "";
    // The first box differs, and the second and third share index 4, so a repeat in any pair is
    // refused.
    QTest::newRow("task sources 2 and 3")
        << QVariantMap{} << 1 << pick({{"cboTaskSrc_0", 1}, {"cboTaskSrc_1", 4}, {"cboTaskSrc_2", 4}})
        << "对不起，任务来源输入重复，请检查！"
        << "任务来源" << critical << "";
    // The investing bodies have their own repeat check, with its own message and title.
    QTest::newRow("investing bodies 1 and 2")
        << QVariantMap{} << 1 << pick({{"cboInvestUnit_0", 3}, {"cboInvestUnit_1", 3}})
        << "对不起，投资单位输入重复，请检查！"
        << "投资单位" << critical << "";
    // An end one day before the start is refused, and the focus goes to the end date. Equal dates
    // are accepted (see accepted_data).
    QTest::newRow("end a day before start") << QVariantMap{{"起始时间", "2004-05-10"}, {"截止时间", "2004-05-09"}} << 1
                                            << none << "截止日期 或者 起始日期输入不正确，请检查！"
                                            << "日期输入" << critical << "txtEndDate";
}

// Each refusal must show its one box, move the focus as the row says, write nothing, and keep the
// window open with the edits still marked as changed.
void TestEditorSaving::refusals()
{
    QFETCH(QVariantMap, fields);
    QFETCH(int, contributors);
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, focus);

    TestProgramFolder folder;
    insertCompleteProject(fields);
    // The complete project already brings one contributor, so this adds contributors - 1 more to
    // reach the row's count.
    addContributors(contributors - 1);
    auto w = openEditor(folder);
    w->show();
    // Starts on tab 4, so a refusal that moves the focus can be seen switching back to tab 0.
    control<QTabWidget>(w.get(), "SSTab1")->setCurrentIndex(4);
    setup(w.get());
    // A real edit, so the save has something to write and dataChanged starts out true.
    line(w.get(), "txtSecretPeriod")->setText(QStringLiteral("改动"));
    QWidget* focusBefore = w->focusWidget();
    const QVariantMap before = storedRow();

    save(w.get());
    // Exactly one box: a refusal must stop the save before any other message or write.
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& box = folder.dialogs.last().message;
    QCOMPARE(box.text, message);
    QCOMPARE(box.title, title);
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
    if (focus.isEmpty()) {
        QCOMPARE(w->focusWidget(), focusBefore);
    } else {
        QCOMPARE(w->focusWidget(), w->findChild<QWidget*>(focus));
        QCOMPARE(control<QTabWidget>(w.get(), "SSTab1")->currentIndex(), 0);
    }
    // The whole row is compared, so a refusal that wrote even one field would fail here.
    QCOMPARE(storedRow(), before);
    QVERIFY(w->dataChanged());
    QVERIFY(w->isVisible());
}

// These rows sit just inside the limits that refusals_data crosses: 15 contributors at level 1,
// equal dates, and entries left empty.
void TestEditorSaving::accepted_data()
{
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<int>("contributors");
    QTest::addColumn<Setup>("setup");
    const Setup none = [](QWidget*) {};
    QTest::newRow("15 contributors at level 1") << QVariantMap{} << 15 << none;
    QTest::newRow("5 contributors at level 3") << QVariantMap{{"推荐等级", "3"}} << 5 << none;
    QTest::newRow("equal dates") << QVariantMap{{"起始时间", "2004-05-10"}, {"截止时间", "2004-05-10"}} << 1 << none;
    QTest::newRow("two empty task sources") << QVariantMap{} << 1 << Setup([](QWidget* w) {
        combo(w, "cboTaskSrc_1")->setCurrentIndex(5);
        combo(w, "cboInvestUnit_2")->setCurrentIndex(1);
    });
}

// An accepted save shows no box at all, writes the edited field and clears the changed flag.
void TestEditorSaving::accepted()
{
    QFETCH(QVariantMap, fields);
    QFETCH(int, contributors);
    QFETCH(Setup, setup);
    TestProgramFolder folder;
    insertCompleteProject(fields);
    addContributors(contributors - 1);
    auto w = openEditor(folder);
    setup(w.get());
    line(w.get(), "txtSecretPeriod")->setText(QStringLiteral("改动"));
    save(w.get());
    // On failure, lists every text shown, so the box that was not expected can be read from the
    // log.
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(' ')));
    QCOMPARE(stored(QStringLiteral("保密期限")).toString(), QStringLiteral("改动"));
    QVERIFY(!w->dataChanged());
}

// Checks every column of the row: the fields the save owns get the expected values, and every
// other column keeps its own value untouched.
void TestEditorSaving::writesExactlyItsFields()
{
    TestProgramFolder folder;
    // Every column of the row holds a value of its own, so that a column written by mistake shows.
    QVariantMap fields;
    {
        db::Database db(MyGlobal::DatabasePath);
        db::Statement q(db, QStringLiteral("SELECT name, type FROM pragma_table_info('申报书')"));
        while (q.next()) {
            const QString type = q.text(1);
            if (q.text(0) == QStringLiteral("项目编号"))
                continue;
            // Each type gets a value it can hold: "旧" for the text types, a date for DATETIME, and
            // 1 for the rest. A stray write of a default then differs from it.
            if (type.startsWith(QStringLiteral("TEXT")) || type == QStringLiteral("LONGTEXT"))
                fields.insert(q.text(0), QStringLiteral("旧"));
            else if (type == QStringLiteral("DATETIME"))
                fields.insert(q.text(0), QStringLiteral("1999-01-02"));
            else
                fields.insert(q.text(0), 1);
        }
    }
    // These overwrite the filler values, because the save would refuse a row without contributors,
    // units or a level.
    fields.insert(QStringLiteral("主要完成人"), QStringLiteral("完成人1"));
    fields.insert(QStringLiteral("主要完成单位"), QStringLiteral("甲单位"));
    fields.insert(QStringLiteral("推荐等级"), QStringLiteral("1"));
    insertProject(ProjectNo, fields);
    addContributors(1);
    const QVariantMap before = storedRow();

    auto w = openEditor(folder);
    QWidget* e = w.get();
    // Text typed into the editable box, not one of its entries, must be stored as typed.
    combo(e, "cboUnitRecomment")->setEditText(QStringLiteral("手填的推荐单位"));
    control<QRadioButton>(e, "optPublish_1")->setChecked(true);
    combo(e, "cboSecretLevel")->setCurrentIndex(2);
    line(e, "txtSecretPeriod")->setText(QStringLiteral("五年"));
    combo(e, "cbo推荐等级")->setCurrentIndex(2);
    combo(e, "cbo审定等级")->setCurrentIndex(3);
    combo(e, "cboJCsbdj")->setCurrentIndex(4);
    combo(e, "cboJcdj")->setCurrentIndex(0);
    // The spaces around the text are kept in the expected value, so the save must not trim them.
    line(e, "txtKeyword")->setText(QStringLiteral(" 地震 "));
    combo(e, "cboTaskSrc_0")->setCurrentIndex(1);
    combo(e, "cboTaskSrc_1")->setCurrentIndex(0);
    combo(e, "cboTaskSrc_2")->setCurrentIndex(0);
    text(e, "txtPlanName")->setPlainText(QStringLiteral(" 计划 "));
    combo(e, "cboInvestUnit_0")->setCurrentIndex(2);
    combo(e, "cboInvestUnit_1")->setCurrentIndex(0);
    combo(e, "cboInvestUnit_2")->setCurrentIndex(0);
    line(e, "txtInvestFee_0")->setText(QStringLiteral("12.5"));
    // A full-width zero and an empty text must both be stored as the number 0.0.
    line(e, "txtInvestFee_1")->setText(QStringLiteral("０"));
    line(e, "txtInvestFee_2")->setText(QString());
    control<QDateEdit>(e, "txtStartDate")->setDate(QDate(2001, 2, 3));
    control<QDateEdit>(e, "txtEndDate")->setDate(QDate(2003, 4, 5));
    text(e, "rtbBrief")->setPlainText(QStringLiteral("新简介"));
    text(e, "rtbMatterML")->setPlainText(QStringLiteral("新目录"));
    text(e, "rtbTJComment")->setPlainText(QStringLiteral("新推荐意见"));
    text(e, "rtfPSYJ")->setPlainText(QStringLiteral("新评审意见"));
    save(e);
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(' ')));

    // Item texts are read from the boxes themselves, so the test does not depend on the wording of
    // the entries.
    const QVariantMap expected{
        {"主要完成人", "完成人1"},
        {"主要完成单位", "甲单位"},
        {"推荐单位", "手填的推荐单位"},
        {"项目名称可否公布", qint64(0)},
        {"密级", "机密"},
        {"保密期限", "五年"},
        {"推荐等级", "2"},
        {"基层申报等级", 4.0},
        {"基层奖励等级", qint64(0)},
        {"审定等级", "3"},
        {"主题词", " 地震 "},
        {"任务来源1", combo(e, "cboTaskSrc_0")->itemText(1)},
        {"任务来源2", ""},
        {"任务来源3", ""},
        {"计划名称", " 计划 "},
        {"投资单位1", combo(e, "cboInvestUnit_0")->itemText(2)},
        {"投资单位2", ""},
        {"投资单位3", ""},
        {"投资额1", 12.5},
        {"投资额2", 0.0},
        {"投资额3", 0.0},
        {"起始时间", "2001-02-03"},
        {"截止时间", "2003-04-05"},
        {"项目简介", "新简介"},
        {"资料目录", "新目录"},
        {"推荐意见", "新推荐意见"},
        {"评审意见", "新评审意见"},
    };
    const QVariantMap after = storedRow();
    // Loops over the row as it was before the save, so a column outside expected must come out
    // equal to its filler value.
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (expected.contains(it.key()))
            QCOMPARE(after.value(it.key()), expected.value(it.key()));
        else
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }
    QVERIFY(!w->dataChanged());
}

// Each row types an amount into the second investment field and gives the double that must be
// stored.
void TestEditorSaving::storedNumbers_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("stored"); // NaN: refused, nothing saved
    // NaN marks a refusal because no stored number compares equal to it. The test checks for it
    // with std::isnan.
    const double refused = std::nan("");
    QTest::newRow("plain") << "3" << 3.0;
    // The amount rule of the field: a unit word is read (the field counts 万元); a text that gives no amount is
    // refused, never stored as part of one.
    QTest::newRow("with unit") << "12.5万" << 12.5;
    QTest::newRow("with 万元") << "12.5万元" << 12.5;
    // 元 is divided into 万元 and rounded to two decimals: 3000.5 / 10000 = 0.30005, which rounds to
    // 0.30.
    QTest::newRow("with 元") << "3000.5元" << 0.3;
    QTest::newRow("grouped") << "1,234.5" << 1234.5;
    QTest::newRow("a word before") << "约5000元" << refused;
    QTest::newRow("text") << "abc" << refused;
    QTest::newRow("empty") << "" << 0.0;
    // Amounts are the decimals typed, within the two decimals shown: never rounded through single precision,
    // which would store 0.1 as 0.100000001490116 and 62.3 as 62.2999992370605.
    QTest::newRow("one decimal") << "0.1" << 0.1;
    QTest::newRow("one decimal, 62.3") << "62.3" << 62.3;
    QTest::newRow("two decimals") << "253.45" << 253.45;
    // 12.345 is rounded to two decimals as the field shows it, giving 12.35.
    QTest::newRow("third decimal rounded as shown") << "12.345" << 12.35;
    QTest::newRow("beyond single precision") << "1234567.89" << 1234567.89;
}

// A refused amount must show one message naming the field and the text, leave the field NULL and
// keep the window changed. An accepted amount must be stored as exactly that double.
void TestEditorSaving::storedNumbers()
{
    QFETCH(QString, amount);
    QFETCH(double, stored);
    TestProgramFolder folder;
    insertCompleteProject();
    auto w = openEditor(folder);
    line(w.get(), "txtInvestFee_1")->setText(amount);
    save(w.get());
    if (std::isnan(stored)) {
        QCOMPARE(folder.dialogs.texts(),
                 QStringList{QStringLiteral("投资额2的值必须是一个数字，“%1”不是数字！").arg(amount)});
        QVERIFY(editortest::stored(QStringLiteral("投资额2")).isNull());
        QVERIFY(w->dataChanged());
        return;
    }
    QCOMPARE(editortest::stored(QStringLiteral("投资额2")).toDouble(), stored);
    // Found by an equality query on a connection of its own.
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"投资额2\" = ?"), {stored}).toInt(), 1);
    // Saving also writes the two lower-level fields: the integer 0 and the real 0.0.
    QCOMPARE(editortest::stored(QStringLiteral("基层奖励等级")).toLongLong(), 0);
    QCOMPARE(editortest::stored(QStringLiteral("基层申报等级")).toDouble(), 0.0);
}

// Stored values that match no entry of their box must come back unchanged after a save, until the
// user picks an entry.
void TestEditorSaving::valuesThatAreNoEntriesSavedBack()
{
    TestProgramFolder folder;
    const QVariantMap odd{{"推荐等级", "4"},
                          {"审定等级", "A"},
                          {"密级", "内部"},
                          {"基层奖励等级", 7},
                          {"基层申报等级", 2.5},
                          {"任务来源2", "Z.已撤销的来源"},
                          {"投资单位1", "Z.已撤销的单位"},
                          {"推荐单位", "不在列表中的推荐单位"}};
    insertCompleteProject(odd);
    auto w = openEditor(folder);
    line(w.get(), "txtSecretPeriod")->setText(QStringLiteral("改动"));
    save(w.get());
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(' ')));
    const QVariantMap after = storedRow();
    // Compares the values as text, since the save may write a value like 7 or 2.5 with a different
    // storage type.
    for (auto it = odd.begin(); it != odd.end(); ++it)
        QVERIFY2(after.value(it.key()).toString() == it.value().toString(), qPrintable(it.key()));

    // Another entry picked by the user replaces the value.
    combo(w.get(), "cboTaskSrc_1")->setCurrentIndex(1);
    save(w.get());
    QCOMPARE(stored(QStringLiteral("任务来源2")).toString(), combo(w.get(), "cboTaskSrc_1")->itemText(1));
}

// The row names put the warning's boundary between 1800 and 1801 bytes. The second row adds one
// letter to the first row's 900 characters.
void TestEditorSaving::briefWarning_data()
{
    QTest::addColumn<QString>("brief");
    QTest::addColumn<bool>("warns");
    QTest::newRow("1800 bytes") << QString(900, QChar(0x7B80)) << false;
    QTest::newRow("1801 bytes") << QString(900, QChar(0x7B80)) + "a" << true;
}

// The warning does not refuse: in both rows the brief is stored in full and the changed flag is
// cleared.
void TestEditorSaving::briefWarning()
{
    QFETCH(QString, brief);
    QFETCH(bool, warns);
    TestProgramFolder folder;
    insertCompleteProject();
    auto w = openEditor(folder);
    text(w.get(), "rtbBrief")->setPlainText(brief);
    save(w.get());
    QCOMPARE(folder.dialogs.messages().size(), warns ? 1 : 0);
    if (warns) {
        QCOMPARE(folder.dialogs.last().message.text,
                 QStringLiteral("项目简介内容太多，超过800个汉字，请试着减少输入的字符！"));
        QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
    }
    QCOMPARE(stored(QStringLiteral("项目简介")).toString(), brief);
    QVERIFY(!w->dataChanged());
}

// A trigger makes the last update of the save fail. The row must then match its state before the
// save, so the updates made earlier are undone too.
void TestEditorSaving::failedSaveWritesNothing()
{
    TestProgramFolder folder;
    insertCompleteProject();
    // The failure comes with the last statement of the save, after the basic data has been updated.
    execSql(QStringLiteral("CREATE TRIGGER fail_save BEFORE UPDATE OF \"评审意见\" ON \"申报书\" "
                           "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    const QVariantMap before = storedRow();
    auto w = openEditor(folder);
    w->show();
    combo(w.get(), "cboSecretLevel")->setCurrentIndex(1);
    text(w.get(), "rtfPSYJ")->setPlainText(QStringLiteral("意见"));

    save(w.get());
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& box = folder.dialogs.last().message;
    QVERIFY2(box.text.contains(QStringLiteral("磁盘已满")), qPrintable(box.text));
    // The failure box uses the window's title and a warning icon, unlike the refusals, which have
    // titles of their own.
    QCOMPARE(box.title, w->windowTitle());
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(storedRow(), before);
    QVERIFY(w->dataChanged());

    // Closing with Yes tries again, fails again and keeps the window open with the input.
    folder.dialogs.answer(Dialogs::Button::Yes);
    w->close();
    QVERIFY(w->isVisible());
    QCOMPARE(combo(w.get(), "cboSecretLevel")->currentText(), QStringLiteral("秘密"));
    QCOMPARE(storedRow(), before);

    // Once the database takes writes again, the same window saves normally.
    execSql(QStringLiteral("DROP TRIGGER fail_save"));
    save(w.get());
    QCOMPARE(stored(QStringLiteral("密级")).toString(), QStringLiteral("秘密"));
    QCOMPARE(stored(QStringLiteral("评审意见")).toString(), QStringLiteral("意见"));
    QVERIFY(!w->dataChanged());
}

// A text over its field's size is refused with a message naming the field. A value that was
// already too long when loaded, and was not edited, is written back as it is.
void TestEditorSaving::textLongerThanItsField()
{
    TestProgramFolder folder;
    // 保密期限 holds 20 bytes; 主题词 was stored longer than its 100 bytes by an import.
    const QString importedKeyword = QString(60, QChar(0x5730));
    insertCompleteProject({{QStringLiteral("主题词"), importedKeyword}});
    const QVariantMap before = storedRow();
    auto w = openEditor(folder);
    // Set as by code: the box would cut a typed or pasted text to its field.
    control<LimitedLineEdit>(w.get(), QStringLiteral("txtSecretPeriod"))->setText(QString(11, QChar(0x5E74)));
    save(w.get());
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QVERIFY2(folder.dialogs.last().message.text.contains(QStringLiteral("保密期限")),
             qPrintable(folder.dialogs.last().message.text));
    QCOMPARE(storedRow(), before);
    QVERIFY(w->dataChanged());

    // Ten characters fit; the imported keyword goes back unchanged.
    line(w.get(), "txtSecretPeriod")->setText(QString(10, QChar(0x5E74)));
    save(w.get());
    // Messages add up over the test, so the count staying at 1 means the second save showed no
    // box.
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(stored(QStringLiteral("保密期限")).toString(), QString(10, QChar(0x5E74)));
    QCOMPARE(stored(QStringLiteral("主题词")).toString(), importedKeyword);
}

// The first save, made by a short-lived editor, turns NULL fields into empty texts and zeros. A
// second editor that saves without edits must then leave every column as it was.
void TestEditorSaving::saveWithoutChanges()
{
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("投资额1"), 2.25},
                           {QStringLiteral("项目名称可否公布"), 1},
                           {QStringLiteral("基层申报等级"), 3.0},
                           {QStringLiteral("任务来源3"), QStringLiteral("C.国家重大工程项目")}});
    // The first save stores Null fields as empty texts and zeros; from then on a save without changes
    // writes back exactly what the editor loaded.
    openEditor(folder)->findChild<QToolBar*>("Toolbar1")->findChild<QAction*>("Save")->trigger();
    const QVariantMap before = storedRow();
    // After that first save the empty field is an empty string, not NULL.
    QCOMPARE(before.value(QStringLiteral("保密期限")), QVariant(QString()));
    auto w = openEditor(folder);
    save(w.get());
    QVERIFY(folder.dialogs.shown().isEmpty());
    QVERIFY(!w->dataChanged());
    QCOMPARE(storedRow(), before);
}

// Ctrl+S saves like the toolbar action and clears the changed flag. The window must be active for
// the key to reach its shortcut.
void TestEditorSaving::shortcut()
{
    TestProgramFolder folder;
    insertCompleteProject();
    auto w = openEditor(folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    line(w.get(), "txtSecretPeriod")->setText(QStringLiteral("五年"));
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(stored(QStringLiteral("保密期限")).toString(), QStringLiteral("五年"));
    QVERIFY(!w->dataChanged());
}

// Each stored pair of date texts runs twice: once saved by Ctrl+S, and once by closing and
// answering Yes after another edit.
void TestEditorSaving::storedDatesTheBoxCannotShowAreKept_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("closing"); // saved by 关闭 → 是 after another change, else by Ctrl+S
    // Texts that are no date, a month alone, a date that does not exist, one with a time of day, one before the
    // first date the box shows, dates written otherwise than the stored form.
    const QList<std::pair<const char*, std::pair<QString, QString>>> stored = {
        {"month in words, month alone", {"2001年5月", "2001-05"}},
        {"year alone, letters", {"2001", "abc"}},
        {"no such day, short time", {"2001-02-30", "2001-5-3 9:5:7"}},
        {"year one, short form", {"0001-01-01", "2001-5-3"}},
        {"time of day, words", {"2001-01-01 9:05", "2004年11月30日"}},
        {"end before the start's text", {"待定", "1990-01-01"}},
    };
    for (const auto& [name, texts] : stored) {
        QTest::newRow(qPrintable(QStringLiteral("Ctrl+S: %1").arg(QString::fromUtf8(name))))
            << texts.first << texts.second << false;
        QTest::newRow(qPrintable(QStringLiteral("关闭: %1").arg(QString::fromUtf8(name))))
            << texts.first << texts.second << true;
    }
}

// Date texts that the date box cannot show must be written back with the same value and the same
// storage class, whichever way the save is started.
void TestEditorSaving::storedDatesTheBoxCannotShowAreKept()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, closing);
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("起始时间"), start}, {QStringLiteral("截止时间"), end}});
    // As the field holds them ("2001" is stored as a number by the field's type).
    const QString startBefore = storedAs(QStringLiteral("起始时间"));
    const QString endBefore = storedAs(QStringLiteral("截止时间"));
    // Only the value part is checked here, because the type the field gives the insert, such as a
    // number for "2001", is what the later comparison keeps.
    QVERIFY(startBefore.endsWith(QLatin1Char(':') + start));
    QVERIFY(endBefore.endsWith(QLatin1Char(':') + end));
    auto w = openEditor(folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    line(w.get(), "txtSecretPeriod")->setText(QStringLiteral("五年"));
    // Exit with a queued Yes must ask exactly the one save question and then hide the window.
    if (closing) {
        folder.dialogs.answer(Dialogs::Button::Yes);
        control<QToolBar>(w.get(), "Toolbar1")->findChild<QAction*>("Exit")->trigger();
        QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("记录已经被改变，是否保存？")});
        QVERIFY(!w->isVisible());
    } else {
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(' ')));
        QVERIFY(!w->dataChanged());
    }
    // Saved, and the two dates as they were.
    QCOMPARE(storedAs(QStringLiteral("保密期限")), QStringLiteral("text:五年"));
    QCOMPARE(storedAs(QStringLiteral("起始时间")), startBefore);
    QCOMPARE(storedAs(QStringLiteral("截止时间")), endBefore);
}

// A date the user types or picks replaces a kept text, is stored as yyyy-MM-dd, and is checked
// against the other date from then on.
void TestEditorSaving::pickedDateReplacesAKeptText()
{
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("起始时间"), QStringLiteral("abc")},
                           {QStringLiteral("截止时间"), QStringLiteral("2001-5-3 9:05")}});
    auto w = openEditor(folder);
    auto* startBox = control<QDateEdit>(w.get(), "txtStartDate");
    auto* endBox = control<QDateEdit>(w.get(), "txtEndDate");
    // The box shows "abc" as it was kept, while the text with a time shows the date it holds.
    QCOMPARE(startBox->text(), QStringLiteral("abc"));
    QCOMPARE(endBox->text(), QStringLiteral("2001-05-03"));
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Typed over the kept text, and picked; stored in the stored form, and the box shows dates from then on.
    startBox->setFocus();
    // Typing digits over the kept text gives a real date. The box then shows it in the stored
    // form.
    QTest::keyClicks(startBox, QStringLiteral("19990102"));
    QCOMPARE(startBox->date(), QDate(1999, 1, 2));
    endBox->setDate(QDate(2001, 5, 4));
    QCOMPARE(startBox->text(), QStringLiteral("1999-01-02"));
    save(w.get());
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(' ')));
    QCOMPARE(storedAs(QStringLiteral("起始时间")), QStringLiteral("text:1999-01-02"));
    QCOMPARE(storedAs(QStringLiteral("截止时间")), QStringLiteral("text:2001-05-04"));
    // The period is checked on the dates the user gave.
    endBox->setDate(QDate(1998, 1, 1));
    save(w.get());
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("截止日期 或者 起始日期输入不正确，请检查！")});
    QCOMPARE(storedAs(QStringLiteral("截止时间")), QStringLiteral("text:2001-05-04"));
}

// Creates the application and runs the private slots in order of declaration, each with its data
// rows.
QTEST_MAIN(TestEditorSaving)
#include "tst_editor_saving.moc"
