/*
 * Checks that a register window's delete question cannot be re-entered, for the three windows
 * listed in the data function. Each row supplies a window factory, the SQL that fills the rows and
 * the table they live in. The test fills the table, opens the window and selects the middle row.
 * It then presses 删除, and a dialog hook clicks 删除 again as soon as the first question shows.
 * Finally it checks that only one question was asked, and that the list and the table both lost
 * just the selected row.
 */
#include "ListClicks.h"
#include "OutsideReader.h"
#include "TestProgramFolder.h"
#include "UserInput.h"

#include "catalogue/ExpertRegisterWindow.h"
#include "core/MyGlobal.h"
#include "reference/frmModifyUnit.h"
#include "reference/frmReferenceTable.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

// The register windows that ask before they delete the selected row: a second 删除 that comes while the question
// is open (the user's click on the button, given here from the question's own answer) does nothing, and the row
// asked about is the one deleted, in the list and in the table alike.
class TestQuestionReentry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondDeleteWhileTheQuestionIsOpen_data();
    void secondDeleteWhileTheQuestionIsOpen();
};

namespace {

using Opener = std::function<std::unique_ptr<QDialog>(Dialogs&)>;

} // namespace

// Needed so the std::function type can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Opener)

void TestQuestionReentry::secondDeleteWhileTheQuestionIsOpen_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QString>("fill");  // the rows the window lists
    QTest::addColumn<QString>("table"); // where they are stored
    QTest::newRow("unit codes") << Opener([](Dialogs& d) { return std::make_unique<frmModifyUnit>(d); })
                                << QStringLiteral("INSERT INTO \"单位代码\" (\"编号\", \"名称\") VALUES "
                                                  "('01', '甲局'), ('02', '乙局'), ('03', '丙局')")
                                << QStringLiteral("单位代码");
    QTest::newRow("experts") << Opener([](Dialogs& d) { return std::make_unique<frmSpecialist>(d); })
                             << QStringLiteral("INSERT INTO \"评委库\" (\"姓名\") VALUES ('甲'), ('乙'), ('丙')")
                             << QStringLiteral("评委库");
    QTest::newRow("task sources")
        << Opener([](Dialogs& d) { return std::make_unique<frmReferenceTable>(d, ReferenceTable::TaskSrc); })
        << QStringLiteral(
               "INSERT INTO \"任务来源\" (\"编号\", \"任务来源\") VALUES ('71', '甲'), ('72', '乙'), ('73', '丙')")
        << QStringLiteral("任务来源");
}

void TestQuestionReentry::secondDeleteWhileTheQuestionIsOpen()
{
    QFETCH(Opener, open);
    QFETCH(QString, fill);
    QFETCH(QString, table);
    TestProgramFolder folder;
    execSql(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    execSql(fill);
    auto w = open(folder.dialogs);
    QVERIFY(showActive(w.get()));
    auto* list = w->findChild<QTreeWidget*>();
    auto* cmdDelete = w->findChild<QPushButton*>(QStringLiteral("cmdDelete"));
    QVERIFY(list && cmdDelete);
    QCOMPARE(list->topLevelItemCount(), 3);
    // Row 1 is the middle of three, so a correct delete leaves rows 0 and 2, and row 2 becomes
    // current.
    clickListRow(list, 1);
    QStringList rows;
    for (int i = 0; i < 3; ++i)
        rows.append(list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1));

    int questions = 0;
    // The hook clicks only on the first question, so any question the nested click opened would
    // raise the count without clicking again.
    folder.dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
        if (++questions == 1)
            QTest::mouseClick(cmdDelete, Qt::LeftButton);
    };
    // Two Yes answers are queued so that a second question, if one were opened, would also be
    // accepted and show up as questions == 2.
    folder.dialogs.answer(Dialogs::Button::Yes);
    folder.dialogs.answer(Dialogs::Button::Yes);
    cmdDelete->click();
    // Cleared before the locals that the hook captures by reference (questions, cmdDelete) go out
    // of scope while folder still holds it.
    folder.dialogs.onShown = nullptr;

    QCOMPARE(questions, 1);
    QStringList left;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        left.append(list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1));
    QCOMPARE(left, (QStringList{rows.at(0), rows.at(2)}));
    QCOMPARE(list->currentItem()->text(0) + QLatin1Char('|') + list->currentItem()->text(1), rows.at(2));
    // The count is read back from the database file, so the check covers storage and not only the
    // list.
    QCOMPARE(outside::value(MyGlobal::DatabasePath, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt(),
             2);
}

QTEST_MAIN(TestQuestionReentry)
#include "tst_question_reentry.moc"
