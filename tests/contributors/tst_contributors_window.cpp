// The frame of the contributor window: opening, saving, the tab switch, closing and the resize rule.
#include "ContributorsTestKit.h"
#include "OffscreenScreen.h"
#include "units/YearMonthEdit.h"

#include <QtTest>

using namespace contributorstest;
using Button = Dialogs::Button;

class TestContributorsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheFirstContributor();
    void projectWithoutContributors();
    void opensTwelveThousandTwipsWide();
    void closeQuestion_data();
    void closeQuestion();
    void escapeAndCloseBoxAskAlike();
    void failedDatabaseSaveKeepsChangesMarked();
    void tabSwitchQuestion_data();
    void tabSwitchQuestion();
    void tabSwitchWithEmptyNameAsksNothing();
    void saveWithEmptyNameSaysSo();
    void databaseThatCannotBeOpened();
};

namespace {

// Adds two contributors after openProject: rank 1 male and rank 2 female. first and second keep
// their IDs for lookups with field.
struct Fixture : WindowFixture
{
    qint64 first = 0;
    qint64 second = 0;

    Fixture()
    {
        openProject();
        first = addContributor(1, QStringLiteral("张三"), {{QStringLiteral("性别"), QStringLiteral("男")}});
        second = addContributor(2, QStringLiteral("李四"), {{QStringLiteral("性别"), QStringLiteral("女")}});
    }
    // Makes the period refuse the next save of the contributor sheet.
    void breakPeriod()
    {
        // 2005-03-02 to 2005-03-01: both boxes show the same month, but the start day falls after
        // the end day.
        userSetDate(c<YearMonthEdit>(QStringLiteral("txtDate11")), QDate(2005, 3, 2));
        userSetDate(c<YearMonthEdit>(QStringLiteral("txtDate12")), QDate(2005, 3, 1));
    }
};

} // namespace

// Opens on rank 1 with cmdDelete hidden on tab 0. An immediate save writes only the first
// contributor and clears the change mark, so the close that follows asks nothing.
void TestContributorsWindow::opensOnTheFirstContributor()
{
    Fixture f;
    auto* w = f.open();
    QCOMPARE(w->windowTitle(), QStringLiteral("主要完成人情况表"));
    QVERIFY(f.folder.dialogs.shown().isEmpty());
    QCOMPARE(f.c<QComboBox>(QStringLiteral("cboMC"))->currentText(), QStringLiteral("1"));
    QCOMPARE(f.c<QLineEdit>(QStringLiteral("txtName1"))->text(), QStringLiteral("张三"));
    auto* lvw1 = f.c<QTreeWidget>(QStringLiteral("lvw1"));
    QCOMPARE(selectedRow(lvw1), 0);
    QCOMPARE(column(lvw1, 2), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    QVERIFY(!f.c<QPushButton>(QStringLiteral("cmdDelete"))->isVisible());
    QVERIFY(f.c<QPushButton>(QStringLiteral("cmdOK"))->isEnabled());
    QCOMPARE(f.c<QTabWidget>(QStringLiteral("SSTab1"))->tabText(2), QStringLiteral("审查表(适用于基层厅局领导干部)"));

    // Saving at once writes the first contributor, and the list row shows what was stored.
    f.editBirthPlace(QStringLiteral("杭州"));
    f.click(QStringLiteral("cmdOK"));
    QCOMPARE(field(QStringLiteral("完成人员"), f.first, QStringLiteral("籍贯")).toString(), QStringLiteral("杭州"));
    QVERIFY(field(QStringLiteral("完成人员"), f.second, QStringLiteral("籍贯")).isNull());
    // Nothing is left to save: closing asks nothing.
    f.click(QStringLiteral("cmdClose"));
    QVERIFY(!w->isVisible());
    QVERIFY(f.folder.dialogs.shown().isEmpty());
}

// With a review sheet but no contributor, opening shows one warning and disables cmdOK. The list
// and name stay empty, and the birthday defaults to thirty years before the current year.
void TestContributorsWindow::projectWithoutContributors()
{
    TestProgramFolder folder;
    openProject();
    addSheet(QStringLiteral("审查表1"), QStringLiteral("王五"));
    frmQXTJ_T8 w(folder.dialogs);
    QVERIFY(showActive(&w));
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const auto& box = folder.dialogs.last().message;
    QCOMPARE(
        box.text,
        QStringLiteral("还没有该项目的主要完成人员信息，请先在主表(《基本情况》栏目中)中输入主要完成人名次及姓名 ！"));
    QCOMPARE(box.title, QStringLiteral("提示"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QVERIFY(!child<QPushButton>(&w, QStringLiteral("cmdOK"))->isEnabled());
    QCOMPARE(child<QTreeWidget>(&w, QStringLiteral("lvw1"))->topLevelItemCount(), 0);
    QVERIFY(child<QLineEdit>(&w, QStringLiteral("txtName1"))->text().isEmpty());
    QCOMPARE(child<YearMonthEdit>(&w, QStringLiteral("txtBirthday"))->fullDate().year(),
             QDate::currentDate().year() - 30);

    // The review tabs can be looked at and edited, but without contributors nothing asks to be saved.
    child<QTabWidget>(&w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    appendText(child<QPlainTextEdit>(&w, QStringLiteral("txtComment21")), QStringLiteral("abc"));
    // Cleared so that the check after closing sees only messages raised by the close.
    folder.dialogs.clear();
    QTest::mouseClick(child<QPushButton>(&w, QStringLiteral("cmdClose")), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(folder.dialogs.shown().isEmpty());
}

// At 96 dpi a pixel is 15 twips. So 12000 twips give 800 pixels, and the close button's right edge
// sits 50 twips inside the right border, which is 3 pixels after integer division.
void TestContributorsWindow::opensTwelveThousandTwipsWide()
{
    Fixture f;
    auto* w = f.open();
    QCOMPARE(w->width(), 12000 / 15);
    auto* close = f.c<QPushButton>(QStringLiteral("cmdClose"));
    QCOMPARE(close->mapTo(w, QPoint(close->width(), 0)).x(), w->width() - 50 / 15);
}

// Each row gives the answer to the close question, whether the save is made to fail, whether the
// window ends up closed, and the birthplace then stored. An empty text means nothing was written.
void TestContributorsWindow::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failSave");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("yes saves and closes") << int(Button::Yes) << false << true << QStringLiteral("杭州");
    QTest::newRow("no closes without saving") << int(Button::No) << false << true << QString();
    QTest::newRow("cancel stays open") << int(Button::Cancel) << false << false << QString();
    QTest::newRow("yes with a refused save stays open") << int(Button::Yes) << true << false << QString();
}

void TestContributorsWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, failSave);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    Fixture f;
    auto* w = f.open();
    f.editBirthPlace(QStringLiteral("杭州"));
    if (failSave)
        f.breakPeriod();
    f.folder.dialogs.answer(Button(answer));
    f.click(QStringLiteral("cmdClose"));
    // The close question is the first recorded message; a refused save adds its own message after
    // it.
    const auto& q = f.folder.dialogs.shown().first().message;
    QCOMPARE(q.text, QStringLiteral("数据已经被改变，是否保存？"));
    QCOMPARE(q.title, QStringLiteral("提示保存"));
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(q.icon, Dialogs::Icon::Question);
    if (failSave)
        QCOMPARE(f.folder.dialogs.last().message.text, QStringLiteral("起始日期 或 截止日期 输入不正确，请检查！"));
    QCOMPARE(w->isVisible(), !closed);
    QCOMPARE(field(QStringLiteral("完成人员"), f.first, QStringLiteral("籍贯")).toString(), stored);

    if (!closed) {
        // The changes are still marked: a second close asks again.
        f.folder.dialogs.clear();
        f.folder.dialogs.answer(Button::No);
        f.click(QStringLiteral("cmdClose"));
        QCOMPARE(f.folder.dialogs.shown().size(), 1);
        QVERIFY(!w->isVisible());
    }
}

// Escape and the close box both run the close question. With Cancel, Escape leaves the window open
// and close returns false. With No, close returns true.
void TestContributorsWindow::escapeAndCloseBoxAskAlike()
{
    Fixture f;
    auto* w = f.open();
    f.editBirthPlace(QStringLiteral("杭州"));
    f.folder.dialogs.answer(Button::Cancel);
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(w->isVisible());
    f.folder.dialogs.answer(Button::Cancel);
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(f.folder.dialogs.shown().size(), 2);
    f.folder.dialogs.answer(Button::No);
    QVERIFY(w->close());
    QVERIFY(!w->isVisible());
}

// A trigger aborts every update of the contributor table, so the save fails inside the database.
// The failure is shown with the database's error text under the window title, and the edit stays
// in its box.
void TestContributorsWindow::failedDatabaseSaveKeepsChangesMarked()
{
    Fixture f;
    auto* w = f.open();
    execSql(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON \"完成人员\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    f.editBirthPlace(QStringLiteral("杭州"));
    f.click(QStringLiteral("cmdOK"));
    QCOMPARE(f.folder.dialogs.shown().size(), 1);
    const auto& box = f.folder.dialogs.last().message;
    QVERIFY(box.text.contains(QStringLiteral("disk full")));
    QCOMPARE(box.title, QStringLiteral("主要完成人情况表"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(f.c<QLineEdit>(QStringLiteral("txtJG"))->text(), QStringLiteral("杭州"));

    // Moving to another contributor after Yes stays on the record whose save failed.
    f.folder.dialogs.clear();
    f.folder.dialogs.answer(Button::Yes);
    // The trigger still refuses, so the Yes leads to a second message and the row change is
    // dropped.
    clickListRow(f.c<QTreeWidget>(QStringLiteral("lvw1")), 1);
    QCOMPARE(f.folder.dialogs.shown().size(), 2); // the question, then the failure
    QCOMPARE(f.c<QLineEdit>(QStringLiteral("txtName1"))->text(), QStringLiteral("张三"));
    QCOMPARE(f.c<QComboBox>(QStringLiteral("cboMC"))->currentText(), QStringLiteral("1"));
    QCOMPARE(selectedRow(f.c<QTreeWidget>(QStringLiteral("lvw1"))), 0);

    // Closing still asks, and a Yes that fails again keeps the window open.
    f.folder.dialogs.clear();
    f.folder.dialogs.answer(Button::Yes);
    f.click(QStringLiteral("cmdClose"));
    QVERIFY(w->isVisible());
    // With the trigger gone, the same answer saves and closes, which shows the change was still
    // marked.
    execSql(QStringLiteral("DROP TRIGGER refuse"));
    f.folder.dialogs.answer(Button::Yes);
    f.click(QStringLiteral("cmdClose"));
    QVERIFY(!w->isVisible());
    QCOMPARE(field(QStringLiteral("完成人员"), f.first, QStringLiteral("籍贯")).toString(), QStringLiteral("杭州"));
}

// Leaving tab 0 with changes asks a Yes/No question. Only a refused save keeps tab 0 current.
void TestContributorsWindow::tabSwitchQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failSave");
    QTest::addColumn<int>("tabAfter");
    QTest::addColumn<QString>("stored");
    QTest::newRow("yes") << int(Button::Yes) << false << 1 << QStringLiteral("杭州");
    QTest::newRow("no") << int(Button::No) << false << 1 << QString();
    QTest::newRow("yes, refused") << int(Button::Yes) << true << 0 << QString();
}

void TestContributorsWindow::tabSwitchQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, failSave);
    QFETCH(int, tabAfter);
    QFETCH(QString, stored);
    Fixture f;
    auto* w = f.open();
    f.editBirthPlace(QStringLiteral("杭州"));
    if (failSave)
        f.breakPeriod();
    f.folder.dialogs.answer(Button(answer));
    auto* tabs = f.c<QTabWidget>(QStringLiteral("SSTab1"));
    // Switching tabs raises the question, answered by the reply queued just above.
    tabs->setCurrentIndex(1);
    const auto& q = f.folder.dialogs.shown().first().message;
    QCOMPARE(q.text, QStringLiteral("记录已被改变，是否保存？"));
    QCOMPARE(q.title, QStringLiteral("保存改变"));
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(tabs->currentIndex(), tabAfter);
    // cmdDelete is shown only when a tab other than the contributor tab is current.
    QCOMPARE(f.c<QPushButton>(QStringLiteral("cmdDelete"))->isVisible(), tabAfter != 0);
    QCOMPARE(field(QStringLiteral("完成人员"), f.first, QStringLiteral("籍贯")).toString(), stored);
    // The edit stays visible on the contributor tab in every case.
    QCOMPARE(f.c<QLineEdit>(QStringLiteral("txtJG"))->text(), QStringLiteral("杭州"));
    if (tabAfter == 1) {
        QCOMPARE(f.c<QLineEdit>(QStringLiteral("txtQxKind"))->text(), QStringLiteral("技术开发类"));
        // After the switch nothing is marked as changed: closing asks nothing.
        f.folder.dialogs.clear();
        f.click(QStringLiteral("cmdClose"));
        QVERIFY(f.folder.dialogs.shown().isEmpty());
        QVERIFY(!w->isVisible());
    }
}

// On a review tab whose name box is empty, edits cause no question on leaving the tab or on
// closing, and no sheet row is written.
void TestContributorsWindow::tabSwitchWithEmptyNameAsksNothing()
{
    Fixture f;
    auto* w = f.open();
    auto* tabs = f.c<QTabWidget>(QStringLiteral("SSTab1"));
    tabs->setCurrentIndex(2);
    // No sheets yet: the name box is empty, so edits are not offered for saving when the tab is left.
    QVERIFY(f.c<QComboBox>(QStringLiteral("cboName3"))->currentText().isEmpty());
    appendText(f.c<QPlainTextEdit>(QStringLiteral("txtComment31")), QStringLiteral("abc"));
    tabs->setCurrentIndex(0);
    QVERIFY(f.folder.dialogs.shown().isEmpty());
    QCOMPARE(f.c<QPlainTextEdit>(QStringLiteral("txtComment31"))->toPlainText(), QStringLiteral("abc"));
    f.click(QStringLiteral("cmdClose"));
    QVERIFY(!w->isVisible());
    QCOMPARE(rowCount(QStringLiteral("审查表2")), 0);
}

// With the review tab's name empty, cmdOK shows one refusal and writes no row to 审查表1.
void TestContributorsWindow::saveWithEmptyNameSaysSo()
{
    Fixture f;
    f.open();
    f.c<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
    appendText(f.c<QPlainTextEdit>(QStringLiteral("txtComment21")), QStringLiteral("abc"));
    f.click(QStringLiteral("cmdOK"));
    QCOMPARE(f.folder.dialogs.shown().size(), 1);
    QCOMPARE(f.folder.dialogs.last().message.text, QStringLiteral("姓名不能为空，请先选择或输入完成人的姓名！"));
    QCOMPARE(rowCount(QStringLiteral("审查表1")), 0);

    // Yes to the close question meets the same refusal and keeps the window open.
    f.folder.dialogs.clear();
    f.folder.dialogs.answer(Button::Yes);
    f.click(QStringLiteral("cmdClose"));
    // Two messages are recorded: the close question, then the same refusal.
    QCOMPARE(f.folder.dialogs.shown().size(), 2);
    QCOMPARE(f.folder.dialogs.last().message.text, QStringLiteral("姓名不能为空，请先选择或输入完成人的姓名！"));
    QVERIFY(f.window->isVisible());
}

// With no database file, opening reports one critical message titled with the window title and
// disables cmdOK. Switching tabs and closing still work.
void TestContributorsWindow::databaseThatCannotBeOpened()
{
    TestProgramFolder folder(false); // no database file
    // The project ID is set directly here, not through openProject.
    MyGlobal::CurrentItemId = kProject;
    frmQXTJ_T8 w(folder.dialogs);
    QVERIFY(showActive(&w));
    QCOMPARE(folder.dialogs.shown().size(), 1);
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("主要完成人情况表"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(!child<QPushButton>(&w, QStringLiteral("cmdOK"))->isEnabled());
    child<QTabWidget>(&w, QStringLiteral("SSTab1"))->setCurrentIndex(2);
    QVERIFY(w.close());
}

int main(int argc, char* argv[])
{
    // On a screen larger than the platform's 800×600: the window opens 12000 twips wide where its screen has room for
    // that.
    useOffscreenScreen(1280, 1024);
    QApplication app(argc, argv);
    // Forces 96 dpi so one pixel is 15 twips, matching the 12000 / 15 the width checks use.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestContributorsWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_contributors_window.moc"
