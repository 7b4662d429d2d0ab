// The formal review window driven as a user drives it: loading a year or all years with the reports of projects
// without contributors or units and the repair of missing category codes, the row click, and the three checks over
// a small fixture database.

#include "FeedbackProbe.h"
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "query/frmCheckOK.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>
#include <QtTest>

namespace {

void contributor(const QString& projectNo, int rank, const QString& name, const QString& employer = {})
{
    execSql(
        QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\", \"工作单位\") VALUES (?, ?, ?, ?)"),
        {projectNo, rank, name, employer});
}

void unit(const QString& projectNo, int rank, const QString& name)
{
    execSql(QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"名次\", \"完成单位\") VALUES (?, ?, ?)"),
            {projectNo, rank, name});
}

QVariantMap project(const char* year, const char* name, const char* kind, const QVariant& code,
                    const QVariant& keywords, const QVariant& award, const QVariant& attachments)
{
    return {{QStringLiteral("年度"), QString::fromUtf8(year)},
            {QStringLiteral("中文名称"), QString::fromUtf8(name)},
            {QStringLiteral("推荐等级"), QStringLiteral("1")},
            {QStringLiteral("成果类别"), QString::fromUtf8(kind)},
            {QStringLiteral("类别编号"), code},
            {QStringLiteral("主题词"), keywords},
            {QStringLiteral("审定等级"), award},
            {QStringLiteral("资料目录"), attachments}};
}

// Four projects of 2019 (one stored as "2019 "), and one each of 2018 and 2017; contributors named in several
// projects, one of them in a project that has no 申报书 row.
void fillFixture()
{
    const QVariant null;
    insertProject(QStringLiteral("201901002"), project("2019", "雷达定标方法", "业务技术开发", QStringLiteral("21"),
                                                       QStringLiteral("雷达；定标, 方法"), QStringLiteral("1"),
                                                       QStringLiteral("鉴定证书\n查新报告")));
    insertProject(QStringLiteral("201901001"),
                  project("2019", "数值预报系统", "理论与方法研究", null, QStringLiteral("数值预报;同化;模式;集合"),
                          QString(), QStringLiteral("用户证明")));
    insertProject(QStringLiteral("201901003"),
                  project("2019", "无人员项目", "不存在的类别", QString(), null, null, null));
    insertProject(QStringLiteral("201902001"),
                  project("2019 ", "年度带空格", "公益服务", QStringLiteral("31"), QString(), null, null));
    insertProject(QStringLiteral("201801001"),
                  project("2018", "雷达资料同化", "业务系统建设", null, QStringLiteral("雷达 同化 资料"),
                          QStringLiteral("2"), QStringLiteral("查新报告；GPS 观测记录")));
    insertProject(QStringLiteral("201701001"),
                  project("2017", "模式集合预报", "业务技术开发", QStringLiteral("21"),
                          QStringLiteral("集合;模式;数值"), QStringLiteral("3"), QString()));

    contributor(QStringLiteral("201901002"), 2, QStringLiteral("张三"), QStringLiteral("省台"));
    contributor(QStringLiteral("201901002"), 1, QStringLiteral("李四"), QStringLiteral("省台"));
    contributor(QStringLiteral("201901001"), 1, QStringLiteral("王五"), QStringLiteral("中心"));
    contributor(QStringLiteral("201902001"), 1, QStringLiteral("赵六"), QStringLiteral("县局"));
    contributor(QStringLiteral("201801001"), 3, QStringLiteral("李四"), QStringLiteral("省台"));
    contributor(QStringLiteral("201701001"), 1, QStringLiteral("李四"), QStringLiteral("市局"));
    contributor(QStringLiteral("201701001"), 2, QStringLiteral("张三"), QStringLiteral("县局"));
    contributor(QStringLiteral("999999999"), 4, QStringLiteral("张三"), QStringLiteral("外单位"));

    unit(QStringLiteral("201901002"), 2, QStringLiteral("省气象局"));
    unit(QStringLiteral("201901002"), 1, QStringLiteral("省气象台"));
    unit(QStringLiteral("201901001"), 1, QStringLiteral("国家气象中心"));
    unit(QStringLiteral("201901003"), 1, QStringLiteral("某单位"));
    unit(QStringLiteral("201801001"), 1, QStringLiteral("省气象台"));
    unit(QStringLiteral("201701001"), 1, QStringLiteral("市气象局"));
}

int rowCount(const QTreeView* list)
{
    return list->model()->rowCount();
}

QString cell(const QTreeView* list, int row, int c)
{
    return list->model()->index(row, c).data().toString();
}

QStringList column(const QTreeView* list, int c)
{
    QStringList texts;
    for (int i = 0; i < rowCount(list); ++i)
        texts.append(cell(list, i, c));
    return texts;
}

QStringList resultLines(frmCheckOK& w)
{
    return w.RichTextBox1->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestFormalReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowOpensEmpty();
    void loadsAYearAndReportsMissingRows();
    void loadsAllYears_data();
    void loadsAllYears();
    void namesInRankOrder_data();
    void namesInRankOrder();
    void readerFailureIsShown_data();
    void readerFailureIsShown();
    void yearWithoutProjectsDisablesTheChecks();
    void emptyDatabaseForAllYears();
    void repairsMissingCategoryCodes();
    void categoryRepairIsAllOrNothing();
    void rowClickShowsTheProject();
    void contributorsNamedElsewhere();
    void contributorCheckWithoutContributors();
    void keywordCheck_data();
    void keywordCheck();
    void keywordCheckWithoutKeywords_data();
    void keywordCheckWithoutKeywords();
    void keywordCheckWithoutOtherProjects();
    void attachmentCheck_data();
    void attachmentCheck();
    void attachmentCheckNeedsAText();
    void yearAndNumberShowWhole();
    void loadShowsItsProgress();
    void checksShowTheWaitCursor();
    void checksCountTheProjects_data();
    void checksCountTheProjects();

private:
    // Loads the year as typed into the year box; the first row is then the chosen one.
    void load(const QString& year);
    void choose(const QString& projectNo);

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<frmCheckOK> m_window;
};

void TestFormalReview::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    fillFixture();
    m_window = std::make_unique<frmCheckOK>(m_folder->dialogs);
    m_window->show();
}

void TestFormalReview::cleanup()
{
    FormalReviewStore::rowsPerPartForTests = 0;
    m_window.reset();
    m_folder.reset();
}

void TestFormalReview::load(const QString& year)
{
    m_window->cboYear->setEditText(year);
    m_window->cmdLoad->click();
}

void TestFormalReview::choose(const QString& projectNo)
{
    QTreeView* list = m_window->lvw;
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 2), Qt::DisplayRole, projectNo, -1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // At the row's first columns: the nine columns together are wider than the list.
    list->scrollTo(found.first());
    const QRect rect = list->visualRect(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 10, rect.center().y()));
}

void TestFormalReview::windowOpensEmpty()
{
    frmCheckOK& w = *m_window;
    QCOMPARE(w.windowTitle(), QStringLiteral("形式审查"));
    QCOMPARE(w.cboYear->count(), 11);
    QCOMPARE(w.cboYear->itemText(0), QStringLiteral("<全部>"));
    QCOMPARE(w.cboYear->currentIndex(), 1);
    QCOMPARE(w.cboYear->itemText(1).toInt() - w.cboYear->itemText(10).toInt(), 9);
    QCOMPARE(rowCount(w.lvw), 0);
    QCOMPARE(w.lvw->model()->columnCount(), 9);
    QVERIFY(!w.cmdChkMan->isEnabled() && !w.cmdChkKeyword->isEnabled() && !w.cmdChkContent->isEnabled());
    QVERIFY(w.lblTips->text().isEmpty());
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestFormalReview::loadsAYearAndReportsMissingRows()
{
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    QCOMPARE(MyGlobal::CurrentItemYear, QStringLiteral("2019"));
    // By project number; the row stored as "2019 " belongs to the year.
    QCOMPARE(column(w.lvw, 2), (QStringList{"201901001", "201901002", "201901003", "201902001"}));
    QCOMPARE(column(w.lvw, 0), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(cell(w.lvw, 1, 1), QStringLiteral("2019"));
    QCOMPARE(cell(w.lvw, 1, 3), QStringLiteral("雷达定标方法"));
    QCOMPARE(cell(w.lvw, 1, 4), QStringLiteral("1"));
    QCOMPARE(cell(w.lvw, 1, 5), QStringLiteral("业务技术开发"));
    QCOMPARE(cell(w.lvw, 1, 6), QStringLiteral("李四,张三")); // by rank, not by the order of entry
    QCOMPARE(cell(w.lvw, 1, 7), QStringLiteral("省气象台,省气象局"));
    QCOMPARE(cell(w.lvw, 1, 8), QStringLiteral("雷达；定标, 方法"));

    QCOMPARE(m_folder->dialogs.texts(), (QStringList{QStringLiteral("该项目'201901003'没有录入完成人信息！"),
                                                     QStringLiteral("该项目'201902001'没有录入完成单位信息！")}));
    for (const auto& shown : m_folder->dialogs.shown()) {
        QCOMPARE(shown.message.title, QStringLiteral("VELK"));
        QCOMPARE(shown.message.icon, Dialogs::Icon::None);
    }

    // The first row is chosen and shown; the checks are enabled.
    QCOMPARE(w.lvw->currentIndex().row(), 0);
    QCOMPARE(w.txtMan->text(), QStringLiteral("王五"));
    QCOMPARE(w.txtUnit->text(), QStringLiteral("国家气象中心"));
    QCOMPARE(w.txtKeyword->text(), QStringLiteral("数值预报;同化;模式;集合"));
    QCOMPARE(w.RichTextBox2->toPlainText(), QStringLiteral("用户证明"));
    QVERIFY(w.cmdChkMan->isEnabled() && w.cmdChkKeyword->isEnabled() && w.cmdChkContent->isEnabled());
}

// The loads are made once by the window's connection and once by readers of their own, each reading parts of one
// or two rows, so that a project's rows come in several parts.
void addReadingWays()
{
    QTest::addColumn<int>("rowsPerPart");
    QTest::newRow("the window's connection") << 0;
    QTest::newRow("parts read side by side") << 1;
    QTest::newRow("parts of two rows") << 2;
}

void TestFormalReview::loadsAllYears_data()
{
    addReadingWays();
}

void TestFormalReview::loadsAllYears()
{
    QFETCH(int, rowsPerPart);
    FormalReviewStore::rowsPerPartForTests = rowsPerPart;
    load(QStringLiteral("2019"));
    m_window->cboYear->setCurrentIndex(0);
    m_folder->dialogs.clear();
    m_window->cmdLoad->click();
    QCOMPARE(MyGlobal::CurrentItemYear, QString());
    QCOMPARE(column(m_window->lvw, 2),
             (QStringList{"201701001", "201801001", "201901001", "201901002", "201901003", "201902001"}));
    QCOMPARE(column(m_window->lvw, 0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    QCOMPARE(column(m_window->lvw, 6), (QStringList{"李四,张三", "李四", "王五", "李四,张三", "", "赵六"}));
    QCOMPARE(column(m_window->lvw, 7),
             (QStringList{"市气象局", "省气象台", "国家气象中心", "省气象台,省气象局", "某单位", ""}));
}

void TestFormalReview::namesInRankOrder_data()
{
    addReadingWays();
}

void TestFormalReview::namesInRankOrder()
{
    QFETCH(int, rowsPerPart);
    FormalReviewStore::rowsPerPartForTests = rowsPerPart;
    // Two 申报书 rows share a number; the other project's rows are entered between theirs; a rank is missing; two
    // share a rank; one contributor has no name.
    const QVariantMap fields{{QStringLiteral("年度"), QStringLiteral("2016")}};
    insertProject(QStringLiteral("201601001"), fields);
    insertProject(QStringLiteral("201601002"), fields);
    insertProject(QStringLiteral("201601001"), fields);
    contributor(QStringLiteral("201601001"), 1, QStringLiteral("丙"));
    contributor(QStringLiteral("201601001"), 2, QStringLiteral("乙"));
    contributor(QStringLiteral("201601002"), 1, QString());
    execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\") VALUES (?, NULL, ?)"),
            {QStringLiteral("201601001"), QStringLiteral("甲")});
    contributor(QStringLiteral("201601001"), 2, QStringLiteral("丁"));
    unit(QStringLiteral("201601002"), 1, QStringLiteral("县局"));
    unit(QStringLiteral("201601001"), 2, QStringLiteral("省局"));
    unit(QStringLiteral("201601001"), 1, QStringLiteral("市局"));
    m_folder->dialogs.clear();
    load(QStringLiteral("2016"));

    QCOMPARE(column(m_window->lvw, 2), (QStringList{"201601001", "201601001", "201601002"}));
    QCOMPARE(column(m_window->lvw, 6), (QStringList{"甲,丙,乙,丁", "甲,丙,乙,丁", ""}));
    QCOMPARE(column(m_window->lvw, 7), (QStringList{"市局,省局", "市局,省局", "县局"}));
    // A contributor row without a name is still a contributor.
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestFormalReview::readerFailureIsShown_data()
{
    addReadingWays();
}

// A read that fails, on the window's connection or on a reader of its own, is reported and lists nothing.
void TestFormalReview::readerFailureIsShown()
{
    QFETCH(int, rowsPerPart);
    FormalReviewStore::rowsPerPartForTests = rowsPerPart;
    load(QStringLiteral("2019"));
    QVERIFY(m_window->cmdChkMan->isEnabled());
    // A 完成人员 table without the names: its rows are found, their reading fails.
    execSql(QStringLiteral("ALTER TABLE \"完成人员\" RENAME TO \"旧完成人员\""));
    execSql(
        QStringLiteral("CREATE TABLE \"完成人员\" (\"ID\" INTEGER PRIMARY KEY, \"项目编号\" TEXT, \"名次\" INTEGER)"));
    execSql(QStringLiteral("INSERT INTO \"完成人员\" SELECT \"ID\", \"项目编号\", \"名次\" FROM \"旧完成人员\""));
    m_folder->dialogs.clear();
    load(QStringLiteral("2019"));
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    const auto& shown = m_folder->dialogs.last().message;
    QCOMPARE(shown.icon, Dialogs::Icon::Critical);
    QVERIFY2(shown.text.contains(QStringLiteral("姓名")), qPrintable(shown.text));
    QCOMPARE(rowCount(m_window->lvw), 0);
    QVERIFY(!m_window->cmdChkMan->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestFormalReview::yearWithoutProjectsDisablesTheChecks()
{
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    m_folder->dialogs.clear();
    load(QStringLiteral("1999")); // typed, not in the list
    QCOMPARE(rowCount(w.lvw), 0);
    QCOMPARE(MyGlobal::CurrentItemYear, QStringLiteral("1999"));
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    const auto& shown = m_folder->dialogs.last().message;
    QCOMPARE(shown.text, QStringLiteral("现在数据库中没有满足条件的申请记录！\n\n>>> 您设置的条件：年度=1999' <<<"));
    QCOMPARE(shown.title, QStringLiteral("形式审查"));
    QCOMPARE(shown.icon, Dialogs::Icon::Warning);
    QVERIFY(!w.cmdChkMan->isEnabled() && !w.cmdChkKeyword->isEnabled() && !w.cmdChkContent->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("形式审查"));
}

void TestFormalReview::emptyDatabaseForAllYears()
{
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    m_window->cboYear->setCurrentIndex(0);
    m_window->cmdLoad->click();
    QCOMPARE(m_folder->dialogs.texts(),
             QStringList{QStringLiteral("现在数据库中没有满足条件的申请记录！\n\n>>> 您设置的条件：年度=<全部>' <<<")});
    QCOMPARE(MyGlobal::CurrentItemYear, QString());
    QVERIFY(!m_window->cmdChkMan->isEnabled());
}

void TestFormalReview::repairsMissingCategoryCodes()
{
    load(QStringLiteral("2019"));
    auto code = [](const char* projectNo) {
        return querySql(QStringLiteral("SELECT \"类别编号\" FROM \"申报书\" WHERE \"项目编号\" = ?"),
                        {QString::fromLatin1(projectNo)});
    };
    QCOMPARE(code("201901001").toString(), QStringLiteral("11"));
    // A category that names none gets an empty code, written all the same.
    QVERIFY(!code("201901003").isNull());
    QCOMPARE(code("201901003").toString(), QString());
    QCOMPARE(code("201901002").toString(), QStringLiteral("21"));
    QVERIFY(code("201801001").isNull()); // another year is not listed, so not repaired
}

void TestFormalReview::categoryRepairIsAllOrNothing()
{
    execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF \"类别编号\" ON \"申报书\" "
                           "WHEN NEW.\"项目编号\" = '201901003' BEGIN SELECT RAISE(ABORT, '拒绝写入'); END"));
    load(QStringLiteral("2019"));
    QVERIFY(querySql(QStringLiteral("SELECT \"类别编号\" FROM \"申报书\" WHERE \"项目编号\" = '201901001'")).isNull());
    const auto& failure = m_folder->dialogs.shown().first().message;
    QVERIFY2(failure.text.contains(QStringLiteral("拒绝写入")), qPrintable(failure.text));
    QCOMPARE(failure.icon, Dialogs::Icon::Critical);
    // The list is loaded all the same.
    QCOMPARE(rowCount(m_window->lvw), 4);
}

void TestFormalReview::rowClickShowsTheProject()
{
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    choose(QStringLiteral("201901002"));
    QCOMPARE(w.txtMan->text(), QStringLiteral("李四,张三"));
    QCOMPARE(w.txtUnit->text(), QStringLiteral("省气象台,省气象局"));
    QCOMPARE(w.txtKeyword->text(), QStringLiteral("雷达；定标, 方法"));
    QCOMPARE(w.RichTextBox2->toPlainText(), QStringLiteral("鉴定证书\n查新报告"));
    choose(QStringLiteral("201901003"));
    QCOMPARE(w.txtMan->text(), QString());
    QCOMPARE(w.txtKeyword->text(), QString());
    QCOMPARE(w.RichTextBox2->toPlainText(), QString());
    // Edits in the boxes are not stored, and a click shows the row again.
    w.txtKeyword->setText(QStringLiteral("改过"));
    choose(QStringLiteral("201901003"));
    QCOMPARE(w.txtKeyword->text(), QString());
}

void TestFormalReview::contributorsNamedElsewhere()
{
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    choose(QStringLiteral("201901002"));
    w.cmdChkMan->click();
    QCOMPARE(w.lblTips->text(), QStringLiteral("查询结果：姓名,项目编号,工作单位,名次,中文名称,获奖等级"));
    // 李四 (rank 1) before 张三 (rank 2); each named twice elsewhere; the last project has no 申报书 row.
    QCOMPARE(resultLines(w), (QStringList{QStringLiteral("李四,201801001,省台,3,雷达资料同化,2"),
                                          QStringLiteral("李四,201701001,市局,1,模式集合预报,3"),
                                          QStringLiteral("张三,201701001,县局,2,模式集合预报,3"),
                                          QStringLiteral("张三,999999999,外单位,4")}));

    // Nobody named elsewhere: an empty result and no message.
    m_folder->dialogs.clear();
    choose(QStringLiteral("201901001"));
    w.cmdChkMan->click();
    QVERIFY(w.RichTextBox1->toPlainText().isEmpty());
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestFormalReview::contributorCheckWithoutContributors()
{
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    w.RichTextBox1->setPlainText(QStringLiteral("上次的结果"));
    choose(QStringLiteral("201901003"));
    m_folder->dialogs.clear();
    w.cmdChkMan->click();
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("完成人数据库中未找到相关记录！")});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("VELK"));
    QCOMPARE(w.RichTextBox1->toPlainText(), QStringLiteral("上次的结果"));
}

void TestFormalReview::keywordCheck_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QStringList>("lines");
    // The chosen project is 201901001; every other project of every year is compared, by project number.
    QTest::newRow("two of four found") << QStringLiteral("数值预报;同化;模式;集合")
                                       << QStringList{QStringLiteral(
                                              "201701001,模式集合预报,  相似度：50.0%, 集合;模式;数值,3")};
    QTest::newRow("two of three found")
        << QStringLiteral("雷达,同化,定标")
        << QStringList{QStringLiteral("201801001,雷达资料同化,  相似度：66.67%, 雷达 同化 资料,2"),
                       QStringLiteral("201901002,雷达定标方法,  相似度：66.67%, 雷达；定标, 方法,1")};
    // The blank before ";" makes no empty keyword that every project would contain.
    QTest::newRow("blank and semicolon")
        << QStringLiteral("雷达 ;同化")
        << QStringList{QStringLiteral("201801001,雷达资料同化,  相似度：100.0%, 雷达 同化 资料,2"),
                       QStringLiteral("201901002,雷达定标方法,  相似度：50.0%, 雷达；定标, 方法,1")};
    QTest::newRow("nothing similar") << QStringLiteral("闪电") << QStringList{};
    // The project's own keywords are not compared with themselves.
    QTest::newRow("own keywords") << QStringLiteral("数值预报") << QStringList{};
}

void TestFormalReview::keywordCheck()
{
    QFETCH(QString, keywords);
    QFETCH(QStringList, lines);
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    m_folder->dialogs.clear();
    w.txtKeyword->setText(keywords);
    w.cmdChkKeyword->click();
    QCOMPARE(w.lblTips->text(), QStringLiteral("查询结果：项目编号,中文名称,相似度,主题词,获奖等级"));
    QCOMPARE(resultLines(w), lines);
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestFormalReview::keywordCheckWithoutKeywords_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("a semicolon") << QStringLiteral(";");
    QTest::newRow("separators only") << QStringLiteral("；, ，");
}

void TestFormalReview::keywordCheckWithoutKeywords()
{
    QFETCH(QString, keywords);
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    w.RichTextBox1->setPlainText(QStringLiteral("上次的结果"));
    m_folder->dialogs.clear();
    w.txtKeyword->setText(keywords);
    w.cmdChkKeyword->click();
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("该项目没有主题词！")});
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::None);
    QCOMPARE(w.RichTextBox1->toPlainText(), QStringLiteral("上次的结果"));
}

void TestFormalReview::keywordCheckWithoutOtherProjects()
{
    execSql(QStringLiteral("DELETE FROM \"申报书\" WHERE \"项目编号\" <> '201801001'"));
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2018"));
    w.RichTextBox1->setPlainText(QStringLiteral("上次的结果"));
    m_folder->dialogs.clear();
    w.cmdChkKeyword->click();
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("数据库中没有项目记录，请检查！")});
    QVERIFY(w.RichTextBox1->toPlainText().isEmpty());
}

void TestFormalReview::attachmentCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Every year, the chosen project included, in table order.
    QTest::newRow("two projects") << QStringLiteral("  查新报告 ")
                                  << QStringList{QStringLiteral("201901002,雷达定标方法,1"),
                                                 QStringLiteral("201801001,雷达资料同化,2")};
    QTest::newRow("chosen project without award")
        << QStringLiteral("用户证明") << QStringList{QStringLiteral("201901001,数值预报系统,(未授奖)")};
    QTest::newRow("letters in either case")
        << QStringLiteral("gps") << QStringList{QStringLiteral("201801001,雷达资料同化,2")};
    QTest::newRow("nothing") << QStringLiteral("专利证书") << QStringList{};
    // Wildcards of a pattern are plain text here.
    QTest::newRow("percent sign") << QStringLiteral("%") << QStringList{};
}

void TestFormalReview::attachmentCheck()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    w.RichTextBox1->setPlainText(QStringLiteral("上次的结果"));
    m_folder->dialogs.clear();
    w.txtAddition->setText(text);
    w.cmdChkContent->click();
    QCOMPARE(w.lblTips->text(), QStringLiteral("查询结果：项目编号,中文名称,获奖等级"));
    QCOMPARE(resultLines(w), lines);
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestFormalReview::attachmentCheckNeedsAText()
{
    frmCheckOK& w = *m_window;
    load(QStringLiteral("2019"));
    m_folder->dialogs.clear();
    w.lblTips->setText(QStringLiteral("之前"));
    w.txtAddition->setText(QStringLiteral("  "));
    w.cmdChkContent->click();
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("请在旁边的文本框中输入要查询的部分附件内容！")});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("查询附件目录"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Information);
    QCOMPARE(w.lblTips->text(), QStringLiteral("之前"));
}

// The year and the project number are what the reviewer reads the list by: their columns are never narrower than
// what they hold, whatever the font makes of the columns' set widths.
void TestFormalReview::yearAndNumberShowWhole()
{
    frmCheckOK& w = *m_window;
    load(QStringLiteral("<全部>"));
    QVERIFY(rowCount(w.lvw) > 0);
    // An item view's text margin, as the style lays it out on each side of a cell's text.
    const int margins = 2 * (w.lvw->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.lvw) + 1);
    for (int i = 0; i < rowCount(w.lvw); ++i) {
        for (const int c : {1, 2}) {
            const QString text = cell(w.lvw, i, c);
            QVERIFY2(w.lvw->columnWidth(c) >= w.lvw->fontMetrics().horizontalAdvance(text) + margins, qPrintable(text));
        }
    }
}

void TestFormalReview::loadShowsItsProgress()
{
    frmCheckOK& w = *m_window;
    QVERIFY(w.ProgressBar1->isHidden());
    w.lblTips->setText(QStringLiteral("查询结果：项目编号,中文名称,获奖等级")); // of an earlier check
    {
        // The tip line counts the rows gone through in the three tables up to their total, then the four projects
        // of 2019 as they are put in order and as they are listed.
        FeedbackProbe probe([&w] { return w.lblTips->text(); });
        load(QStringLiteral("2019"));
        QVERIFY(probe.alwaysWaiting());
        QStringList shown = probe.shownTexts();
        QCOMPARE(shown.takeFirst(), QStringLiteral("正在载入项目……"));
        static const QRegularExpression reading(QStringLiteral("^正在载入项目…… 已查看 (\\d+) / (\\d+) 条记录$"));
        int total = -1, last = -1;
        while (!shown.isEmpty() && reading.match(shown.first()).hasMatch()) {
            const auto m = reading.match(shown.takeFirst());
            if (total < 0)
                total = m.captured(2).toInt();
            QCOMPARE(m.captured(2).toInt(), total);
            QVERIFY2(m.captured(1).toInt() > last, qPrintable(probe.shownTexts().join(u'|')));
            last = m.captured(1).toInt();
        }
        QVERIFY(total > 12); // every year's rows are gone through
        QCOMPARE(last, total);
        QStringList expected;
        for (int ordered = 0; ordered <= 4; ++ordered)
            expected.append(QStringLiteral("正在整理项目…… %1 / 4").arg(ordered));
        for (int listed = 0; listed <= 4; ++listed)
            expected.append(QStringLiteral("正在列出项目…… %1 / 4").arg(listed));
        QCOMPARE(shown, expected);
    }
    QCOMPARE(w.lblTips->text(), QStringLiteral("查询结果：项目编号,中文名称,获奖等级"));
    m_folder->dialogs.clear();
    {
        FeedbackProbe probe([&w] { return FeedbackProbe::barText(w.ProgressBar1); });
        load(QStringLiteral("2019"));
        QVERIFY(probe.alwaysWaiting());
        // The bar runs over the rows gone through, then over the four projects as they are put in order and as
        // they are listed.
        const QStringList shown = probe.shownTexts();
        QCOMPARE(shown.first(), QStringLiteral("0/0"));
        QVERIFY2(shown.value(1).startsWith(QLatin1String("0/")) && shown.value(1) != QLatin1String("0/0"),
                 qPrintable(shown.join(u' ')));
        QCOMPARE(shown.mid(shown.indexOf(QStringLiteral("0/4"))),
                 (QStringList{"0/4", "1/4", "2/4", "3/4", "4/4", "0/4", "1/4", "2/4", "3/4", "4/4"}));
    }
    QCOMPARE(rowCount(w.lvw), 4);
    QVERIFY(w.ProgressBar1->isHidden());
    QVERIFY(!QApplication::overrideCursor());
}

void TestFormalReview::checksShowTheWaitCursor()
{
    frmCheckOK& w = *m_window;
    load(QString());
    choose(QStringLiteral("201901002"));
    w.txtAddition->setText(QStringLiteral("报告"));
    for (QPushButton* check : {w.cmdChkMan, w.cmdChkKeyword, w.cmdChkContent}) {
        FeedbackProbe probe([&w] { return w.lblTips->text(); });
        check->click();
        QVERIFY2(probe.alwaysWaiting(), qPrintable(check->objectName()));
        QVERIFY(!QApplication::overrideCursor());
    }
}

void TestFormalReview::checksCountTheProjects_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("counting");
    QTest::addColumn<int>("projects");
    QTest::addColumn<QString>("header");
    // The keyword check compares the five other projects; the attachment check searches all six.
    QTest::newRow("keywords") << QStringLiteral("cmdChkKeyword") << QStringLiteral("正在比较主题词…… %1 / %2 个项目")
                              << 5 << QStringLiteral("查询结果：项目编号,中文名称,相似度,主题词,获奖等级");
    QTest::newRow("attachments") << QStringLiteral("cmdChkContent")
                                 << QStringLiteral("正在查找附件目录…… %1 / %2 个项目") << 6
                                 << QStringLiteral("查询结果：项目编号,中文名称,获奖等级");
}

// The two checks that go through every project count them as they go, in the tip line and on the bar; the tip
// line names the result's fields when the check ends and the bar is hidden again.
void TestFormalReview::checksCountTheProjects()
{
    QFETCH(QString, check);
    QFETCH(QString, counting);
    QFETCH(int, projects);
    QFETCH(QString, header);
    frmCheckOK& w = *m_window;
    load(QString());
    choose(QStringLiteral("201901002"));
    w.txtAddition->setText(QStringLiteral("报告"));
    QStringList tips;
    QStringList bar;
    {
        FeedbackProbe probe([&w] { return w.lblTips->text() + u'|' + FeedbackProbe::barText(w.ProgressBar1); });
        w.findChild<QPushButton*>(check)->click();
        QVERIFY(probe.alwaysWaiting());
        for (const QString& shown : probe.shownTexts()) {
            tips.append(shown.section(u'|', 0, 0));
            bar.append(shown.section(u'|', 1));
        }
    }
    QStringList expectedTips;
    QStringList expectedBar;
    for (int n = 1; n <= projects; ++n) {
        expectedTips.append(counting.arg(n).arg(projects));
        expectedBar.append(QStringLiteral("%1/%2").arg(n).arg(projects));
    }
    tips.removeDuplicates();
    bar.removeDuplicates();
    QCOMPARE(tips.mid(tips.indexOf(expectedTips.first()), projects), expectedTips);
    QCOMPARE(bar.mid(bar.indexOf(expectedBar.first()), projects), expectedBar);
    QCOMPARE(w.lblTips->text(), header);
    QVERIFY(w.ProgressBar1->isHidden());
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestFormalReview)
#include "tst_formal_review.moc"
