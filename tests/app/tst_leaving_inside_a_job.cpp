// One command at a time in the windows with a job: the job's command, then the window's leaving (its mnemonic's
// delayed click, a tenth of a second after the key, and the close box) while the job runs. The leaving does nothing:
// the job ends on what the window holds, the window stays whole, and it leaves as usual afterwards.

#include "../exchange/LegacyTestKit.h"
#include "CloseBox.h"
#include "TestProgramFolder.h"
#include "UserInput.h"

#include "catalogue/frmQuery.h"
#include "catalogue/frmVELK.h"
#include "core/MyGlobal.h"
#include "exchange/frmBakDbf.h"
#include "exchange/frmImport.h"
#include "exchange/frmOldDbf.h"
#include "exchange/frmOutport.h"
#include "platform/dialogs/WorkProgress.h"
#include "query/FormalReviewStore.h"
#include "query/frmCheckOK.h"
#include "query/frmQueryMain.h"
#include "query/frmRptHzb.h"
#include "word_import/frmWordToDbs.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

class TestLeavingInsideAJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leavingDoesNothingWhileTheJobRuns_data();
    void leavingDoesNothingWhileTheJobRuns();
};

namespace {

void seedProjects(int count)
{
    for (int i = 1; i <= count; ++i)
        insertProject(QStringLiteral("2021%1").arg(i, 5, 10, QLatin1Char('0')),
                      {{QStringLiteral("年度"), QStringLiteral("2021")},
                       {QStringLiteral("推荐单位"), MyGlobal::UserUnitName},
                       {QStringLiteral("推荐等级"), QStringLiteral("1")},
                       {QStringLiteral("中文名称"), QStringLiteral("项目%1").arg(i)},
                       {QStringLiteral("成果类别"), QStringLiteral("业务技术开发")}});
}

template <typename T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

int rowsOf(QWidget* w, const char* list)
{
    auto* view = child<QAbstractItemView>(w, list);
    return view && view->model() ? view->model()->rowCount() : -1;
}

// The button whose mnemonic is key.
QPushButton* buttonOf(QWidget* w, Qt::Key key)
{
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text().contains(QStringLiteral("(&%1)").arg(QChar(key))))
            return b;
    return nullptr;
}

void setYear(QWidget* w, const QString& year)
{
    auto* box = child<QComboBox>(w, "cboYear");
    const int i = box->findText(year);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(year);
}

// How one window is driven: made, made ready for its job, the job's command and the leaving command (a mnemonic's
// letter, or the name of a button without one, whose delayed click then comes inside the job),
// and what the ended job leaves in the window.
struct Case
{
    std::function<std::unique_ptr<QDialog>(Dialogs&)> open;
    std::function<void(QDialog*)> prepare;
    Qt::Key jobKey = Qt::Key_unknown; // or:
    const char* jobButton = nullptr;
    Qt::Key leaveKey = Qt::Key_unknown; // or:
    const char* leaveButton = nullptr;
    std::function<bool(QDialog*)> jobDone;
    // The painting of the job at which the leaving's click comes due (the first is made before the job's work),
    // and the time between the two keys (a later key's click comes later into the job).
    int waitAt = 1;
    int keyGap = 0;
    // The job has no painting of its own but asks a question inside, while which the leaving's click comes due.
    bool asks = false;
};

Case caseOf(const QString& name, const QString& folder, ScriptedDialogs& dialogs)
{
    Case c;
    if (name == QStringLiteral("汇总表")) {
        c.open = [](Dialogs& d) { return std::make_unique<frmRptHzb>(d); };
        c.prepare = [](QDialog* w) { setYear(w, QStringLiteral("2021")); };
        c.jobKey = Qt::Key_L;
        c.leaveKey = Qt::Key_X;
        c.jobDone = [](QDialog* w) { return rowsOf(w, "lvw") == 40; };
    } else if (name == QStringLiteral("形式审查")) {
        c.open = [](Dialogs& d) { return std::make_unique<frmCheckOK>(d); };
        c.prepare = [](QDialog* w) {
            child<QComboBox>(w, "cboYear")->setEditText(QStringLiteral("2021"));
            FormalReviewStore::rowsPerPartForTests = 5; // read in parts, each reported
        };
        c.waitAt = 2; // while the store reads the projects
        c.keyGap = 60;
        c.jobKey = Qt::Key_L;
        c.leaveKey = Qt::Key_X;
        c.jobDone = [](QDialog* w) { return rowsOf(w, "lvw") == 40; };
    } else if (name == QStringLiteral("catalogue")) {
        c.open = [](Dialogs& d) { return std::make_unique<frmVELK>(d); };
        c.prepare = [](QDialog* w) { setYear(w, QStringLiteral("2021")); };
        c.jobKey = Qt::Key_L;
        c.leaveKey = Qt::Key_X;
        c.jobDone = [](QDialog* w) { return rowsOf(w, "lvw1") == 40; };
    } else if (name == QStringLiteral("data query")) {
        c.open = [](Dialogs& d) { return std::make_unique<frmQueryMain>(d); };
        c.prepare = [](QDialog* w) {
            child<QPlainTextEdit>(w, "txtExpress")->setPlainText(QStringLiteral("年度='2021'"));
        };
        c.jobKey = Qt::Key_Q;
        c.leaveKey = Qt::Key_X;
        c.jobDone = [](QDialog* w) { return rowsOf(w, "lvw") == 40; };
    } else if (name == QStringLiteral("query condition")) {
        c.open = [](Dialogs& d) { return std::make_unique<frmQuery>(d); };
        c.prepare = [](QDialog* w) {
            MyGlobal::QueryConfirmed = false;
            child<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
            child<QPlainTextEdit>(w, "txtExpress")->setPlainText(QStringLiteral("年度='2021'"));
        };
        c.jobKey = Qt::Key_O;
        c.leaveKey = Qt::Key_C;
        c.jobDone = [](QDialog* w) { return MyGlobal::QueryConfirmed && w->result() == QDialog::Accepted; };
    } else if (name == QStringLiteral("exchange export")) {
        c.open = [](Dialogs& d) { return std::make_unique<frmOutport>(d); };
        c.prepare = [](QDialog* w) { setYear(w, QStringLiteral("2021")); };
        c.jobKey = Qt::Key_L;
        c.leaveKey = Qt::Key_C;
        c.jobDone = [](QDialog* w) { return rowsOf(w, "lvw") == 40; };
    } else if (name == QStringLiteral("table backup")) {
        c.open = [](Dialogs& d) { return std::make_unique<frmBakDbf>(d); };
        c.prepare = [folder](QDialog* w) {
            auto* list = child<QTreeWidget>(w, "lvw");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                list->topLevelItem(i)->setCheckState(
                    0, list->topLevelItem(i)->text(0) == QStringLiteral("申报书") ? Qt::Checked : Qt::Unchecked);
            child<QLineEdit>(w, "txtFileName")->setText(folder + QStringLiteral("/备份.dbf"));
        };
        c.jobButton = "cmdOk";
        c.leaveButton = "cmdCancel";
        c.jobDone = [folder](QDialog*) { return QFile::exists(folder + QStringLiteral("/备份.dbf")); };
    } else if (name == QStringLiteral("exchange import")) {
        const QString file = folder + QStringLiteral("/交换.mdb");
        execSql(QStringLiteral("VACUUM INTO ?"), {file});
        c.open = [](Dialogs& d) { return std::make_unique<frmImport>(d); };
        c.prepare = [file](QDialog* w) { child<QLineEdit>(w, "txtFileName")->setText(file); };
        c.jobKey = Qt::Key_L;
        c.leaveKey = Qt::Key_X;
        c.jobDone = [](QDialog* w) { return rowsOf(w, "lvw") == 40; };
    } else if (name == QStringLiteral("legacy import")) {
        QJsonArray projects;
        for (int i = 1; i <= 40; ++i)
            projects.append(legacy::project(QStringLiteral("98%1").arg(i, 4, 10, QLatin1Char('0'))));
        if (!legacy::writeSet(folder,
                              {{"sb", "sb.dbf", projects}, {"sbwdw", "sbwdw.dbf", {}}, {"tjxm", "tjxm.dbf", {}}}))
            return {};
        c.open = [](Dialogs& d) { return std::make_unique<frmOldDbf>(d); };
        c.prepare = [folder](QDialog* w) {
            auto* window = static_cast<frmOldDbf*>(w);
            window->txtFolder->setText(folder);
            window->cmdFile->click();
        };
        c.jobKey = Qt::Key_L;
        c.leaveKey = Qt::Key_X;
        c.jobDone = [](QDialog* w) {
            return legacy::rowsOf(legacy::list(*static_cast<frmOldDbf*>(w), 0))->rowCount() == 40;
        };
    } else if (name == QStringLiteral("Word import")) {
        const QString file = folder + QStringLiteral("/不是文档.docx");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write("no document") < 0)
            return {};
        f.close();
        c.open = [](Dialogs& d) { return std::make_unique<frmWordToDbs>(d); };
        c.prepare = [file](QDialog* w) { child<QLineEdit>(w, "txtFile")->setText(file); };
        c.jobKey = Qt::Key_C;
        c.leaveKey = Qt::Key_X;
        c.asks = true;
        // The run refused the file, and the window still runs: a second 转换 asks for a file.
        c.jobDone = [&dialogs](QDialog* w) {
            if (dialogs.messages().size() != 1)
                return false;
            child<QLineEdit>(w, "txtFile")->clear();
            child<QPushButton>(w, "cmdConvert")->click();
            return dialogs.messages().size() == 2 &&
                   dialogs.last().message.text == QStringLiteral("对不起，请先输入Word文档文件名！");
        };
    }
    return c;
}

} // namespace

void TestLeavingInsideAJob::leavingDoesNothingWhileTheJobRuns_data()
{
    QTest::addColumn<QString>("window");
    for (const char* name : {"汇总表", "形式审查", "catalogue", "data query", "query condition", "exchange export",
                             "table backup", "exchange import", "legacy import", "Word import"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestLeavingInsideAJob::leavingDoesNothingWhileTheJobRuns()
{
    QFETCH(QString, window);
    TestProgramFolder folder;
    QTemporaryDir out;
    seedProjects(40);
    const Case c = caseOf(window, out.path(), folder.dialogs);
    QVERIFY(c.open);
    auto w = c.open(folder.dialogs);
    QVERIFY(showActive(w.get()));
    c.prepare(w.get());
    auto* leave = c.leaveButton ? child<QPushButton>(w.get(), c.leaveButton) : nullptr;

    // The job's first painting waits until the leaving's delayed click is due: it comes while the job runs.
    int paintings = 0;
    bool closeBoxRefused = false; // the user's close box, inside the job
    const int interval = WorkProgress::setPaintInterval(0);
    auto hook = WorkProgress::setPaintHook([&] {
        if (++paintings != c.waitAt)
            return;
        if (leave)
            leave->animateClick(); // as its mnemonic would
        closeBoxRefused = !closeBoxAccepted(w.get());
        QTest::qSleep(200);
    });
    const auto restore = qScopeGuard([&] {
        FormalReviewStore::rowsPerPartForTests = 0;
        WorkProgress::setPaintHook(std::move(hook));
        WorkProgress::setPaintInterval(interval);
    });
    int questions = 0;
    if (c.asks)
        folder.dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
            if (++questions != 1)
                return;
            closeBoxRefused = !closeBoxAccepted(w.get());
            QTest::qWait(300); // the leaving's click comes due while the question is open
        };
    if (c.jobButton)
        child<QPushButton>(w.get(), c.jobButton)->click();
    else
        QTest::keyClick(w.get(), c.jobKey, Qt::AltModifier);
    if (!leave) {
        if (c.keyGap > 0)
            QTest::qWait(c.keyGap);
        QTest::keyClick(w.get(), c.leaveKey, Qt::AltModifier);
    }
    QTRY_VERIFY2(c.asks ? questions > 0 : paintings >= c.waitAt, qPrintable(folder.dialogs.texts().join(u'|')));
    QTest::qWait(300); // whatever was under way has come
    folder.dialogs.onShown = nullptr;
    QVERIFY(closeBoxRefused);

    QVERIFY2(c.jobDone(w.get()), qPrintable(folder.dialogs.texts().join(u'|')));
    if (w->result() != QDialog::Accepted) { // the query condition's job ends it
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        if (!leave)
            leave = buttonOf(w.get(), c.leaveKey);
        QVERIFY(leave);
        leave->click(); // the window leaves as usual once the job is over
        QVERIFY(!w->isVisible());
    }
}

QTEST_MAIN(TestLeavingInsideAJob)
#include "tst_leaving_inside_a_job.moc"
