// The legacy import window driven as the user drives it: finding and loading the files, the lists, sorting,
// renumbering and dropping rows, and the refusals before an import; hostile sets end in a message with nothing
// written.

#include "FeedbackProbe.h"
#include "LegacyTestKit.h"
#include "ListClicks.h"
#include "UserInput.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

using namespace legacy;

namespace {

const QString OkText = QStringLiteral("OK，数据记录转换顺利完成 ！");

QList<Table> smallSet()
{
    return {
        {"sb", "sb.dbf", {project("981234", {{"XMMC", "甲?乙"}}), project("990001"), project("990002")}},
        {"sbry", "sbry.dbf", {QJsonObject{{"SBH", "981234"}, {"SCNAME", "张三"}, {"SRMC", 1}}}},
        {"sbwdw", "sbwdw.dbf", {QJsonArray{"981234", "甲单位"}, QJsonArray{"990001", "乙单位"}}},
        {"sbtdw", "sbtdw.dbf", {inOrder({"981234", "01投资", "100"})}},
        {"tjxm", "tjxm.dbf", {QJsonObject{{"SBH", "981234"}, {"TJDJ", "1"}}}},
    };
}

// Clicks a row in its number column, which is in view whatever the width of the list.
void clickNumber(QTreeView* list, int row, bool twice = false)
{
    const QRect r = list->visualRect(list->model()->index(row, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

QStringList column(QTreeView* list, int k)
{
    QStringList texts;
    for (int i = 0; i < rowsOf(list)->rowCount(); ++i)
        texts.append(rowsOf(list)->text(i, k));
    return texts;
}

QString header(QTreeView* list, int k)
{
    return list->model()->headerData(k, Qt::Horizontal).toString();
}

bool tickable(QTreeView* list, int row)
{
    return list->model()->flags(list->model()->index(row, 0)) & Qt::ItemIsUserCheckable;
}

int rowCount(const QString& table)
{
    return querySql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteName(table))).toInt();
}

} // namespace

class TestLegacyWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensEmpty();
    void folderPicker();
    void findsFilesWhateverTheirCase();
    void missingFolder();
    void loadNeedsTheProjectFile();
    void listsShowTheFiles();
    void loadShowsThatItWorks();
    void emptyFileWarnsAndKeepsColumns();
    void absentFileKeepsEarlierList();
    void sortByRunningNumberAsText();
    void statusShowsThePosition();
    void tickAllAndNone();
    void tickBoxTakesTheClick();
    void numberChange();
    void numberChangeRefusals();
    void dropRowAndPopup();
    void importRefusals_data();
    void importRefusals();
    void hostileSets_data();
    void hostileSets();
    void wholeRunReportsSuccess();
    void memoTextsComeFromTheirFile();
    void memoFileChangedAfterLoadImportsNothing();
    void databaseWithoutAFieldImportsNothing();
    void datesWithoutADateAreNamed();
    void manyDatesWithoutADateAreCounted();
    void datesOfAFailedWriteAreNotNamed();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_set;
    std::unique_ptr<frmOldDbf> m_window;
    ScriptedDialogs& dialogs() { return m_folder->dialogs; }
    frmOldDbf& window() { return *m_window; }
    // Writes the tables into a fresh folder and loads it into the window.
    void loadSet(const QList<Table>& tables)
    {
        m_set = std::make_unique<QTemporaryDir>();
        QVERIFY(writeSet(m_set->path(), tables));
        load(window(), m_set->path());
    }
};

void TestLegacyWindow::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    m_window = std::make_unique<frmOldDbf>(dialogs());
}

void TestLegacyWindow::cleanup()
{
    m_window.reset();
    m_folder.reset();
}

void TestLegacyWindow::opensEmpty()
{
    frmOldDbf& w = window();
    QVERIFY(showActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("导入旧的数据库数据"));
    QCOMPARE(QApplication::focusWidget(), w.txtFolder);
    QCOMPARE(w.SSTab1->currentIndex(), 0);
    QCOMPARE(w.SSTab1->count(), 5);
    QCOMPARE(w.SSTab1->tabText(4), QStringLiteral("推荐意见"));
    QVERIFY(w.ProgressBar1->isHidden());
    for (int i = 0; i < 5; ++i) {
        QVERIFY(w.Text1[i]->text().isEmpty());
        QCOMPARE(rowsOf(w.lvw1[i])->rowCount(), 0);
    }
    QVERIFY(dialogs().shown().isEmpty());
    QCOMPARE(w.cmdSelAll->toolTip(), QStringLiteral("选择全部记录"));
}

void TestLegacyWindow::folderPicker()
{
    frmOldDbf& w = window();
    QTemporaryDir folder;
    dialogs().answerFolder(folder.path());
    QTest::mouseClick(w.cmdFolder, Qt::LeftButton);
    QCOMPARE(dialogs().last().kind, ScriptedDialogs::Kind::Folder);
    QCOMPARE(dialogs().last().message.title, QStringLiteral("请选择旧数据库所在路径： "));
    QCOMPARE(w.txtFolder->text(), folder.path() + QLatin1Char('/'));
    QCOMPARE(w.OldDbFolder(), folder.path() + QLatin1Char('/'));

    dialogs().answerFolder(QString());
    QTest::mouseClick(w.cmdFolder, Qt::LeftButton);
    QCOMPARE(w.txtFolder->text(), QString());
    QCOMPARE(w.OldDbFolder(), QString());
}

void TestLegacyWindow::findsFilesWhateverTheirCase()
{
    frmOldDbf& w = window();
    QTemporaryDir folder;
    QVERIFY(writeSet(folder.path(), {{"sb", "Sb.DbF", {project("981234", {{"XMJJ", "备注"}})}},
                                     {"sbwdw", "SBWDW.DBF", {}},
                                     {"tjxm", "tjxm.DBF", {QJsonObject{{"SBH", "981234"}, {"TJYJ", "意见"}}}}}));
    w.txtFolder->setText(folder.path());
    QTest::mouseClick(w.cmdFile, Qt::LeftButton);
    QCOMPARE(w.OldDbFolder(), folder.path() + QLatin1Char('/'));
    QCOMPARE(w.Text1[0]->text(), QStringLiteral("Sb.DbF"));
    QCOMPARE(w.Text1[1]->text(), QString());
    QCOMPARE(w.Text1[2]->text(), QStringLiteral("SBWDW.DBF"));
    QCOMPARE(w.Text1[3]->text(), QString());
    QCOMPARE(w.Text1[4]->text(), QStringLiteral("tjxm.DBF"));
    QCOMPARE(w.txtMemo1->text().toLower(), QStringLiteral("sb.dbt"));
    QCOMPARE(w.txtMemo2->text().toLower(), QStringLiteral("tjxm.dbt"));
    QVERIFY(w.Text1[0]->isReadOnly());
}

void TestLegacyWindow::missingFolder()
{
    frmOldDbf& w = window();
    w.Text1[0]->setText(QStringLiteral("sb.dbf"));
    w.txtFolder->setText(QStringLiteral("/no/such/folder/at/all"));
    QTest::mouseClick(w.cmdFile, Qt::LeftButton);
    QCOMPARE(dialogs().last().message.text, QStringLiteral("对不起,你所输入的文件夹不存在,请检查!"));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("选择路径"));
    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(w.Text1[0]->text(), QStringLiteral("sb.dbf"));
}

void TestLegacyWindow::loadNeedsTheProjectFile()
{
    // A folder without sb.dbf: the other files are found, nothing is loaded.
    frmOldDbf& w = window();
    m_set = std::make_unique<QTemporaryDir>();
    QVERIFY(writeSet(m_set->path(), {{"sbwdw", "sbwdw.dbf", {inOrder({"981234", "甲"})}}}));
    load(w, m_set->path());
    QCOMPARE(w.Text1[2]->text(), QStringLiteral("sbwdw.dbf"));
    QCOMPARE(dialogs().messages().size(), 1);
    QCOMPARE(dialogs().last().message.text,
             QStringLiteral(
                 "项目申报数据库文件不存在，系统不能继续！\r\n\r\n请首先选定旧数据库文件所在目录，再单击 [载入文件名] "
                 "按钮，\r\n然后才能执行[载入数据]功能！"));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("警告"));
    QCOMPARE(rowsOf(w.lvw1[2])->rowCount(), 0);
}

void TestLegacyWindow::listsShowTheFiles()
{
    frmOldDbf& w = window();
    loadSet(smallSet());
    QVERIFY(dialogs().shown().isEmpty());
    QTreeView* projects = w.lvw1[0];
    QCOMPARE(rowsOf(projects)->rowCount(), 3);
    QCOMPARE(projects->model()->columnCount(), 48);
    QCOMPARE(header(projects, 0), QStringLiteral("序号"));
    QCOMPARE(header(projects, 1), QStringLiteral("SBH"));
    QCOMPARE(header(projects, 6), QStringLiteral("XMMC"));
    QCOMPARE(column(projects, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(column(projects, 1), (QStringList{"981234", "990001", "990002"}));
    QCOMPARE(rowsOf(projects)->text(0, 6), QStringLiteral("甲\r乙"));
    QCOMPARE(rowsOf(projects)->text(0, 7), QString());
    QVERIFY(tickable(projects, 0));
    QVERIFY(!tickable(w.lvw1[2], 0));
    QVERIFY(projects->header()->sectionsMovable());
    QCOMPARE(header(w.lvw1[1], 2), QStringLiteral("SCNAME"));
    QCOMPARE(column(w.lvw1[2], 2), (QStringList{"甲单位", "乙单位"}));
    QCOMPARE(rowsOf(w.lvw1[3])->text(0, 3), QStringLiteral("100"));
    QVERIFY(w.ProgressBar1->isHidden());
}

void TestLegacyWindow::emptyFileWarnsAndKeepsColumns()
{
    frmOldDbf& w = window();
    QList<Table> set = smallSet();
    set[1].records = {};
    loadSet(set);
    QCOMPARE(dialogs().texts(), QStringList{QStringLiteral("数据库(sbry.dbf)中记录为空 !")});
    QCOMPARE(dialogs().last().message.title, QStringLiteral("导入旧的数据库数据"));
    QCOMPARE(rowsOf(w.lvw1[1])->rowCount(), 0);
    QCOMPARE(header(w.lvw1[1], 2), QStringLiteral("SCNAME"));
    QCOMPARE(rowsOf(w.lvw1[2])->rowCount(), 2);
    QCOMPARE(rowsOf(w.lvw1[4])->rowCount(), 1);
}

void TestLegacyWindow::absentFileKeepsEarlierList()
{
    frmOldDbf& w = window();
    loadSet(smallSet());
    QList<Table> second = smallSet();
    second.removeLast();
    second[0].records = {project("000111")};
    loadSet(second);
    QCOMPARE(w.Text1[4]->text(), QString());
    QCOMPARE(column(w.lvw1[0], 1), QStringList{"000111"});
    QCOMPARE(column(w.lvw1[4], 1), QStringList{"981234"});
}

void TestLegacyWindow::sortByRunningNumberAsText()
{
    frmOldDbf& w = window();
    QJsonArray projects;
    for (int i = 1; i <= 12; ++i)
        projects.append(project(QStringLiteral("99%1").arg(i, 4, 10, QLatin1Char('0'))));
    loadSet({{"sb", "sb.dbf", projects}});
    QTreeView* list = w.lvw1[0];
    rowsOf(list)->setTicked(1, true); // 990002

    QVERIFY(showActive(&w));
    clickListHeader(list, 0);
    // The first click sorts descending, in text order (2 before 12); the running numbers are written afresh.
    QCOMPARE(column(list, 1).mid(6), (QStringList{"990003", "990002", "990012", "990011", "990010", "990001"}));
    QCOMPARE(column(list, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    QCOMPARE(list->model()->index(7, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Each further click reverses the direction.
    clickListHeader(list, 1);
    QCOMPARE(column(list, 1).first(), QStringLiteral("990001"));
    clickListHeader(list, 1);
    QCOMPARE(column(list, 1).first(), QStringLiteral("990012"));
    QCOMPARE(column(list, 1).last(), QStringLiteral("990001"));

    // A new load keeps the sort, and the running numbers count the file's records.
    load(w, m_set->path());
    QCOMPARE(column(list, 1).first(), QStringLiteral("990012"));
    QCOMPARE(column(list, 0).first(), QStringLiteral("12"));

    // Headers of the other lists do nothing.
    loadSet({{"sb", "sb.dbf", projects}, {"sbwdw", "sbwdw.dbf", {QJsonArray{"2", "乙"}, QJsonArray{"1", "甲"}}}});
    clickListHeader(w.lvw1[2], 1);
    QCOMPARE(column(w.lvw1[2], 1), (QStringList{"2", "1"}));
}

void TestLegacyWindow::statusShowsThePosition()
{
    frmOldDbf& w = window();
    loadSet(smallSet());
    QVERIFY(showActive(&w));
    clickNumber(w.lvw1[0], 2);
    auto* panel = w.StatusBar1->findChild<QLabel*>(QStringLiteral("Panel1"));
    QCOMPARE(panel->text(), QStringLiteral("记录： 3/ 3"));
    w.SSTab1->setCurrentIndex(2);
    clickNumber(w.lvw1[2], 0);
    QCOMPARE(panel->text(), QStringLiteral("记录： 1/ 2"));
}

void TestLegacyWindow::tickAllAndNone()
{
    frmOldDbf& w = window();
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton); // an empty list: nothing
    loadSet(smallSet());
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w.lvw1[0]->model()->index(i, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::mouseClick(w.cmdClearALl, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w.lvw1[0]->model()->index(i, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestLegacyWindow::tickBoxTakesTheClick()
{
    frmOldDbf& w = window();
    loadSet(smallSet());
    QVERIFY(showActive(&w));
    QTreeView* list = w.lvw1[0];
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(list->model()->index(1, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(column(list, 1).at(1), QStringLiteral("990001"));
    QVERIFY(!rowsOf(list)->isTicked(0));
    QVERIFY(rowsOf(list)->isTicked(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QVERIFY(!rowsOf(list)->isTicked(1));
}

void TestLegacyWindow::numberChange()
{
    frmOldDbf& w = window();
    loadSet(smallSet());
    QVERIFY(showActive(&w));
    QTreeView* list = w.lvw1[0];
    // A double click on a row asks for its new number with the old one as default.
    dialogs().answerInput(QStringLiteral("051234"));
    clickNumber(list, 0, true);
    QVERIFY(!dialogs().shown().isEmpty());
    QCOMPARE(dialogs().last().kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(dialogs().last().message.text, QStringLiteral("请输入新的记录编号："));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("修改记录编号"));
    QCOMPARE(dialogs().last().defaultText, QStringLiteral("981234"));
    QCOMPARE(rowsOf(list)->text(0, 1), QStringLiteral("051234"));
    for (int l = 1; l < 5; ++l)
        QCOMPARE(rowsOf(w.lvw1[l])->text(0, 1), QStringLiteral("051234"));
    QCOMPARE(rowsOf(w.lvw1[2])->text(1, 1), QStringLiteral("990001"));

    // Its own number again is accepted.
    dialogs().answerInput(QStringLiteral("051234"));
    w.mnuModifyID->trigger();
    QCOMPARE(dialogs().messages().size(), 0);
}

void TestLegacyWindow::numberChangeRefusals()
{
    frmOldDbf& w = window();
    loadSet(smallSet());
    QTreeView* list = w.lvw1[0];
    list->setCurrentIndex(list->model()->index(0, 0));
    dialogs().answerInput(QStringLiteral("990002"));
    w.mnuModifyID->trigger();
    QCOMPARE(dialogs().last().message.text, QStringLiteral("新输入的记录编号与第  3 条记录的编号重复，请重新输入！"));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("提示"));
    QCOMPARE(rowsOf(list)->text(0, 1), QStringLiteral("981234"));

    // Cancelled: nothing.
    dialogs().clear();
    dialogs().answerInput(std::nullopt);
    w.mnuModifyID->trigger();
    QCOMPARE(dialogs().messages().size(), 0);
    QCOMPARE(rowsOf(list)->text(0, 1), QStringLiteral("981234"));

    // An empty number may not stay empty.
    rowsOf(list)->setText(1, 1, QString());
    list->setCurrentIndex(list->model()->index(1, 0));
    dialogs().answerInput(QString());
    w.mnuModifyID->trigger();
    QCOMPARE(dialogs().last().message.text, QStringLiteral("请注意，记录编号不能为空！"));
}

void TestLegacyWindow::dropRowAndPopup()
{
    frmOldDbf& w = window();
    QTreeView* list = w.lvw1[0];
    QVERIFY(showActive(&w));
    // Right-clicking an empty list shows nothing.
    QContextMenuEvent empty(QContextMenuEvent::Mouse, QPoint(5, 5), list->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &empty);
    QVERIFY(!w.mnuEdit->isVisible());

    loadSet(smallSet());
    const QPoint row = list->visualRect(list->model()->index(1, 1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, row, list->viewport()->mapToGlobal(row));
    QApplication::sendEvent(list->viewport(), &click);
    QTRY_VERIFY(w.mnuEdit->isVisible());
    w.mnuEdit->close();

    list->setCurrentIndex(list->model()->index(1, 0));
    w.mnuDelRecord->trigger();
    QCOMPARE(column(list, 1), (QStringList{"981234", "990002"}));
    QCOMPARE(column(list, 0), (QStringList{"1", "3"}));
    QCOMPARE(rowsOf(w.lvw1[2])->rowCount(), 2);
}

void TestLegacyWindow::importRefusals_data()
{
    QTest::addColumn<QStringList>("numbers"); // the 申报书 rows: number, "+" in front when ticked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("no rows") << QStringList{} << "没有可导入的数据 ！"
                             << "警告";
    QTest::newRow("none ticked") << QStringList{"981234"} << "您还没有选中要导入的记录, 请选中需要导入的记录!"
                                 << "警告";
    QTest::newRow("empty number")
        << QStringList{"+981234", "+"}
        << "你所选中的记录中某一条记录的编号为空，请检查后再继续(鼠标双击某条记录可修改编号)！"
        << "导入旧库：提示";
    QTest::newRow("ten characters") << QStringList{"+981234", "+9812345678"}
                                    << "申报书的记录编号长度超过 9 位字符了，鼠标双击该记录修改编号！"
                                    << "警告";
    QTest::newRow("path separator")
        << QStringList{"+981234", "+98/12"}
        << "第 2 条记录的编号“98/12”不能使用：项目编号含有路径分隔符。请鼠标双击该记录修改编号！"
        << "警告";
    QTest::newRow("dot dot") << QStringList{"+..1"}
                             << "第 1 条记录的编号“..1”不能使用：项目编号含有“..”。请鼠标双击该记录修改编号！"
                             << "警告";
}

void TestLegacyWindow::importRefusals()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, message);
    QFETCH(QString, title);
    frmOldDbf& w = window();
    w.SSTab1->setCurrentIndex(3);
    QJsonArray records;
    for (const QString& n : numbers)
        records.append(project(n.startsWith(QLatin1Char('+')) ? n.mid(1) : n));
    loadSet({{"sb", "sb.dbf", records}});
    if (numbers.isEmpty())
        dialogs().clear(); // the empty file's own warning
    QTreeView* list = w.lvw1[0];
    for (int i = 0; i < numbers.size(); ++i)
        rowsOf(list)->setTicked(i, numbers[i].startsWith(QLatin1Char('+')));
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    QCOMPARE(dialogs().messages().size(), 1);
    QCOMPARE(dialogs().last().message.text, message);
    QCOMPARE(dialogs().last().message.title, title);
    QCOMPARE(rowCount(QStringLiteral("申报书")), 0);
    if (numbers.size() > 1 && !numbers.last().mid(1).isEmpty()) {
        // The offending row is shown and selected.
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(list->currentIndex().row(), int(numbers.size() - 1));
    }
}

void TestLegacyWindow::hostileSets_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected"); // a piece of the message
    QTest::newRow("truncated table") << "truncate sb.dbf"
                                     << "sb.dbf";
    QTest::newRow("memo pointer past the end") << "header sb.dbt"
                                               << "sb.dbf";
    QTest::newRow("table missing") << "remove sb.dbf"
                                   << "项目申报数据库文件不存在";
}

void TestLegacyWindow::hostileSets()
{
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    frmOldDbf& w = window();
    m_set = std::make_unique<QTemporaryDir>();
    QJsonArray projects{project("981234", {{"XMJJ", QString(QStringLiteral("长")).repeated(2000)}})};
    for (int i = 0; i < 40; ++i)
        projects.append(project(QStringLiteral("99%1").arg(i, 4, 10, QLatin1Char('0'))));
    QVERIFY(writeSet(m_set->path(), {{"sb", "sb.dbf", projects}}));
    const QString file = QDir(m_set->path()).filePath(damage.section(QLatin1Char(' '), 1));
    if (damage.startsWith(QStringLiteral("remove"))) {
        QVERIFY(QFile::remove(file));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Half a table; or a memo file cut to its header block, so that the memo points past its end.
        QVERIFY(f.resize(damage.startsWith(QStringLiteral("header")) ? 512 : f.size() / 2));
    }
    load(w, m_set->path());
    QCOMPARE(dialogs().messages().size(), 1);
    QVERIFY2(dialogs().last().message.text.contains(expected), qPrintable(dialogs().last().message.text));
    QCOMPARE(rowsOf(w.lvw1[0])->rowCount(), 0);
    dialogs().clear();
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    QCOMPARE(dialogs().last().message.text, QStringLiteral("没有可导入的数据 ！"));
    QCOMPARE(rowCount(QStringLiteral("申报书")), 0);
}

void TestLegacyWindow::wholeRunReportsSuccess()
{
    // The question about 元 comes once, and a run without failures ends in the success message; the lists and
    // ticks stay for another run.
    frmOldDbf& w = window();
    loadSet(smallSet());
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    import(w, dialogs(), true);
    QCOMPARE(dialogs().shown().at(0).message.text, QStringLiteral("需要将投资额的单位（元）转换为以万元为单位吗？"));
    QCOMPARE(dialogs().shown().at(0).message.title, QStringLiteral("旧数据库转换"));
    QCOMPARE(dialogs().last().message.text, OkText);
    QCOMPARE(dialogs().last().message.title, QStringLiteral("旧库转换"));
    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Information);
    QCOMPARE(rowCount(QStringLiteral("申报书")), 3);
    QCOMPARE(projectRow(QStringLiteral("981234")).value("投资额1").toDouble(), 0.01);
    QVERIFY(rowsOf(w.lvw1[0])->isTicked(0));
    QVERIFY(w.ProgressBar1->isHidden());
}

void TestLegacyWindow::memoTextsComeFromTheirFile()
{
    // The lists show the memo texts, read from the memo file as the rows are shown, and sort by them.
    frmOldDbf& w = window();
    loadSet({{"sb",
              "sb.dbf",
              {project("981234", {{"XMJJ", "B的简介?续"}}), project("990001"),
               project("990002", {{"XMJJ", QString(QStringLiteral("A甲")).repeated(350)}})}},
             {"tjxm", "tjxm.dbf", {QJsonObject{{"SBH", "990001"}, {"TJYJ", "推荐意见"}}}}});
    QTreeView* list = w.lvw1[0];
    QCOMPARE(header(list, 40), QStringLiteral("XMJJ"));
    QVERIFY(rowsOf(list)->rows().cell(0, 40).isEmpty()); // not held
    QCOMPARE(column(list, 40), (QStringList{"B的简介\r续", "", QString(QStringLiteral("A甲")).repeated(350)}));
    // The view shows a memo of several lines as one line, the whole text in its tool tip and its edit value.
    QCOMPARE(list->model()->index(0, 40).data(Qt::EditRole).toString(), QStringLiteral("B的简介\r续"));
    QCOMPARE(list->model()->index(0, 40).data(Qt::ToolTipRole).toString(), QStringLiteral("B的简介\r续"));
    QCOMPARE(list->model()->index(0, 40).data().toString(), QStringLiteral("B的简介 续"));
    QCOMPARE(rowsOf(w.lvw1[4])->text(0, 12), QStringLiteral("推荐意见"));
    QVERIFY(showActive(&w));
    clickListHeader(list, 40); // descending
    QCOMPARE(column(list, 1), (QStringList{"981234", "990002", "990001"}));
    QCOMPARE(rowsOf(list)->text(1, 40), QString(QStringLiteral("A甲")).repeated(350));
}

void TestLegacyWindow::memoFileChangedAfterLoadImportsNothing()
{
    // A memo file changed between the load and the import no longer holds its texts where they were found: the
    // import asks for a new load and writes nothing; after it, the import runs.
    frmOldDbf& w = window();
    loadSet({{"sb", "sb.dbf", {project("981234", {{"XMJJ", "简介"}})}}});
    QFile memo(QDir(m_set->path()).filePath(QStringLiteral("sb.dbt")));
    QVERIFY(memo.open(QIODevice::Append));
    QVERIFY(memo.write(QByteArray(512, 'x')) == 512);
    memo.close();
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    QCOMPARE(dialogs().texts(),
             QStringList{QStringLiteral("文件 sb.dbt 在载入数据之后被改动过，请重新载入数据后再导入。")});
    QCOMPARE(dialogs().last().message.title, QStringLiteral("警告"));
    QCOMPARE(rowCount(QStringLiteral("申报书")), 0);

    dialogs().clear();
    load(w, m_set->path());
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    import(w, dialogs());
    QCOMPARE(dialogs().last().message.text, OkText);
    QCOMPARE(projectRow(QStringLiteral("981234")).value("项目简介").toString(), QStringLiteral("简介"));
}

void TestLegacyWindow::databaseWithoutAFieldImportsNothing()
{
    execSql(QStringLiteral("ALTER TABLE \"申报书\" DROP COLUMN \"项目水平\""));
    frmOldDbf w(dialogs());
    m_set = std::make_unique<QTemporaryDir>();
    QVERIFY(writeSet(m_set->path(), smallSet()));
    load(w, m_set->path());
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    import(w, dialogs());
    QCOMPARE(dialogs().last().message.text,
             QStringLiteral("不能导入：数据库中没有字段 申报书.项目水平\r\n没有导入任何记录。"));
    QCOMPARE(rowCount(QStringLiteral("申报书")), 0);
    QCOMPARE(rowCount(QStringLiteral("完成人员")), 0);
}

void TestLegacyWindow::datesWithoutADateAreNamed()
{
    // Free text in the date columns is never today's date: a date field is left empty, a text field keeps the text
    // where it fits; the closing message names each such text of the project and of its contributors, once.
    // Texts that give a date are read as before.
    frmOldDbf& w = window();
    const auto person = [](const char* name, QJsonValue rank, QJsonObject fields) {
        fields.insert("SBH", "981234");
        fields.insert("SCNAME", name);
        fields.insert("SRMC", rank);
        return fields;
    };
    loadSet(
        {{"sb",
          "sb.dbf",
          {project("981234", {{"QSSJ", "待定"}, {"SCSJ", "测绘"}, {"JDSJ", "1998年10月"}, {"TJRQ", "去年 至 今年"}}),
           project("990001", {{"QSSJ", "1996年3月"}, {"SCSJ", "1998.6"}})}},
         {"sbry",
          "sbry.dbf",
          {person("张三", 1, {{"SRCNY", "不详"}, {"SRSJ", "去年 至 今年"}}),
           person("李四", 2, {{"SRCNY", "1960年5月"}, {"SRSJ", "1990.1—待定"}}),
           // 24 bytes: too long for either half of the period
           person("王五", QJsonValue(), {{"SRSJ", "待定待定待定待定待定待定"}})}}});
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    import(w, dialogs());

    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Information);
    QCOMPARE(dialogs().last().message.title, QStringLiteral("旧库转换"));
    QCOMPARE(closingText(dialogs().last()).split(QStringLiteral("\r\n")),
             (QStringList{OkText, "", "以下 8 项日期不是完整的日期，各行注明了存入的内容，请在项目中核对补填：",
                          "编号 981234：项目的“起始时间”“待定”不是日期，未存入",
                          "编号 981234：项目的“用于生产时间”“测绘”不是日期，按原文存入",
                          "编号 981234：项目的“推荐日期”“去年 至 今年”不是日期，按原文存入",
                          "编号 981234：第1完成人张三的“出生年月”“不详”不是日期，按原文存入",
                          "编号 981234：第1完成人张三的“起止时间”“去年 至 今年”不是日期，按原文存入",
                          "编号 981234：第2完成人李四的“起止时间”“待定”不是日期，按原文存入",
                          "编号 981234：完成人王五的“起止时间”“待定待定待定待定待定待定”不是日期，未存入",
                          "编号 990001：项目的“起始时间”“1996年3月”只有年月，存为 1996-03-01"}));
    // The heading in the text, every date in the box's scrolling list.
    QCOMPARE(dialogs().last().message.text.split(QStringLiteral("\r\n")).size(), 3);
    QCOMPARE(dialogs().last().list.size(), 8);

    // Read back on a connection of its own, opened after the run.
    const QVariantMap p = projectRow(QStringLiteral("981234"));
    QVERIFY(p.value("起始时间").isNull());
    QVERIFY(p.value("截止时间").isNull());
    QCOMPARE(p.value("用于生产时间").toString(), QStringLiteral("测绘"));
    QCOMPARE(p.value("鉴定时间").toString(), QStringLiteral("1998-10")); // a month stays a month
    QCOMPARE(p.value("推荐日期").toString(), QStringLiteral("去年 至 今年"));
    QCOMPARE(projectRow(QStringLiteral("990001")).value("用于生产时间").toString(), QStringLiteral("1998-06"));
    const QList<QVariantMap> people =
        rows(QStringLiteral("SELECT \"姓名\", \"出生年月\", \"起始时间\", \"截止时间\" FROM \"完成人员\" "
                            "WHERE \"项目编号\"='981234' ORDER BY rowid"));
    QCOMPARE(people.size(), 3);
    QCOMPARE(people[0].value("出生年月").toString(), QStringLiteral("不详"));
    QCOMPARE(people[0].value("起始时间").toString(), QStringLiteral("去年 至 今年"));
    QCOMPARE(people[0].value("截止时间").toString(), QStringLiteral("去年 至 今年"));
    QCOMPARE(people[1].value("出生年月").toString(), QStringLiteral("1960-05"));
    QCOMPARE(people[1].value("起始时间").toString(), QStringLiteral("1990-01"));
    QCOMPARE(people[1].value("截止时间").toString(), QStringLiteral("待定"));
    QCOMPARE(people[2].value("姓名").toString(), QStringLiteral("王五"));
    QVERIFY(people[2].value("起始时间").isNull());
    QVERIFY(people[2].value("截止时间").isNull());
    // The date field's month alone is stored as its first day, as the closing message says.
    QCOMPARE(projectRow(QStringLiteral("990001")).value("起始时间").toString(), QStringLiteral("1996-03-01"));
}

void TestLegacyWindow::manyDatesWithoutADateAreCounted()
{
    // Thirteen projects with a start that is no date, the first of which cannot be converted: the closing message
    // names the failure and how many dates there are; the box's scrolling list names every one of them.
    execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"申报书\" "
                           "WHEN NEW.\"项目编号\" = '990000' BEGIN SELECT RAISE(ABORT, '拒绝'); END"));
    frmOldDbf& w = window();
    QJsonArray projects;
    for (int i = 0; i < 13; ++i)
        projects.append(project(QStringLiteral("99%1").arg(i, 4, 10, QLatin1Char('0')), {{"QSSJ", "待定"}}));
    loadSet({{"sb", "sb.dbf", projects}});
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    import(w, dialogs());

    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Warning);
    // The heading in the text; the failure, then every date, in the box's scrolling list.
    QCOMPARE(dialogs().last().message.text,
             QStringLiteral("已导入 12 个项目；以下 1 个项目没有导入，数据库中这些项目保持原样："));
    const QStringList lines = dialogs().last().list;
    QCOMPARE(lines.size(), 15);
    QVERIFY2(lines[0].startsWith(QStringLiteral("编号 990000：")), qPrintable(lines[0]));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QStringLiteral("以下 12 项日期不是完整的日期，各行注明了存入的内容，请在项目中核对补填："));
    const auto line = [](int i) {
        return QStringLiteral("编号 99%1：项目的“起始时间”“待定”不是日期，未存入").arg(i, 4, 10, QLatin1Char('0'));
    };
    // Every one of them, the last two included.
    QStringList all;
    for (int i = 1; i <= 12; ++i)
        all.append(line(i));
    QCOMPARE(lines.mid(3), all);
    QCOMPARE(rowCount(QStringLiteral("申报书")), 12);
}

void TestLegacyWindow::datesOfAFailedWriteAreNotNamed()
{
    // The database refuses the unit of the middle project: its group is written again project by project. The
    // dates of the two stored projects are named once each, and none of the project left out.
    execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"完成单位\" "
                           "WHEN NEW.\"项目编号\" = '990001' BEGIN SELECT RAISE(ABORT, '拒绝'); END"));
    frmOldDbf& w = window();
    QJsonArray projects;
    QJsonArray units;
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("99000%1").arg(i);
        projects.append(project(id, {{"QSSJ", "待定"}}));
        units.append(QJsonArray{id, QStringLiteral("单位%1").arg(i)});
    }
    loadSet({{"sb", "sb.dbf", projects}, {"sbwdw", "sbwdw.dbf", units}});
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    import(w, dialogs());

    const QStringList lines = closingText(dialogs().last()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("已导入 2 个项目；以下 1 个项目没有导入，数据库中这些项目保持原样："));
    QVERIFY2(lines[1].startsWith(QStringLiteral("编号 990001：")), qPrintable(lines[1]));
    QCOMPARE(lines.mid(2), (QStringList{"", "以下 2 项日期不是完整的日期，各行注明了存入的内容，请在项目中核对补填：",
                                        "编号 990000：项目的“起始时间”“待定”不是日期，未存入",
                                        "编号 990002：项目的“起始时间”“待定”不是日期，未存入"}));
    QCOMPARE(rowCount(QStringLiteral("申报书")), 2);
}

// The wait cursor and a running bar while the files are read; the bar is hidden again after the lists are filled.
void TestLegacyWindow::loadShowsThatItWorks()
{
    frmOldDbf& w = window();
    w.show();
    QCOMPARE(FeedbackProbe::barWhile(w.ProgressBar1, [this] { loadSet(smallSet()); }), QStringList{"0/0"});
    QCOMPARE(rowsOf(w.lvw1[0])->rowCount(), 3);
    QVERIFY(w.ProgressBar1->isHidden());
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestLegacyWindow)
#include "tst_legacy_window.moc"
