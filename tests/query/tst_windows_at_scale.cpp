// The windows that list every project, over a database of 100,000 projects: while the catalogue loads all years,
// while it lists a query with date functions and while the formal review reads and lists all years, every moment
// the user sees shows the wait cursor and a count that moves. Slow (the database is filled first): labelled "slow".
#include "../catalogue/CatalogueFixture.h"
#include "FeedbackProbe.h"
#include "TestPart.h"

#include "catalogue/frmQuery.h"
#include "catalogue/frmVELK.h"
#include "db/Database.h"
#include "query/frmCheckOK.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <optional>

using namespace catalogue_test;

namespace {

constexpr int Projects = 100000;

// Projects over ten years, three contributors and one unit each; one project in ten lacks its category code.
void fillProjects()
{
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction t(db);
    db::Statement project(db, QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"成果类别\", "
                                             "\"类别编号\", \"中文名称\", \"推荐等级\", \"起始时间\") "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    db::Statement person(db, QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\", "
                                            "\"工作单位\") VALUES (?, ?, ?, ?)"));
    db::Statement unit(
        db, QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"名次\", \"完成单位\") VALUES (?, ?, ?)"));
    for (int i = 0; i < Projects; ++i) {
        const QString no = QString::number(201700000 + i);
        project.reset();
        project.bindAll({no, QString::number(2017 + i % 10), QStringLiteral("业务技术开发"),
                         i % 10 == 0 ? QVariant() : QVariant(QStringLiteral("21")), QStringLiteral("第%1号项目").arg(i),
                         QString::number(i % 3 + 1),
                         QStringLiteral("20%1-%2-%3").arg(10 + i % 10).arg(1 + i % 12).arg(1 + i % 28)});
        project.exec();
        for (int r = 1; r <= 3; ++r) {
            person.reset();
            person.bindAll({no, r, QStringLiteral("人员%1").arg(i % 977 + r), QStringLiteral("气象台")});
            person.exec();
        }
        unit.reset();
        unit.bindAll({no, 1, QStringLiteral("第%1气象局").arg(i % 200)});
        unit.exec();
    }
    t.commit();
}

// The counts that the texts sampled show (the first number matched by count in each), in the order seen.
QList<int> counts(const QStringList& shown, const QRegularExpression& count)
{
    QList<int> out;
    for (const QString& text : shown)
        if (const auto m = count.match(text); m.hasMatch())
            out.append(m.captured(1).toInt());
    return out;
}

// The catalogue shown with all years chosen; its status bar.
QStatusBar* showAllYears(frmVELK& w)
{
    w.show();
    (void)QTest::qWaitForWindowExposed(&w); // offscreen windows are exposed at once
    auto* year = child<QComboBox>(&w, "cboYear");
    year->setCurrentIndex(year->findText(QStringLiteral("(全部)")));
    return child<QStatusBar>(&w, "StatusBar1");
}

// Whether some count seen lies strictly between the first and the last of a run: the count moved while it ran.
bool moved(const QList<int>& seen, int total)
{
    for (const int n : seen)
        if (n > 0 && n < total)
            return true;
    return false;
}

} // namespace

class TestWindowsAtScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void catalogueLoadShowsACount();
    void catalogueQueryShowsACount();
    void formalReviewShowsCountsWithTotals();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestWindowsAtScale::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    fillProjects();
}

void TestWindowsAtScale::cleanupTestCase()
{
    m_folder.reset();
}

// 载入 over all years.
void TestWindowsAtScale::catalogueLoadShowsACount()
{
    frmVELK w(m_folder->dialogs);
    QStatusBar* status = showAllYears(w);
    QStringList shown;
    {
        FeedbackProbe probe([status] { return status->currentMessage(); });
        WorkProgress::setPaintInterval(20); // a sample about every 20 ms, not one per row
        click(&w, "cmdLoad");
        QVERIFY(probe.alwaysWaiting());
        shown = probe.shownTexts();
    }
    const QList<int> seen = counts(shown, QRegularExpression(QStringLiteral("^正在载入项目…… 已读入 (\\d+) 条记录$")));
    QVERIFY2(moved(seen, Projects), qPrintable(shown.join(u'|')));
    QCOMPARE(listRowCount(child<QTreeView>(&w, "lvw1")), Projects);
    QVERIFY(status->currentMessage().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

// 查询 with date functions over all years.
void TestWindowsAtScale::catalogueQueryShowsACount()
{
    frmVELK w(m_folder->dialogs);
    QStatusBar* status = showAllYears(w);
    // Sampled from the moment the condition is accepted: the dialog's own wait for the user is no run.
    std::optional<FeedbackProbe> probe;
    whenModal<frmQuery>([&](frmQuery* q) {
        child<QTabWidget>(q, "SSTab1")->setCurrentIndex(1);
        child<QPlainTextEdit>(q, "txtExpress")
            ->setPlainText(QStringLiteral("Year(起始时间) >= 2010 AND Month(起始时间) >= 1 AND Day(起始时间) >= 1"));
        probe.emplace([status] { return status->currentMessage(); });
        WorkProgress::setPaintInterval(20);
        click(q, "cmdOK");
    });
    click(&w, "cmdQuery");
    QVERIFY(probe);
    QVERIFY(probe->alwaysWaiting());
    const QStringList shown = probe->shownTexts();
    probe.reset();
    const QList<int> seen = counts(shown, QRegularExpression(QStringLiteral("^正在查询…… 已找到 (\\d+) 条记录$")));
    QVERIFY2(moved(seen, Projects), qPrintable(shown.join(u'|')));
    QCOMPARE(listRowCount(child<QTreeView>(&w, "lvw1")), Projects);
    QVERIFY(!QApplication::overrideCursor());
}

// 载入 <全部>: the rows gone through with their total, the projects put in order, then listed, each counted.
void TestWindowsAtScale::formalReviewShowsCountsWithTotals()
{
    // The catalogue's listings repaired the missing category codes: take them away again, so that the listing
    // step looks them up as at a first load.
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"类别编号\" = NULL WHERE rowid % 10 = 1"));
    frmCheckOK w(m_folder->dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.cboYear->setEditText(QStringLiteral("<全部>"));
    QStringList shown;
    {
        FeedbackProbe probe([&w] { return w.lblTips->text(); });
        WorkProgress::setPaintInterval(20);
        w.cmdLoad->click();
        QVERIFY(probe.alwaysWaiting());
        shown = probe.shownTexts();
    }
    const QString all = shown.join(u'|');
    static const QRegularExpression reading(QStringLiteral("^正在载入项目…… 已查看 (\\d+) / (\\d+) 条记录$"));
    int rowsTotal = 0;
    for (const QString& text : shown)
        if (const auto m = reading.match(text); m.hasMatch())
            rowsTotal = m.captured(2).toInt();
    QCOMPARE(rowsTotal, Projects * 5); // the projects, their contributors and their units
    QVERIFY2(moved(counts(shown, reading), rowsTotal), qPrintable(all));
    const QList<int> listed =
        counts(shown, QRegularExpression(QStringLiteral("^正在列出项目…… (\\d+) / %1$").arg(Projects)));
    QVERIFY2(moved(listed, Projects), qPrintable(all));
    QVERIFY2(counts(shown, QRegularExpression(QStringLiteral("^正在整理项目…… (\\d+) / %1$").arg(Projects))).size() > 0,
             qPrintable(all));
    QCOMPARE(w.lvw->model()->rowCount(), Projects);
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestWindowsAtScale)
#include "tst_windows_at_scale.moc"
