// Moving between contributors on tab 0: the rank chooser, the list, and the save question before a move.
#include "ContributorsTestKit.h"

#include <QtTest>

using namespace contributorstest;
using Button = Dialogs::Button;

class TestContributorsNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneQuestionAtATime_data();
    void oneQuestionAtATime();
    void listClickWithChanges_data();
    void listClickWithChanges();
    void rankChoiceWithChanges_data();
    void rankChoiceWithChanges();
    void clickingTheShownRowShowsStoredValues();
    void saveWritesTheContributorOnScreen_data();
    void saveWritesTheContributorOnScreen();
    void irregularRanksAreAllReachable();
    void vanishedRowKeepsTheSheet();
    void nullGraduationYearShowsEmpty();
};

namespace {

const QString kTable = QStringLiteral("完成人员");

struct Nav : WindowFixture
{
    QList<qint64> ids;

    Nav()
    {
        openProject();
        // Inserted out of rank order, so that the list order is not the ID order.
        const qint64 c = addContributor(3, QStringLiteral("王五"));
        const qint64 a = addContributor(1, QStringLiteral("张三"), {{QStringLiteral("籍贯"), QStringLiteral("北京")}});
        const qint64 b = addContributor(2, QStringLiteral("李四"));
        ids = {a, b, c};
    }
    QTreeWidget* list() { return c<QTreeWidget>(QStringLiteral("lvw1")); }
    QComboBox* rank() { return c<QComboBox>(QStringLiteral("cboMC")); }
    QString shownName() { return c<QLineEdit>(QStringLiteral("txtName1"))->text(); }
    QString birthPlace(int i) { return field(kTable, ids.at(i), QStringLiteral("籍贯")).toString(); }
};

} // namespace

void TestContributorsNavigation::oneQuestionAtATime_data()
{
    // Which question comes first: the move's, when another row is double-clicked in the tenth of a second before
    // 退出's delayed click after Alt+X; or the closing one, when the double-click comes while it is open.
    QTest::addColumn<bool>("moveFirst");
    QTest::addColumn<int>("answer");
    QTest::newRow("move's question, yes") << true << int(Button::Yes);
    QTest::newRow("move's question, no") << true << int(Button::No);
    QTest::newRow("closing question, yes") << false << int(Button::Yes);
    QTest::newRow("closing question, no") << false << int(Button::No);
    QTest::newRow("closing question, cancel") << false << int(Button::Cancel);
}

// One question at a time: what comes while one is open (退出's delayed click, the double-click on another row)
// does nothing, and the answer acts on the window as it was asked about.
void TestContributorsNavigation::oneQuestionAtATime()
{
    QFETCH(bool, moveFirst);
    QFETCH(int, answer);
    Nav n;
    n.open();
    n.editBirthPlace(QStringLiteral("杭州"));
    n.folder.dialogs.clear();
    // The list moves on a click (the first half of a double-click).
    const auto doubleClickSecondRow = [&n] {
        const QPoint at = n.list()->visualItemRect(n.list()->topLevelItem(1)).center();
        QTest::mouseClick(n.list()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(n.list()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    int questions = 0;
    n.folder.dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
        if (++questions != 1)
            return;
        if (!moveFirst)
            doubleClickSecondRow();
        QTest::qWait(300); // 退出's click comes due, if it has not come yet
    };
    n.folder.dialogs.answer(Button(answer));
    n.folder.dialogs.answer(Button::No);
    n.folder.dialogs.answer(Button::Yes);
    QTest::keyClick(n.window.get(), Qt::Key_X, Qt::AltModifier);
    if (moveFirst)
        doubleClickSecondRow();
    QTRY_COMPARE(questions, 1);
    QTest::qWait(300); // nothing left to come
    n.folder.dialogs.onShown = nullptr;

    QCOMPARE(n.folder.dialogs.texts(), QStringList{QStringLiteral("数据已经被改变，是否保存？")});
    QCOMPARE(n.folder.dialogs.last().message.buttons,
             moveFirst ? Dialogs::Buttons::YesNo : Dialogs::Buttons::YesNoCancel);
    const bool yes = answer == int(Button::Yes);
    QCOMPARE(n.birthPlace(0), yes ? QStringLiteral("杭州") : QStringLiteral("北京"));
    QVERIFY(n.birthPlace(1).isEmpty());
    if (moveFirst) {
        // The move asked about is made; the window stays, on the other row.
        QVERIFY(n.window->isVisible());
        QCOMPARE(n.list()->currentItem(), n.list()->topLevelItem(1));
        QCOMPARE(n.shownName(), QStringLiteral("李四"));
    } else {
        // Yes and No close the window; Cancel keeps it on the row with the edit.
        QCOMPARE(n.window->isVisible(), answer == int(Button::Cancel));
        QCOMPARE(n.list()->currentItem(), n.list()->topLevelItem(0));
        QCOMPARE(n.shownName(), QStringLiteral("张三"));
    }
}

void TestContributorsNavigation::listClickWithChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("yes saves the contributor left") << int(Button::Yes) << QStringLiteral("杭州");
    QTest::newRow("no drops the changes") << int(Button::No) << QStringLiteral("北京");
}

void TestContributorsNavigation::listClickWithChanges()
{
    QFETCH(int, answer);
    QFETCH(QString, stored);
    Nav n;
    n.open();
    n.editBirthPlace(QStringLiteral("杭州"));
    n.folder.dialogs.answer(Button(answer));
    clickListRow(n.list(), 2);
    QCOMPARE(n.folder.dialogs.shown().size(), 1);
    const auto& q = n.folder.dialogs.last().message;
    QCOMPARE(q.text, QStringLiteral("数据已经被改变，是否保存？"));
    QCOMPARE(q.title, QStringLiteral("提示保存"));
    QCOMPARE(q.defaultButton, Button::Yes);
    QCOMPARE(n.birthPlace(0), stored);
    QVERIFY(n.birthPlace(2).isEmpty());
    QCOMPARE(n.shownName(), QStringLiteral("王五"));
    QCOMPARE(n.rank()->currentText(), QStringLiteral("3"));
    QCOMPARE(selectedRow(n.list()), 2);
    QVERIFY(n.c<QLineEdit>(QStringLiteral("txtJG"))->text().isEmpty());
}

void TestContributorsNavigation::rankChoiceWithChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refuse");
    QTest::newRow("yes") << int(Button::Yes) << false;
    QTest::newRow("no") << int(Button::No) << false;
    QTest::newRow("yes, save refused") << int(Button::Yes) << true;
}

void TestContributorsNavigation::rankChoiceWithChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, refuse);
    Nav n;
    n.open();
    n.editBirthPlace(QStringLiteral("杭州"));
    if (refuse) {
        userSetDate(n.c<QDateEdit>(QStringLiteral("txtDate11")), QDate(2006, 1, 1));
        userSetDate(n.c<QDateEdit>(QStringLiteral("txtDate12")), QDate(2005, 1, 1));
    }
    n.folder.dialogs.answer(Button(answer));
    QVERIFY(pick(n.rank(), QStringLiteral("2")));
    QCOMPARE(n.folder.dialogs.shown().first().message.text, QStringLiteral("数据已经被改变，是否保存？"));
    if (refuse) {
        // The move does not happen: the sheet, the chooser and the list stay on the first contributor, with
        // its edits still marked as unsaved.
        QCOMPARE(n.folder.dialogs.shown().size(), 2);
        QCOMPARE(n.shownName(), QStringLiteral("张三"));
        QCOMPARE(n.rank()->currentText(), QStringLiteral("1"));
        QCOMPARE(selectedRow(n.list()), 0);
        QCOMPARE(n.c<QLineEdit>(QStringLiteral("txtJG"))->text(), QStringLiteral("杭州"));
        QCOMPARE(n.birthPlace(0), QStringLiteral("北京"));
        n.folder.dialogs.clear();
        n.folder.dialogs.answer(Button::Cancel);
        n.window->close();
        QCOMPARE(n.folder.dialogs.shown().size(), 1);
        return;
    }
    QCOMPARE(n.folder.dialogs.shown().size(), 1);
    QCOMPARE(n.birthPlace(0), answer == int(Button::Yes) ? QStringLiteral("杭州") : QStringLiteral("北京"));
    QCOMPARE(n.shownName(), QStringLiteral("李四"));
    QCOMPARE(selectedRow(n.list()), 1);
    // The save that follows writes the contributor now on screen.
    n.editBirthPlace(QStringLiteral("上海"));
    n.save();
    QCOMPARE(n.birthPlace(1), QStringLiteral("上海"));
    QCOMPARE(n.list()->topLevelItem(1)->text(2), QStringLiteral("李四"));
}

void TestContributorsNavigation::clickingTheShownRowShowsStoredValues()
{
    Nav n;
    n.open();
    n.editBirthPlace(QStringLiteral("杭州"));
    n.folder.dialogs.answer(Button::No);
    clickListRow(n.list(), 0);
    QCOMPARE(n.folder.dialogs.shown().size(), 1);
    QCOMPARE(n.c<QLineEdit>(QStringLiteral("txtJG"))->text(), QStringLiteral("北京"));
    // Choosing the rank already on screen asks nothing: nothing is left to save.
    QVERIFY(pick(n.rank(), QStringLiteral("1")));
    QCOMPARE(n.folder.dialogs.shown().size(), 1);
    n.folder.dialogs.clear();
    n.window->close();
    QVERIFY(n.folder.dialogs.shown().isEmpty());
}

void TestContributorsNavigation::saveWritesTheContributorOnScreen_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("list click") << QStringLiteral("click");
    QTest::newRow("rank chooser") << QStringLiteral("rank");
    QTest::newRow("keyboard in the list") << QStringLiteral("keys");
}

void TestContributorsNavigation::saveWritesTheContributorOnScreen()
{
    QFETCH(QString, way);
    Nav n;
    n.open();
    if (way == QLatin1String("click")) {
        clickListRow(n.list(), 2);
        clickListRow(n.list(), 1);
    } else if (way == QLatin1String("rank")) {
        QVERIFY(pick(n.rank(), QStringLiteral("3")));
        QVERIFY(pick(n.rank(), QStringLiteral("2")));
    } else {
        n.list()->setFocus();
        QTest::keyClick(n.list(), Qt::Key_End);
        QTest::keyClick(n.list(), Qt::Key_Up);
    }
    QCOMPARE(n.shownName(), QStringLiteral("李四"));
    QCOMPARE(n.rank()->currentText(), QStringLiteral("2"));
    QCOMPARE(selectedRow(n.list()), 1);
    n.editBirthPlace(QStringLiteral("广州"));
    n.save();
    QVERIFY(n.folder.dialogs.shown().isEmpty());
    QCOMPARE(n.birthPlace(1), QStringLiteral("广州"));
    QCOMPARE(n.birthPlace(0), QStringLiteral("北京"));
    QVERIFY(n.birthPlace(2).isEmpty());
}

void TestContributorsNavigation::irregularRanksAreAllReachable()
{
    TestProgramFolder folder;
    openProject();
    // A Null rank, a repeated rank and a gap, as an import may leave them.
    const qint64 gap = addContributor(9, QStringLiteral("戊"));
    const qint64 twinA = addContributor(2, QStringLiteral("乙"));
    const qint64 one = addContributor(1, QStringLiteral("甲"));
    const qint64 twinB = addContributor(2, QStringLiteral("丙"));
    const qint64 none = addContributor(QVariant(), QStringLiteral("丁"));
    const QList<qint64> order = {none, one, twinA, twinB, gap};
    frmQXTJ_T8 w(folder.dialogs);
    QVERIFY(showActive(&w));
    QVERIFY(folder.dialogs.shown().isEmpty());
    auto* list = child<QTreeWidget>(&w, QStringLiteral("lvw1"));
    auto* rank = child<QComboBox>(&w, QStringLiteral("cboMC"));
    QCOMPARE(column(list, 2), (QStringList{QStringLiteral("丁"), QStringLiteral("甲"), QStringLiteral("乙"),
                                           QStringLiteral("丙"), QStringLiteral("戊")}));
    QCOMPARE(column(list, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                           QStringLiteral("4"), QStringLiteral("5")}));
    QCOMPARE(rank->count(), 5);

    auto* jg = child<QLineEdit>(&w, QStringLiteral("txtJG"));
    auto* name = child<QLineEdit>(&w, QStringLiteral("txtName1"));
    for (int i = 0; i < order.size(); ++i) {
        // Reach each one through the rank chooser (the twins share a rank text) and save it.
        rank->setCurrentIndex(i);
        Q_EMIT rank->activated(i);
        QCOMPARE(name->text(), list->topLevelItem(i)->text(2));
        QCOMPARE(selectedRow(list), i);
        jg->setFocus();
        jg->selectAll();
        typeText(jg, QStringLiteral("地%1").arg(i));
        QTest::mouseClick(child<QPushButton>(&w, QStringLiteral("cmdOK")), Qt::LeftButton);
    }
    QVERIFY(folder.dialogs.shown().isEmpty());
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(field(kTable, order.at(i), QStringLiteral("籍贯")).toString(), QStringLiteral("地%1").arg(i));
}

void TestContributorsNavigation::vanishedRowKeepsTheSheet()
{
    Nav n;
    n.open();
    execSql(QStringLiteral("DELETE FROM \"完成人员\" WHERE \"ID\"=?"), {n.ids.at(2)});
    n.editBirthPlace(QStringLiteral("杭州"));
    QVERIFY(pick(n.rank(), QStringLiteral("3")));
    QCOMPARE(n.folder.dialogs.shown().size(), 1);
    const auto& m = n.folder.dialogs.last().message;
    QCOMPARE(m.text, QStringLiteral("Something wrong !"));
    QCOMPARE(m.title, QStringLiteral("Error in 完成人员"));
    QCOMPARE(m.icon, Dialogs::Icon::Critical);
    QCOMPARE(n.shownName(), QStringLiteral("张三"));
    QCOMPARE(n.rank()->currentText(), QStringLiteral("1"));
    // The edits on screen are still there and still marked.
    n.folder.dialogs.answer(Button::Yes);
    n.window->close();
    QCOMPARE(n.birthPlace(0), QStringLiteral("杭州"));
}

void TestContributorsNavigation::nullGraduationYearShowsEmpty()
{
    TestProgramFolder folder;
    openProject();
    addContributor(1, QStringLiteral("甲"), {{QStringLiteral("毕业时间"), QStringLiteral("1990")}});
    addContributor(2, QStringLiteral("乙"), {{QStringLiteral("毕业时间"), QVariant()}});
    frmQXTJ_T8 w(folder.dialogs);
    QVERIFY(showActive(&w));
    auto* year = child<QLineEdit>(&w, QStringLiteral("txtGraduateDate"));
    QCOMPARE(year->text(), QStringLiteral("1990"));
    clickListRow(child<QTreeWidget>(&w, QStringLiteral("lvw1")), 1);
    QVERIFY(year->text().isEmpty());
    QVERIFY(folder.dialogs.shown().isEmpty());
}

QTEST_MAIN(TestContributorsNavigation)
#include "tst_contributors_navigation.moc"
