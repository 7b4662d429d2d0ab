/*
 * Exercises the initialisation window, which lists the project tables with tick boxes and row
 * counts and, after a confirming Yes, empties the ticked ones. init gives each test a fresh
 * folder, unlocks AdminLock and fills the database with known counts. cleanup resets AdminLock,
 * which leaves it locked, as lockedWindowRefuses shows. The tests press cmdInit and compare table
 * counts, the list's count column and the recorded boxes before and after.
 */
#include "TestProgramFolder.h"

#include "app/AdminLock.h"
#include "app/frmInit.h"

#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// System initialisation: which tables it empties, what it leaves, and how a failure ends.
class TestSystemInit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsTheNineProjectTablesTickedWithCounts();
    void answeringNoDeletesNothing();
    void emptiesTheProjectTablesAndLeavesTheRest();
    void secondRunAsksAgainAndFindsNothingToDelete();
    void untickedTableIsLeftAndNoTickDisablesTheButton();
    void failedDeletionChangesNothingAndIsReported();
    void lockedWindowRefuses();
    void escapeDoesNotClose();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    ScriptedDialogs& dialogs() { return m_folder->dialogs; }
};

namespace {

// The nine tables the window lists, in its row order; fillDatabase also uses their positions for
// its row counts.
const QStringList ProjectTables = {
    QStringLiteral("申报书"),       QStringLiteral("完成人员"),     QStringLiteral("完成单位"),
    QStringLiteral("曾获奖励情况"), QStringLiteral("项目评价情况"), QStringLiteral("申请获得专利情况"),
    QStringLiteral("审查表1"),      QStringLiteral("审查表2"),      QStringLiteral("推广应用证明")};

// Tables that initialisation must leave as they were.
const QStringList OtherTables = {QStringLiteral("成果类别"),  QStringLiteral("单位代码"), QStringLiteral("民族"),
                                 QStringLiteral("评委库"),    QStringLiteral("填报说明"), QStringLiteral("口令表"),
                                 QStringLiteral("项目汇总表")};

// The table name is spliced into the SQL text, since identifiers cannot be bound as parameters.
qint64 rows(const QString& table)
{
    return querySql(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong();
}

// Two projects with rows in every child table (count = table's position + 1 rows in each child table), and
// a row in each auxiliary table that initialisation must not touch.
void fillDatabase()
{
    insertProject(QStringLiteral("200610101"));
    insertProject(QStringLiteral("200610102"));
    // Table t gets t + 1 rows, while the first table's two rows come from insertProject. So the
    // second table has 2 and the ninth has 9, matching the expected counts 2, 2, 3 … 9.
    for (int t = 1; t < ProjectTables.size(); ++t)
        for (int i = 0; i <= t; ++i)
            execSql(QStringLiteral("INSERT INTO \"%1\" (\"项目编号\") VALUES (?)").arg(ProjectTables[t]),
                    {QStringLiteral("200610101")});
    execSql(QStringLiteral("INSERT INTO \"评委库\" (\"姓名\") VALUES ('张三')"));
    execSql(QStringLiteral("INSERT INTO \"填报说明\" (\"编号\") VALUES ('1')"));
    execSql(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES ('Secret88')"));
    execSql(QStringLiteral("INSERT INTO \"项目汇总表\" (\"序号\") VALUES (1)"));
}

QMap<QString, qint64> counts(const QStringList& tables)
{
    QMap<QString, qint64> map;
    for (const QString& t : tables)
        map[t] = rows(t);
    return map;
}

QTreeWidget* list(frmInit& w)
{
    return w.findChild<QTreeWidget*>(QStringLiteral("lvw1"));
}

void pressInit(frmInit& w)
{
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdInit")), Qt::LeftButton);
}

// Column 2 of each row holds the record count as text.
QStringList countTexts(frmInit& w)
{
    QStringList texts;
    for (int i = 0; i < list(w)->topLevelItemCount(); ++i)
        texts.append(list(w)->topLevelItem(i)->text(2));
    return texts;
}

} // namespace

// Resets and then unlocks AdminLock, so every test except lockedWindowRefuses gets a window that
// acts.
void TestSystemInit::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    AdminLock::resetForNewRun();
    AdminLock::unlock();
    fillDatabase();
}

void TestSystemInit::cleanup()
{
    m_folder.reset();
    AdminLock::resetForNewRun();
}

// Even with the window shown, the list reports itself not visible; its nine rows are still
// numbered from 1, all ticked and counted.
void TestSystemInit::listsTheNineProjectTablesTickedWithCounts()
{
    frmInit w(dialogs());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("系统初始化"));
    QTreeWidget* lvw1 = list(w);
    QVERIFY(!lvw1->isVisible());
    QCOMPARE(lvw1->headerItem()->text(0), QStringLiteral("序号"));
    QCOMPARE(lvw1->headerItem()->text(1), QStringLiteral("数据库(表)名称"));
    QCOMPARE(lvw1->headerItem()->text(2), QStringLiteral("当前记录数"));
    QCOMPARE(lvw1->topLevelItemCount(), 9);
    for (int i = 0; i < 9; ++i) {
        QTreeWidgetItem* item = lvw1->topLevelItem(i);
        QCOMPARE(item->text(0), QString::number(i + 1));
        QCOMPARE(item->text(1), ProjectTables[i]);
        QCOMPARE(item->checkState(0), Qt::Checked);
    }
    QCOMPARE(countTexts(w), (QStringList{"2", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QVERIFY(dialogs().shown().isEmpty());
}

// A No answer deletes nothing, and the question is the only box; its default button is Yes.
void TestSystemInit::answeringNoDeletesNothing()
{
    const auto before = counts(ProjectTables);
    frmInit w(dialogs());
    // Queued before the press so the confirmation receives it; the window need not be shown for
    // the click.
    dialogs().answer(Dialogs::Button::No);
    pressInit(w);
    QCOMPARE(counts(ProjectTables), before);
    QCOMPARE(dialogs().messages().size(), 1);
    const auto& question = dialogs().last().message;
    QCOMPARE(question.text,
             QStringLiteral("!!! 初始化操作将删除所有选中数据库中的所有记录 !!!\n\n请您再次确认是否真的继续 ?"));
    QCOMPARE(question.title, QStringLiteral("严重警告"));
    QCOMPARE(question.icon, Dialogs::Icon::Question);
    QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(question.defaultButton, Dialogs::Button::Yes);
}

// A project-named file in work/ must survive, since only tables are emptied.
void TestSystemInit::emptiesTheProjectTablesAndLeavesTheRest()
{
    const QString sideFile = m_folder->filePath(QStringLiteral("work/200610101_附件内容.wrd"));
    {
        QFile f(sideFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("doc");
    }
    const auto others = counts(OtherTables);
    frmInit w(dialogs());
    w.show();
    dialogs().answer(Dialogs::Button::Yes);
    pressInit(w);

    for (const QString& t : ProjectTables)
        QCOMPARE(rows(t), 0);
    QCOMPARE(counts(OtherTables), others);
    QVERIFY(rows(QStringLiteral("成果类别")) > 0);
    QVERIFY(QFile::exists(sideFile));
    // The counts are refreshed after deleting, so every row now reads 0.
    QCOMPARE(countTexts(w), QStringList(9, QStringLiteral("0")));
    QVERIFY(w.isVisible());
    QCOMPARE(dialogs().messages().size(), 2);
    QCOMPARE(dialogs().last().message.text, QStringLiteral("祝贺你，初始化工作完成 !"));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("初始化"));
    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Warning);
}

// The second press still asks for confirmation and still reports success, even though a project
// was inserted after the first run.
void TestSystemInit::secondRunAsksAgainAndFindsNothingToDelete()
{
    frmInit w(dialogs());
    pressInit(w);
    // Rows added after the first run are not seen: every count shows 0, so nothing is deleted.
    insertProject(QStringLiteral("200610109"));
    // Clearing the record leaves only the second run's boxes to compare: the question, then the
    // success message.
    dialogs().clear();
    pressInit(w);
    QCOMPARE(dialogs().texts(),
             (QStringList{dialogs().messages().first().message.text, QStringLiteral("祝贺你，初始化工作完成 !")}));
    QCOMPARE(dialogs().messages().first().message.title, QStringLiteral("严重警告"));
    QCOMPARE(rows(QStringLiteral("申报书")), 1);
}

// Unticking one table keeps its rows. Unticking all of them disables cmdInit, and one tick enables
// it again.
void TestSystemInit::untickedTableIsLeftAndNoTickDisablesTheButton()
{
    frmInit w(dialogs());
    auto* cmdInit = w.findChild<QPushButton*>(QStringLiteral("cmdInit"));
    list(w)->topLevelItem(1)->setCheckState(0, Qt::Unchecked); // 完成人员
    QVERIFY(cmdInit->isEnabled());
    pressInit(w);
    QCOMPARE(rows(QStringLiteral("完成人员")), 2);
    QCOMPARE(rows(QStringLiteral("申报书")), 0);
    // The unticked row's count stays at 2.
    QCOMPARE(countTexts(w).at(1), QStringLiteral("2"));

    for (int i = 0; i < 9; ++i)
        list(w)->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!cmdInit->isEnabled());
    list(w)->topLevelItem(4)->setCheckState(0, Qt::Checked);
    QVERIFY(cmdInit->isEnabled());
}

void TestSystemInit::failedDeletionChangesNothingAndIsReported()
{
    // A trigger that aborts any delete on this table makes one deletion fail. Tables listed before
    // it, which would otherwise be emptied first, must also keep their rows.
    execSql(QStringLiteral(
        "CREATE TRIGGER \"keep\" BEFORE DELETE ON \"审查表2\" BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    const auto before = counts(ProjectTables);
    frmInit w(dialogs());
    dialogs().answer(Dialogs::Button::Yes);
    pressInit(w);
    QCOMPARE(counts(ProjectTables), before);
    QCOMPARE(dialogs().messages().size(), 2);
    const auto& report = dialogs().last().message;
    QVERIFY(report.text.contains(QStringLiteral("locked")));
    QCOMPARE(report.icon, Dialogs::Icon::Critical);
    QCOMPARE(report.title, QStringLiteral("系统初始化"));
    QVERIFY(!dialogs().texts().contains(QStringLiteral("祝贺你，初始化工作完成 !")));
    // The list still shows the counts from before the press.
    QCOMPARE(countTexts(w), (QStringList{"2", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

void TestSystemInit::lockedWindowRefuses()
{
    // Resetting without unlocking leaves the lock on, so the press shows only the locked text,
    // deletes nothing and closes the window.
    AdminLock::resetForNewRun();
    const auto before = counts(ProjectTables);
    frmInit w(dialogs());
    w.show();
    pressInit(w);
    QCOMPARE(dialogs().texts(), QStringList{AdminLock::LockedText});
    QCOMPARE(counts(ProjectTables), before);
    QVERIFY(!w.isVisible());
}

void TestSystemInit::escapeDoesNotClose()
{
    frmInit w(dialogs());
    w.show();
    // Neither Escape nor Return closes the window or raises a box.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Return);
    QVERIFY(w.isVisible());
    QVERIFY(dialogs().shown().isEmpty());
}

QTEST_MAIN(TestSystemInit)
#include "tst_system_init.moc"
