/*
 * Tests the review-score dialog frmPScore and ReviewScoreStore against a database that a fresh
 * TestProgramFolder prepares for each test. Each test seeds the judge register in init and a
 * project row with insertProject, then opens the dialog through Window, which finds the four rows
 * of name, verdict and score widgets and the other controls by object name. The test drives those
 * widgets like a user and checks two things: what field reads back from the project table and
 * which messages the recorded Dialogs showed. Answers to questions must be queued on
 * m_folder->dialogs before the action that asks, and cleanup must destroy the folder before the
 * next init builds another.
 */
#include "TestProgramFolder.h"

#include "catalogue/ReviewScoreStore.h"
#include "catalogue/frmPScore.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "units/LimitedLineEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Expected window title; plain messages use it as their title too, and the save-failure message
// adds a suffix to it.
const QString Caption = QStringLiteral("专家评审情况");
// The project the dialog loads, because init stores it in MyGlobal::CurrentItemId; the
// missing-project test inserts a different number so nothing matches.
const QString ProjectNo = QStringLiteral("200110101");

// Reads one column of the ProjectNo row; the column name is spliced into the SQL text through
// db::quoteName, while the project number is bound as a parameter.
QVariant field(const QString& name)
{
    return querySql(QStringLiteral("SELECT %1 FROM \"申报书\" WHERE \"项目编号\" = ?").arg(db::quoteName(name)),
                    {ProjectNo});
}

// Shows a frmPScore and collects its widgets by object name, so the tests reach the same controls
// a user would.
struct Window
{
    explicit Window(Dialogs& dialogs) : w(dialogs)
    {
        w.show();
        // The window must be exposed before mouse clicks and key events sent to it take effect.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int i = 0; i < 4; ++i) {
            man[i] = w.findChild<QComboBox*>(QStringLiteral("cboMan_%1").arg(i));
            level[i] = w.findChild<QComboBox*>(QStringLiteral("cboLevel_%1").arg(i));
            score[i] = w.findChild<QLineEdit*>(QStringLiteral("txtScore_%1").arg(i));
            QVERIFY(man[i] && level[i] && score[i]);
        }
        comment = w.findChild<QPlainTextEdit*>(QStringLiteral("txtComment"));
        itemId = w.findChild<QLabel*>(QStringLiteral("lblItemID"));
        cmdSave = w.findChild<QPushButton*>(QStringLiteral("cmdSave"));
        cmdExit = w.findChild<QPushButton*>(QStringLiteral("cmdExit"));
        QVERIFY(comment && itemId && cmdSave && cmdExit);
    }
    // Clicking the buttons runs the dialog's own save and exit handling, including any question or
    // message it raises.
    void save() const { QTest::mouseClick(cmdSave, Qt::LeftButton); }
    void exit() const { QTest::mouseClick(cmdExit, Qt::LeftButton); }

    // Held by value, so the dialog is destroyed when the Window goes out of scope.
    frmPScore w;
    // Index 0 to 2 are the rows stored as 主审1 to 主审3, and index 3 is the row stored as 副审, 副审等级
    // and 副审评分.
    QComboBox* man[4] = {};
    QComboBox* level[4] = {};
    QLineEdit* score[4] = {};
    QPlainTextEdit* comment = nullptr;
    QLabel* itemId = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;
};

// Expected verdict list in order; entry 0 is the empty verdict, so a known verdict's position here
// is the index LevelIndexOf returns for it.
const QStringList Verdicts{QString(),
                           QStringLiteral("一等"),
                           QStringLiteral("二等"),
                           QStringLiteral("三等"),
                           QStringLiteral("不授奖"),
                           QStringLiteral("缓评")};

} // namespace

class TestReviewScores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void levelIndexOf_data();
    void levelIndexOf();
    void loadShowsStoredReview();
    void saveWritesNumberForms_data();
    void saveWritesNumberForms();
    void saveWritesNamesAndVerdicts();
    void typedNameSavedAsTyped();
    void verdictWithoutNameRefused();
    void nameTooLongReportedWithSaveTitle();
    void closeWithoutChangeAsksNothing();
    void closeAnswers_data();
    void closeAnswers();
    void closeYesWithRefusedSaveStaysOpen();
    void missingProjectReportedAndClosed();

private:
    // Kept in a unique_ptr so cleanup can choose the moment the folder is torn down.
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestReviewScores::init()
{
    // A new folder for each test; it sets MyGlobal::DatabasePath, which the next line requires.
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(!MyGlobal::DatabasePath.isEmpty());
    execSql(QStringLiteral("DELETE FROM \"评委库\""));
    // The names are inserted out of order; loadShowsStoredReview expects the box to list them as
    // Li, 张三, 王五, not in insertion order.
    execSql(QStringLiteral("INSERT INTO \"评委库\" (\"姓名\") VALUES ('王五'), ('Li'), ('张三')"));
    // Without this the dialog would look up no project or a stale one from an earlier test.
    MyGlobal::CurrentItemId = ProjectNo;
}

void TestReviewScores::cleanup()
{
    // The folder puts the shared variables back when it goes; the next one must come after that.
    m_folder.reset();
}

void TestReviewScores::levelIndexOf_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("index");
    // Matching is exact: null, empty, unknown text and a verdict with a trailing blank all give 0,
    // while each known verdict gives its position, for example 二等 gives 2.
    QTest::newRow("null") << QVariant() << 0;
    QTest::newRow("empty") << QVariant(QString()) << 0;
    for (int i = 1; i < Verdicts.size(); ++i)
        QTest::newRow(qPrintable(Verdicts.at(i))) << QVariant(Verdicts.at(i)) << i;
    QTest::newRow("other text") << QVariant(QStringLiteral("特等")) << 0;
    QTest::newRow("with a blank") << QVariant(QStringLiteral("一等 ")) << 0;
}

void TestReviewScores::levelIndexOf()
{
    QFETCH(QVariant, stored);
    QFETCH(int, index);
    QCOMPARE(ReviewScoreStore::LevelIndexOf(stored), index);
}

void TestReviewScores::loadShowsStoredReview()
{
    // Covers a registered name, a name missing from the register, an unknown verdict and a score
    // that went through float, so 0.1 is stored as its single-precision value.
    insertProject(ProjectNo, {{QStringLiteral("主审1"), QStringLiteral("张三")},
                              {QStringLiteral("主审等级1"), QStringLiteral("二等")},
                              {QStringLiteral("主审评分1"), 85.0},
                              {QStringLiteral("主审2"), QStringLiteral("手写的人")},
                              {QStringLiteral("主审评分2"), 12.5},
                              {QStringLiteral("副审等级"), QStringLiteral("特等")},
                              {QStringLiteral("副审评分"), double(float(0.1))},
                              {QStringLiteral("专家评审意见"), QStringLiteral("同意推荐")}});
    Window p(m_folder->dialogs);
    QCOMPARE(p.itemId->text(), QStringLiteral("项目编号：") + ProjectNo);
    QCOMPARE(p.w.windowTitle(), Caption);
    QStringList names;
    for (int i = 0; i < p.man[0]->count(); ++i)
        names.append(p.man[0]->itemText(i));
    // The register order shown in the first name box.
    QCOMPARE(names, (QStringList{QStringLiteral("Li"), QStringLiteral("张三"), QStringLiteral("王五")}));
    QStringList verdicts;
    for (int i = 0; i < p.level[3]->count(); ++i)
        verdicts.append(p.level[3]->itemText(i));
    QCOMPARE(verdicts, Verdicts);
    // Verdicts can only be picked from the list, but names can also be typed by hand.
    QVERIFY(!p.level[0]->isEditable());
    QVERIFY(p.man[0]->isEditable());

    QCOMPARE(p.man[0]->currentText(), QStringLiteral("张三"));
    QCOMPARE(p.level[0]->currentIndex(), 2);
    // A whole-number score shows with no decimal part.
    QCOMPARE(p.score[0]->text(), QStringLiteral("85"));
    QCOMPARE(p.man[1]->currentText(), QStringLiteral("手写的人"));
    QCOMPARE(p.score[1]->text(), QStringLiteral("12.5"));
    QCOMPARE(p.man[2]->currentText(), QString()); // Null fields show as empty text
    QCOMPARE(p.level[2]->currentIndex(), 0);
    QCOMPARE(p.score[2]->text(), QString());
    QCOMPARE(p.level[3]->currentIndex(), 0); // a verdict not in the list loads as the empty entry
    // The float-widened value reads back as the decimal that was meant.
    QCOMPARE(p.score[3]->text(), QStringLiteral("0.1"));
    QCOMPARE(p.comment->toPlainText(), QStringLiteral("同意推荐"));
    // Enter in the dialog triggers save.
    QVERIFY(p.cmdSave->isDefault());
}

void TestReviewScores::saveWritesNumberForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown"); // after opening again
    QTest::newRow("whole") << QStringLiteral("85") << 85.0 << QStringLiteral("85");
    QTest::newRow("unit after the number") << QStringLiteral("85分") << 85.0 << QStringLiteral("85");
    QTest::newRow("decimal") << QStringLiteral("12.5") << 12.5 << QStringLiteral("12.5");
    // The decimal typed, never its single-precision neighbour (0.100000001490116), within the seven significant
    // digits the box shows.
    QTest::newRow("one decimal") << QStringLiteral("0.1") << 0.1 << QStringLiteral("0.1");
    QTest::newRow("one decimal, 85.3") << QStringLiteral("85.3") << 85.3 << QStringLiteral("85.3");
    QTest::newRow("two decimals") << QStringLiteral("92.45") << 92.45 << QStringLiteral("92.45");
    // Both the stored and the shown value are cut to seven significant digits, so 85.123456789
    // becomes 85.12346.
    QTest::newRow("more digits than shown") << QStringLiteral("85.123456789") << 85.12346 << QStringLiteral("85.12346");
    // Blanks are dropped before parsing, and empty or non-numeric input saves as 0, not as null.
    QTest::newRow("blanks inside") << QStringLiteral(" 9 0") << 90.0 << QStringLiteral("90");
    QTest::newRow("empty") << QString() << 0.0 << QStringLiteral("0");
    QTest::newRow("not a number") << QStringLiteral("优") << 0.0 << QStringLiteral("0");
}

void TestReviewScores::saveWritesNumberForms()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    // Seeded with 77 so that every case, 0 included, visibly overwrites the stored score.
    insertProject(ProjectNo, {{QStringLiteral("主审评分3"), 77.0}});
    {
        Window p(m_folder->dialogs);
        p.score[2]->setText(typed);
        p.save();
        QVERIFY(m_folder->dialogs.shown().isEmpty());
        p.exit(); // saved: no question
        QVERIFY(m_folder->dialogs.shown().isEmpty());
        QVERIFY(!p.w.isVisible());
    }
    QCOMPARE(field(QStringLiteral("主审评分3")).toDouble(), stored);
    // Matching by value in SQL proves the column holds exactly that double, not just something
    // that converts to it.
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"主审评分3\" = ?"), {stored}).toInt(), 1);
    Window again(m_folder->dialogs);
    QCOMPARE(again.score[2]->text(), shown);
}

void TestReviewScores::saveWritesNamesAndVerdicts()
{
    insertProject(ProjectNo, {{QStringLiteral("副审等级"), QStringLiteral("特等")},
                              {QStringLiteral("专家评审意见"), QStringLiteral("旧意见")}});
    Window p(m_folder->dialogs);
    p.man[0]->setCurrentIndex(1); // chosen from the register
    p.level[0]->setCurrentIndex(1);
    // The apostrophe must come back unchanged in the stored name.
    p.man[1]->setEditText(QStringLiteral("O'Neil")); // typed by hand, name without verdict
    p.level[3]->setCurrentIndex(0);
    p.score[3]->setText(QStringLiteral("60")); // score without a name
    p.comment->setPlainText(QString());
    p.save();
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(field(QStringLiteral("主审1")).toString(), QStringLiteral("张三"));
    QCOMPARE(field(QStringLiteral("主审等级1")).toString(), QStringLiteral("一等"));
    QCOMPARE(field(QStringLiteral("主审2")).toString(), QStringLiteral("O'Neil"));
    QCOMPARE(field(QStringLiteral("主审等级2")).toString(), QString());
    QCOMPARE(field(QStringLiteral("副审等级")).toString(), QString()); // the unknown verdict is replaced
    QCOMPARE(field(QStringLiteral("副审评分")).toDouble(), 60.0);
    QCOMPARE(field(QStringLiteral("专家评审意见")).toString(), QString());
    QVERIFY(!field(QStringLiteral("专家评审意见")).isNull());
}

void TestReviewScores::typedNameSavedAsTyped()
{
    // Many names begin with another one: typing 王伟 must not store the registered 王伟东.
    execSql(QStringLiteral("INSERT INTO \"评委库\" (\"姓名\") VALUES ('王伟东')"));
    insertProject(ProjectNo);
    Window p(m_folder->dialogs);
    p.man[0]->lineEdit()->clear();
    p.man[0]->setFocus();
    // Each character goes in as its own key press with text, so the combo box handles it as
    // typing, including any completion.
    for (const QChar c : QStringLiteral("王伟")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(p.man[0]->lineEdit(), &key);
    }
    QCOMPARE(p.man[0]->currentText(), QStringLiteral("王伟"));
    p.save();
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(field(QStringLiteral("主审1")).toString(), QStringLiteral("王伟"));
}

void TestReviewScores::verdictWithoutNameRefused()
{
    insertProject(ProjectNo, {{QStringLiteral("主审1"), QStringLiteral("王五")}});
    Window p(m_folder->dialogs);
    p.man[0]->setEditText(QStringLiteral("张三"));
    p.score[0]->setText(QStringLiteral("90"));
    p.level[1]->setCurrentIndex(1); // 一等 for row 2, whose name is empty
    p.save();
    // The whole save is refused with one plain message whose title is the caption alone.
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("请输入评审专家的姓名 ！")});
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::None);
    QCOMPARE(m_folder->dialogs.last().message.title, Caption);
    // No row is written, not even the valid one.
    QCOMPARE(field(QStringLiteral("主审1")).toString(), QStringLiteral("王五"));
    QVERIFY(field(QStringLiteral("主审评分1")).isNull());
}

void TestReviewScores::nameTooLongReportedWithSaveTitle()
{
    insertProject(ProjectNo);
    Window p(m_folder->dialogs);
    // Eleven characters are typed and ten are kept, which is 20 bytes at two bytes each.
    p.man[3]->setEditText(QString(11, QChar(0x540D))); // typed: the box takes the field's 20 bytes
    QCOMPARE(p.man[3]->currentText(), QString(10, QChar(0x540D)));
    // A longer text set by code (as a stored one is shown) is refused by the field.
    LimitedLineEdit::setListTextByCode(p.man[3], QString(11, QChar(0x540D))); // 22 bytes for a field of 20
    p.save();
    // Exactly one message, and the suffix on its title sets it apart from the validation message.
    QCOMPARE(m_folder->dialogs.messages().size(), 1);
    QCOMPARE(m_folder->dialogs.last().message.title, Caption + QStringLiteral("[保存]"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::None);
    // man[3] is stored as 副审, so nothing was written.
    QVERIFY(field(QStringLiteral("副审")).isNull());
    // Still changed: closing asks.
    m_folder->dialogs.answer(Dialogs::Button::No);
    p.exit();
    QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("数据已经改变，是否需要保存？"));
    QVERIFY(!p.w.isVisible());
}

void TestReviewScores::closeWithoutChangeAsksNothing()
{
    insertProject(ProjectNo, {{QStringLiteral("主审1"), QStringLiteral("张三")}, {QStringLiteral("主审评分1"), 85.0}});
    Window p(m_folder->dialogs);
    // With no edits, a title-bar close must not ask anything.
    p.w.close();
    QVERIFY(!p.w.isVisible());
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestReviewScores::closeAnswers_data()
{
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("stored");
    // Yes saves and closes, No closes with the old text still stored, and Cancel keeps the window
    // open with nothing written.
    QTest::newRow("yes saves and closes") << Dialogs::Button::Yes << false << QStringLiteral("新意见");
    QTest::newRow("no closes unsaved") << Dialogs::Button::No << false << QStringLiteral("旧意见");
    QTest::newRow("cancel stays open") << Dialogs::Button::Cancel << true << QStringLiteral("旧意见");
}

void TestReviewScores::closeAnswers()
{
    QFETCH(Dialogs::Button, answer);
    QFETCH(bool, open);
    QFETCH(QString, stored);
    insertProject(ProjectNo, {{QStringLiteral("专家评审意见"), QStringLiteral("旧意见")}});
    Window p(m_folder->dialogs);
    p.comment->setPlainText(QStringLiteral("新意见"));
    // The question is modal, so its answer has to be queued before close is called.
    m_folder->dialogs.answer(answer);
    p.w.close(); // the title-bar button
    const auto& q = m_folder->dialogs.last().message;
    QCOMPARE(q.text, QStringLiteral("数据已经改变，是否需要保存？"));
    QCOMPARE(q.title, Caption);
    QCOMPARE(q.icon, Dialogs::Icon::Question);
    QCOMPARE(q.buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(p.w.isVisible(), open);
    QCOMPARE(field(QStringLiteral("专家评审意见")).toString(), stored);

    if (open) {
        // Still usable: a later save writes the row, and then closing asks nothing.
        p.save();
        QCOMPARE(field(QStringLiteral("专家评审意见")).toString(), QStringLiteral("新意见"));
        const int shown = int(m_folder->dialogs.shown().size());
        QTest::keyClick(&p.w, Qt::Key_Escape);
        QVERIFY(!p.w.isVisible());
        QCOMPARE(int(m_folder->dialogs.shown().size()), shown);
    }
}

void TestReviewScores::closeYesWithRefusedSaveStaysOpen()
{
    insertProject(ProjectNo);
    Window p(m_folder->dialogs);
    // Index 5 is 缓评, given to a row whose name is empty.
    p.level[2]->setCurrentIndex(5); // 缓评 without a name
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    p.exit();
    // Yes leads to a save, the save is refused, and the window stays open with both messages
    // recorded.
    QCOMPARE(m_folder->dialogs.texts(),
             (QStringList{QStringLiteral("数据已经改变，是否需要保存？"), QStringLiteral("请输入评审专家的姓名 ！")}));
    QVERIFY(p.w.isVisible());
    QVERIFY(field(QStringLiteral("主审等级3")).isNull());

    // The user can mend the input and leave with a save.
    p.man[2]->setEditText(QStringLiteral("张三"));
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    p.exit();
    QVERIFY(!p.w.isVisible());
    QCOMPARE(field(QStringLiteral("主审等级3")).toString(), QStringLiteral("缓评"));
    QCOMPARE(field(QStringLiteral("主审3")).toString(), QStringLiteral("张三"));
}

void TestReviewScores::missingProjectReportedAndClosed()
{
    insertProject(QStringLiteral("200110102"));
    // Opened with exec instead of Window, because the dialog has to reject itself once the event
    // loop is running.
    frmPScore w(m_folder->dialogs);
    QTimer guard;
    guard.setSingleShot(true);
    // A safety timer rejects the dialog after 5 seconds, so a hang fails the test instead of
    // blocking it.
    QObject::connect(&guard, &QTimer::timeout, &w, &QDialog::reject);
    guard.start(5000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(w.exec(), int(QDialog::Rejected));
    // Finishing well under the timer's 5 seconds shows that the dialog closed itself rather than
    // being closed by the guard.
    QVERIFY(clock.elapsed() < 4000);
    QCOMPARE(m_folder->dialogs.messages().size(), 1);
    QCOMPARE(m_folder->dialogs.last().message.title, Caption);
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReviewScores)
#include "tst_review_scores.moc"
