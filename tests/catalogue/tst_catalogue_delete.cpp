/*
 * Tests deleting a project from the frmVELK catalogue window. Each test starts from a new program
 * folder holding five projects of 2006. It lists them by year through listed(), selects a row,
 * sets the answer the fake dialogs will give, and clicks cmdDelete. It then checks the main row,
 * the eight child tables, the two side files, the list, the status bar and the messages shown. The
 * dialogs record every message, and listed() clears what loading showed, so last() and shown()
 * hold only what the deletion raised.
 */
#include "CatalogueFixture.h"

#include "catalogue/frmVELK.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>

using namespace catalogue_test;

// Deleting a project from the catalogue: its row, its child rows and its side files, as one.
class TestCatalogueDelete : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void answeringNoKeepsEverything();
    void deletesTheWholeProject();
    void selectsTheFollowingRow_data();
    void selectsTheFollowingRow();
    void deletingTheOnlyRow();
    void projectGoneMeanwhile();
    void failureLeavesTheProjectWhole();
    void sideFileThatCannotBeDeletedIsReported();

private:
    // Shows a window with the year 2006 loaded and its loading messages cleared; each test owns
    // the window it gets.
    std::unique_ptr<frmVELK> listed();
    void select(frmVELK& w, int row);

    std::unique_ptr<TestProgramFolder> m_folder;
    // Row i of the loaded list is m_numbers[i]: selecting row 2 asks about 200610103.
    const QStringList m_numbers{QStringLiteral("200610101"), QStringLiteral("200610102"), QStringLiteral("200610103"),
                                QStringLiteral("200610104"), QStringLiteral("200610105")};
};

// Runs before each test slot: the projects are named 项目 plus their last digit, so 200610103
// becomes 项目3.
void TestCatalogueDelete::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    for (const QString& n : m_numbers)
        insertProject(n, {{QStringLiteral("年度"), QStringLiteral("2006")},
                          {QStringLiteral("中文名称"), QStringLiteral("项目") + n.right(1)}});
}

// Drops the folder after each test so the next init builds its own.
void TestCatalogueDelete::cleanup()
{
    m_folder.reset();
}

// Picks 2006 from the year box when it is offered, otherwise types it, since the box may not list
// it yet. Clearing the dialogs afterwards lets deletesTheWholeProject expect exactly one message
// shown.
std::unique_ptr<frmVELK> TestCatalogueDelete::listed()
{
    auto w = std::make_unique<frmVELK>(m_folder->dialogs);
    w->show();
    auto* box = child<QComboBox>(w.get(), "cboYear");
    if (const int i = box->findText(QStringLiteral("2006")); i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(QStringLiteral("2006"));
    click(w.get(), "cmdLoad");
    m_folder->dialogs.clear();
    return w;
}

void TestCatalogueDelete::select(frmVELK& w, int row)
{
    auto* list = child<QTreeView>(&w, "lvw1");
    setListCurrentRow(list, row);
}

void TestCatalogueDelete::answeringNoKeepsEverything()
{
    // One row in each of the eight child tables, plus the side files; answering No must leave all
    // of them and leave the status bar empty.
    insertChildRows(m_numbers[2]);
    writeSideFiles(m_numbers[2]);
    auto w = listed();
    select(*w, 2);
    m_folder->dialogs.answer(Dialogs::Button::No);
    click(w.get(), "cmdDelete");

    const auto& question = m_folder->dialogs.last().message;
    QCOMPARE(question.text,
             QStringLiteral("当前成果记录编号: '200610103'\n记录删除后,不能再恢复, 请再次确认是否删除当前记录 ?"));
    QCOMPARE(question.title, QStringLiteral("删除记录"));
    QCOMPARE(question.icon, Dialogs::Icon::Question);
    QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(question.defaultButton, Dialogs::Button::No);
    QCOMPARE(listRowCount(child<QTreeView>(w.get(), "lvw1")), 5);
    QCOMPARE(childRowCounts(m_numbers[2]), QList<int>(8, 1));
    QVERIFY(QFile::exists(sideFile(m_numbers[2], SideFiles::Kind::Attachment)));
    QCOMPARE(child<QStatusBar>(w.get(), "StatusBar1")->currentMessage(), QString());
}

void TestCatalogueDelete::deletesTheWholeProject()
{
    insertChildRows(m_numbers[1]);
    writeSideFiles(m_numbers[1]);
    insertChildRows(m_numbers[0]);
    auto w = listed();
    auto* status = child<QStatusBar>(w.get(), "StatusBar1");
    QStringList stages;
    // Collects each stage message in order; the empty message that clears the bar is skipped here
    // and checked once the deletion ends.
    connect(status, &QStatusBar::messageChanged, this, [&stages](const QString& text) {
        if (!text.isEmpty())
            stages.append(text);
    });
    select(*w, 1);
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click(w.get(), "cmdDelete");

    QCOMPARE(m_folder->dialogs.shown().size(), 1); // the question alone
    // Stages run from the main table through the child tables to 推广应用证明, which comes last.
    QCOMPARE(stages, (QStringList{QStringLiteral("正在删除申报书中的记录......"),
                                  QStringLiteral("正在删除'完成人员'数据库中的记录......"),
                                  QStringLiteral("正在删除'完成单位'数据库中的记录......"),
                                  QStringLiteral("正在删除'曾获奖励情况'数据库中的记录......"),
                                  QStringLiteral("正在删除'申请获得专利情况'数据库中的记录......"),
                                  QStringLiteral("正在删除'审查表'数据库中的记录......"),
                                  QStringLiteral("正在删除'推广应用证明'中有关的记录......")}));
    QCOMPARE(status->currentMessage(), QString());
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {m_numbers[1]}).toInt(),
             0);
    QCOMPARE(childRowCounts(m_numbers[1]), QList<int>(8, 0));
    // The neighbouring project's child rows must survive: deletion is keyed on the selected number
    // alone.
    QCOMPARE(childRowCounts(m_numbers[0]), QList<int>(8, 1));
    for (const auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
        QVERIFY(!QFile::exists(sideFile(m_numbers[1], kind)));

    // A project created again under the number starts without child rows.
    insertProject(m_numbers[1]);
    QCOMPARE(childRowCounts(m_numbers[1]), QList<int>(8, 0));
}

void TestCatalogueDelete::selectsTheFollowingRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("running");
    // Deleting the middle row leaves the running numbers 1, 2, 4, 5 as they were and selects the
    // following 200610104. Deleting the last row has no row after it, so the one before, again
    // 200610104, is selected.
    QTest::newRow("middle row") << 2 << QStringLiteral("200610104")
                                << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                               QStringLiteral("5")};
    QTest::newRow("last row") << 4 << QStringLiteral("200610104")
                              << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                             QStringLiteral("4")};
}

void TestCatalogueDelete::selectsTheFollowingRow()
{
    QFETCH(int, row);
    QFETCH(QString, selected);
    QFETCH(QStringList, running);
    auto w = listed();
    select(*w, row);
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click(w.get(), "cmdDelete");
    auto* list = child<QTreeView>(w.get(), "lvw1");
    QCOMPARE(column(list, 0), running);
    QCOMPARE(listText(list, listCurrentRow(list), 1), selected);
    QCOMPARE(child<QLineEdit>(w.get(), "txtQxID")->text(), selected);
    // The title gives the current position among the four left, e.g. current row 2 shows "Velk目录 -
    // 3/4".
    QCOMPARE(w->windowTitle(), QStringLiteral("Velk目录 - %1/4").arg(listCurrentRow(list) + 1));
}

void TestCatalogueDelete::deletingTheOnlyRow()
{
    // Leaves only 200610101, so the deletion empties the list.
    for (int i = 1; i < m_numbers.size(); ++i)
        execSql(QStringLiteral("DELETE FROM \"申报书\" WHERE \"项目编号\" = ?"), {m_numbers[i]});
    auto w = listed();
    // The editor factory yields a bare dialog, and loading again lists the single project, with
    // cmdNext enabled before the deletion.
    w->setEditorFactory([](QWidget* parent) { return new QDialog(parent); });
    click(w.get(), "cmdLoad");
    QVERIFY(child<QAbstractButton>(w.get(), "cmdNext")->isEnabled());
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click(w.get(), "cmdDelete");

    QCOMPARE(listRowCount(child<QTreeView>(w.get(), "lvw1")), 0);
    QCOMPARE(child<QLineEdit>(w.get(), "txtQxID")->text(), QString());
    QCOMPARE(child<QLineEdit>(w.get(), "txtCname")->text(), QString());
    QVERIFY(!child<QAbstractButton>(w.get(), "cmdEdit")->isEnabled());
    QVERIFY(!child<QAbstractButton>(w.get(), "cmdDelete")->isEnabled());
    QVERIFY(child<QAbstractButton>(w.get(), "cmdNext")->isEnabled()); // keeps its state
    // With no rows left, the title loses its position part.
    QCOMPARE(w->windowTitle(), QStringLiteral("Velk目录"));
}

void TestCatalogueDelete::projectGoneMeanwhile()
{
    insertChildRows(m_numbers[3]);
    auto w = listed();
    // The row vanishes from the database after the list was loaded, so the window still shows it.
    // Deleting then finds no main row, warns, and touches neither the list nor the child rows.
    execSql(QStringLiteral("DELETE FROM \"申报书\" WHERE \"项目编号\" = ?"), {m_numbers[3]});
    select(*w, 3);
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click(w.get(), "cmdDelete");
    const auto& box = m_folder->dialogs.last().message;
    QCOMPARE(box.text, QStringLiteral("好像有点不大对劲, 怎么在申报书中没有找到该编号的记录呢 !"));
    QCOMPARE(box.title, QStringLiteral("删除记录"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(listRowCount(child<QTreeView>(w.get(), "lvw1")), 5);
    QCOMPARE(childRowCounts(m_numbers[3]), QList<int>(8, 1));
    QCOMPARE(child<QStatusBar>(w.get(), "StatusBar1")->currentMessage(), QString());
}

void TestCatalogueDelete::failureLeavesTheProjectWhole()
{
    insertChildRows(m_numbers[0]);
    writeSideFiles(m_numbers[0]);
    // The trigger aborts any delete on 推广应用证明, the last stage. The checks below expect the main
    // row, all child rows and both side files to remain, and the error text to carry the trigger's
    // message.
    execSql(QStringLiteral(
        "CREATE TRIGGER fail BEFORE DELETE ON \"推广应用证明\" BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    auto w = listed();
    select(*w, 0);
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click(w.get(), "cmdDelete");

    const auto& box = m_folder->dialogs.last().message;
    QVERIFY(box.text.contains(QStringLiteral("injected failure")));
    QCOMPARE(box.title, QStringLiteral("错误提示"));
    QCOMPARE(box.icon, Dialogs::Icon::Critical);
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {m_numbers[0]}).toInt(),
             1);
    QCOMPARE(childRowCounts(m_numbers[0]), QList<int>(8, 1));
    QVERIFY(QFile::exists(sideFile(m_numbers[0], SideFiles::Kind::DetailContent)));
    QVERIFY(QFile::exists(sideFile(m_numbers[0], SideFiles::Kind::Attachment)));
    // The list keeps all five rows after the failed deletion.
    QCOMPARE(listRowCount(child<QTreeView>(w.get(), "lvw1")), 5);
    QCOMPARE(child<QStatusBar>(w.get(), "StatusBar1")->currentMessage(), QString());
}

void TestCatalogueDelete::sideFileThatCannotBeDeletedIsReported()
{
    insertChildRows(m_numbers[0]);
    writeFile(sideFile(m_numbers[0], SideFiles::Kind::DetailContent), "detail");
    // A folder under the attachment's name: it exists and cannot be removed as a file.
    const QString stuck = sideFile(m_numbers[0], SideFiles::Kind::Attachment);
    QVERIFY(QDir().mkpath(stuck + QStringLiteral("/inside")));
    auto w = listed();
    select(*w, 0);
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click(w.get(), "cmdDelete");

    // Two messages: the question, then one warning that names the path that stayed, in native
    // separators.
    QCOMPARE(m_folder->dialogs.shown().size(), 2);
    const auto& box = m_folder->dialogs.last().message;
    QVERIFY(box.text.contains(QDir::toNativeSeparators(stuck)));
    QCOMPARE(box.title, QStringLiteral("删除记录"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    // The rows are gone all the same, and so is the file that could be deleted.
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {m_numbers[0]}).toInt(),
             0);
    // A side file that cannot be removed does not undo the rows.
    QCOMPARE(childRowCounts(m_numbers[0]), QList<int>(8, 0));
    QVERIFY(!QFile::exists(sideFile(m_numbers[0], SideFiles::Kind::DetailContent)));
    // The list drops the row even though one side file stayed.
    QCOMPARE(listRowCount(child<QTreeView>(w.get(), "lvw1")), 4);
}

// Builds the application object and runs every private slot, calling init and cleanup around each;
// the moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestCatalogueDelete)
#include "tst_catalogue_delete.moc"
