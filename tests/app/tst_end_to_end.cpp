// A day's work from the main window: a new project in the catalogue, its contributors, units and basic data in
// the editor, one contributor detail, and the recommendation document exported from it; then the rows written.

#include "../word_export/ExportTestKit.h"
#include "ListClicks.h"
#include "TestProgramFolder.h"
#include "UserInput.h"

#include "app/MDIFrmVELK.h"
#include "catalogue/frmQXkindSel.h"
#include "catalogue/frmVELK.h"
#include "contributors/frmQXTJ_T8.h"
#include "core/MyGlobal.h"
#include "editor/frmQXTJ.h"
#include "units/frmManChoice.h"
#include "units/frmUnitChoice.h"
#include "word_export/frmConvert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// After a failed check inside a modal window the test cannot go on: hides every modal window that shows up for
// the next few seconds, so that each exec() returns and the failure is reported instead of a hang. Hiding, not
// closing: the pickers refuse every close but their exit.
void abandonModals()
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->hide();
        if (++*ticks > 300) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Runs act on the window of class Window once it is the active modal window, from that window's own event loop.
// Gives up after about five seconds (reached stays false). act must close the window, or leave that to a later
// step; when a check in it fails, every window is abandoned.
template <class Window> void whenShown(bool& reached, std::function<void(Window*)> act)
{
    reached = false;
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act, &reached] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if ((window && window->isVisible()) || ++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            if (!window)
                return;
            reached = true;
            // Under load a modal window can be visible before it is active; the steps need its focus.
            window->activateWindow();
            // Not every platform reports activation; the steps below fail clearly if the focus is missing.
            (void)QTest::qWaitForWindowActive(window, 5000);
            act(window);
            if (QTest::currentTestFailed())
                abandonModals();
        }
    });
    timer->start();
}

template <class T> T* child(QWidget* window, const QString& name)
{
    T* w = window->findChild<T*>(name);
    if (!w)
        qWarning("no control named %s", qPrintable(name));
    return w;
}

void click(QWidget* window, const QString& name)
{
    auto* b = child<QAbstractButton>(window, name);
    QVERIFY2(b && b->isEnabled() && b->isVisible(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks into a text input and types, as the user does.
void typeInto(QWidget* input, const QString& text)
{
    QTest::mouseClick(input, Qt::LeftButton);
    typeText(input, text);
}

// Chooses an entry of a drop-down list by its text.
bool choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
    return true;
}

// The window under a modal window that has just closed becomes the active one again, as on a desktop, so that
// focus moves in it (the offscreen platform leaves no window active).
void reactivate(QWidget* window)
{
    QApplication::setActiveWindow(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QString year()
{
    return QString::number(QDate::currentDate().year());
}

const QString Category = QStringLiteral("业务技术开发");
const QString CategoryNode = QStringLiteral("21.业务技术开发");
const QString NameCn = QStringLiteral("冻土路基监测技术");
const QString NameEn = QStringLiteral("Permafrost Monitoring");
const QString First = QStringLiteral("张三");
const QString Second = QStringLiteral("李四");
const QString Unit = QStringLiteral("科学研究院");
const QString Recommender = QStringLiteral("北京市局");
const QString Keywords = QStringLiteral("冻土 监测");
const QString Brief = QStringLiteral("项目简介：路基监测。");
const QString Opinion = QStringLiteral("同意推荐。");
const QString Speciality = QStringLiteral("冻土工程");

// Year, category 2, unit 72 (科学研究院), serial 01.
QString projectNo()
{
    return year() + QStringLiteral("27201");
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { docengine::WordApplication::setHeadless(true); }
    void cleanup() { docengine::WordApplication::quitAll(); }

    void newProjectFromCatalogueToWordDocument();

private:
    void addProjectInCatalogue(QWidget* catalogue);
    void completeInEditor(frmQXTJ* editor);
    void pickContributors(frmManChoice* picker);
    void pickUnit(frmUnitChoice* picker);
    void saveOneContributorField(frmQXTJ_T8* details);
    void backInCatalogue(QWidget* catalogue);
    void convert(frmConvert* window);
    void checkDocument();
    void checkRows();

    std::unique_ptr<TestProgramFolder> m_folder;
    ScriptedDialogs& dialogs() { return m_folder->dialogs; }
    bool m_catalogueShown = false, m_kindPickerShown = false, m_editorShown = false, m_manPickerShown = false,
         m_unitPickerShown = false, m_detailsShown = false, m_catalogueAgain = false, m_convertShown = false;
};

void TestEndToEnd::newProjectFromCatalogueToWordDocument()
{
    m_folder = std::make_unique<TestProgramFolder>();
    exportkit::installTemplates(*m_folder);
    MyGlobal::UserUnitName = QStringLiteral("科学研究院");

    MDIFrmVELK frame(dialogs());
    QVERIFY(showActive(&frame));

    // 数据编辑: the catalogue, and from it the editor and the windows that the editor opens.
    whenShown<frmVELK>(m_catalogueShown, [this](frmVELK* w) { addProjectInCatalogue(w); });
    frame.mnuVelk_DJ->trigger();
    QVERIFY(m_catalogueShown);
    QVERIFY(m_kindPickerShown);
    QVERIFY(m_editorShown);
    QVERIFY(m_manPickerShown);
    QVERIFY(m_unitPickerShown);
    QVERIFY(m_detailsShown);
    QVERIFY(m_catalogueAgain);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!QApplication::activeModalWidget());

    // 推荐书记录—>Word文档.
    whenShown<frmConvert>(m_convertShown, [this](frmConvert* w) { convert(w); });
    frame.mnuConvertWord->trigger();
    QVERIFY(m_convertShown);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));

    checkDocument();
    checkRows();
}

void TestEndToEnd::addProjectInCatalogue(QWidget* catalogue)
{
    auto* cboYear = child<QComboBox>(catalogue, QStringLiteral("cboYear"));
    auto* txtQxID = child<QLineEdit>(catalogue, QStringLiteral("txtQxID"));
    auto* cboKind = child<QComboBox>(catalogue, QStringLiteral("cboKind"));
    auto* txtCname = child<QLineEdit>(catalogue, QStringLiteral("txtCname"));
    auto* txtEname = child<QPlainTextEdit>(catalogue, QStringLiteral("txtEname"));
    auto* lvw1 = child<QTreeView>(catalogue, QStringLiteral("lvw1"));
    QVERIFY(cboYear && txtQxID && cboKind && txtCname && txtEname && lvw1);
    QCOMPARE(catalogue->windowTitle(), QStringLiteral("Velk目录"));
    QCOMPARE(cboYear->currentText(), year());
    QCOMPARE(lvw1->model()->rowCount(), 0);

    // 添加: the number takes digits only; the category comes from the tree picker.
    click(catalogue, QStringLiteral("cmdAdd"));
    QVERIFY(txtQxID->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(txtQxID->hasFocus(), 60000);
    QTest::keyClicks(txtQxID, projectNo().left(4) + QStringLiteral("x-") + projectNo().mid(4));
    QCOMPARE(txtQxID->text(), projectNo());

    whenShown<frmQXkindSel>(m_kindPickerShown, [](frmQXkindSel* picker) {
        auto* tree = child<QTreeWidget>(picker, QStringLiteral("TreeView1"));
        QVERIFY(tree);
        const QList<QTreeWidgetItem*> nodes = tree->findItems(CategoryNode, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(nodes.size(), 1);
        clickListItem(tree, nodes.first());
        click(picker, QStringLiteral("cmdOK"));
    });
    click(catalogue, QStringLiteral("cmdSel"));
    if (QTest::currentTestFailed())
        return;
    reactivate(catalogue);
    QVERIFY(m_kindPickerShown);
    QCOMPARE(cboKind->currentText(), Category);

    typeInto(txtCname, NameCn);
    typeInto(txtEname, NameEn);
    click(catalogue, QStringLiteral("cmdOK"));
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    QCOMPARE(lvw1->model()->rowCount(), 1);
    QCOMPARE(lvw1->model()->index(0, 1).data().toString(), projectNo());
    QCOMPARE(lvw1->model()->index(0, 2).data().toString(), Category);
    QCOMPARE(lvw1->model()->index(0, 3).data().toString(), NameCn);
    QCOMPARE(lvw1->model()->index(0, 8).data().toString(), year());
    QCOMPARE(lvw1->model()->index(0, 9).data().toString(), NameEn);
    QCOMPARE(lvw1->currentIndex().row(), 0);
    // Back to browsing: the list has the focus and the caption counts the rows.
    QTRY_VERIFY_WITH_TIMEOUT(lvw1->hasFocus(), 60000);
    QCOMPARE(catalogue->windowTitle(), QStringLiteral("Velk目录 - 1/1"));
    QVERIFY(!txtQxID->isEnabled());

    // 继续: the editor, while the catalogue waits hidden.
    whenShown<frmQXTJ>(m_editorShown, [this](frmQXTJ* w) { completeInEditor(w); });
    click(catalogue, QStringLiteral("cmdNext"));
    if (QTest::currentTestFailed())
        return;
    // The catalogue runs on in a new round of its modal loop; the rest happens there.
    whenShown<frmVELK>(m_catalogueAgain, [this](frmVELK* w) { backInCatalogue(w); });
}

void TestEndToEnd::completeInEditor(frmQXTJ* editor)
{
    QCOMPARE(editor->windowTitle(), QStringLiteral("成果推荐书 - [编号名称: %1，%2]").arg(projectNo(), NameCn));
    auto* txtItemID = child<QLineEdit>(editor, QStringLiteral("txtItemID"));
    auto* txtQxKind = child<QLineEdit>(editor, QStringLiteral("txtQxKind"));
    auto* txtAuthors = child<QLineEdit>(editor, QStringLiteral("txtAuthors"));
    auto* txtUnitComplete = child<QLineEdit>(editor, QStringLiteral("txtUnitComplete"));
    auto* level = child<QComboBox>(editor, QStringLiteral("cbo推荐等级"));
    auto* recommender = child<QComboBox>(editor, QStringLiteral("cboUnitRecomment"));
    auto* keywords = child<QLineEdit>(editor, QStringLiteral("txtKeyword"));
    auto* start = child<QDateEdit>(editor, QStringLiteral("txtStartDate"));
    auto* end = child<QDateEdit>(editor, QStringLiteral("txtEndDate"));
    auto* tabs = child<QTabWidget>(editor, QStringLiteral("SSTab1"));
    auto* toolbar = child<QToolBar>(editor, QStringLiteral("Toolbar1"));
    QVERIFY(txtItemID && txtQxKind && txtAuthors && txtUnitComplete && level && recommender && keywords && start &&
            end && tabs && toolbar);
    QCOMPARE(txtItemID->text(), projectNo());
    auto* panel = child<QLabel>(editor, QStringLiteral("StatusBar1_Panel1"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("项目编号: %1，项目名称:%2").arg(projectNo(), NameCn));
    QCOMPARE(txtQxKind->text(), Category);
    // A new project has no level yet; leaving the contributor picker chooses "1".
    QCOMPARE(level->currentText(), QString());

    // 主要完成人 输入...: two ranked names; they reach the line and the row as soon as the picker is left.
    whenShown<frmManChoice>(m_manPickerShown, [this](frmManChoice* w) { pickContributors(w); });
    click(editor, QStringLiteral("cmdAddMan"));
    if (QTest::currentTestFailed())
        return;
    reactivate(editor);
    QCOMPARE(txtAuthors->text(), First + QLatin1Char(' ') + Second);
    QCOMPARE(level->currentText(), QStringLiteral("1"));
    QCOMPARE(querySql(QStringLiteral("SELECT \"主要完成人\" FROM \"申报书\" WHERE \"项目编号\"=?"), {projectNo()})
                 .toString(),
             First + QLatin1Char(' ') + Second);

    whenShown<frmUnitChoice>(m_unitPickerShown, [this](frmUnitChoice* w) { pickUnit(w); });
    click(editor, QStringLiteral("cmdUnitComplete"));
    if (QTest::currentTestFailed())
        return;
    reactivate(editor);
    QCOMPARE(txtUnitComplete->text(), Unit);

    // The rest of the basic data, the brief and the recommendation; then 保存 on the toolbar.
    QVERIFY(choose(recommender, Recommender));
    typeInto(keywords, Keywords);
    start->setDate(QDate(2019, 3, 1));
    end->setDate(QDate(2022, 6, 30));
    tabs->setCurrentIndex(1);
    typeInto(editor->rtbBrief, Brief);
    tabs->setCurrentIndex(8);
    typeInto(editor->rtbTJComment, Opinion);
    QVERIFY(editor->dataChanged());
    QTest::mouseClick(toolbar->widgetForAction(child<QAction>(editor, QStringLiteral("Save"))), Qt::LeftButton);
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    QVERIFY(!editor->dataChanged());

    // 主要完成人 tab: the contributor details.
    tabs->setCurrentIndex(6);
    whenShown<frmQXTJ_T8>(m_detailsShown, [this](frmQXTJ_T8* w) { saveOneContributorField(w); });
    click(editor, QStringLiteral("cmdTJ_8"));
    if (QTest::currentTestFailed())
        return;
    reactivate(editor);
    QVERIFY(!editor->dataChanged());

    // Closing without unsaved changes asks nothing.
    QTest::mouseClick(toolbar->widgetForAction(child<QAction>(editor, QStringLiteral("Exit"))), Qt::LeftButton);
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    QVERIFY(!editor->isVisible());
}

void TestEndToEnd::pickContributors(frmManChoice* picker)
{
    auto* txtIndex = child<QLineEdit>(picker, QStringLiteral("txtIndex"));
    auto* txtMan = child<QLineEdit>(picker, QStringLiteral("txtMan"));
    auto* lvw = child<QTreeWidget>(picker, QStringLiteral("lvw"));
    QVERIFY(txtIndex && txtMan && lvw);
    QCOMPARE(picker->windowTitle(), QStringLiteral("主要完成人"));
    QCOMPARE(lvw->topLevelItemCount(), 0);
    for (const auto& [rank, name] : {std::pair{QStringLiteral("1"), First}, std::pair{QStringLiteral("2"), Second}}) {
        click(picker, QStringLiteral("cmdAdd"));
        txtIndex->clear();
        typeInto(txtIndex, rank);
        txtMan->clear();
        typeInto(txtMan, name);
        click(picker, QStringLiteral("cmdOK"));
        QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    }
    QCOMPARE(lvw->topLevelItemCount(), 2);
    click(picker, QStringLiteral("cmdExit"));
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    QVERIFY(!picker->isVisible());
}

void TestEndToEnd::pickUnit(frmUnitChoice* picker)
{
    auto* txtIndex = child<QLineEdit>(picker, QStringLiteral("txtIndex"));
    auto* cboUnit = child<QComboBox>(picker, QStringLiteral("cboUnit"));
    auto* lvw = child<QTreeWidget>(picker, QStringLiteral("lvw"));
    QVERIFY(txtIndex && cboUnit && lvw);
    click(picker, QStringLiteral("cmdAdd"));
    typeText(txtIndex, QStringLiteral("1"));
    QVERIFY(choose(cboUnit, Unit));
    click(picker, QStringLiteral("cmdOK"));
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    QCOMPARE(lvw->topLevelItemCount(), 1);
    click(picker, QStringLiteral("cmdExit"));
    QVERIFY(!picker->isVisible());
}

void TestEndToEnd::saveOneContributorField(frmQXTJ_T8* details)
{
    auto* txtName1 = child<QLineEdit>(details, QStringLiteral("txtName1"));
    auto* txtSpecial = child<QLineEdit>(details, QStringLiteral("txtSpecial"));
    QVERIFY(txtName1 && txtSpecial);
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    // The first contributor by rank is on screen.
    QCOMPARE(txtName1->text(), First);
    typeInto(txtSpecial, Speciality);
    click(details, QStringLiteral("cmdOK"));
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    // Saved: leaving asks nothing.
    click(details, QStringLiteral("cmdClose"));
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    QVERIFY(!details->isVisible());
}

void TestEndToEnd::backInCatalogue(QWidget* catalogue)
{
    // The year's projects listed again, the opened one selected and shown, with the level that the editor saved.
    auto* lvw1 = child<QTreeView>(catalogue, QStringLiteral("lvw1"));
    auto* txtQxID = child<QLineEdit>(catalogue, QStringLiteral("txtQxID"));
    QVERIFY(lvw1 && txtQxID);
    QCOMPARE(lvw1->model()->rowCount(), 1);
    QCOMPARE(lvw1->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    QCOMPARE(lvw1->model()->index(0, 1).data().toString(), projectNo());
    QCOMPARE(lvw1->model()->index(0, 2).data().toString(), Category);
    QCOMPARE(lvw1->model()->index(0, 3).data().toString(), NameCn);
    QCOMPARE(lvw1->model()->index(0, 4).data().toString(), QStringLiteral("1"));
    QCOMPARE(lvw1->model()->index(0, 8).data().toString(), year());
    QCOMPARE(lvw1->currentIndex().row(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(lvw1->hasFocus(), 60000);
    QCOMPARE(txtQxID->text(), projectNo());
    QCOMPARE(catalogue->windowTitle(), QStringLiteral("Velk目录 - 1/1"));
    click(catalogue, QStringLiteral("cmdClose"));
    QVERIFY(!catalogue->isVisible());
}

void TestEndToEnd::convert(frmConvert* window)
{
    QCOMPARE(window->cboYear->currentText(), year());
    QTest::mouseClick(window->cmdLoad, Qt::LeftButton);
    QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
    QCOMPARE(window->lvw->topLevelItemCount(), 1);
    QCOMPARE(window->lvw->topLevelItem(0)->text(1), projectNo());
    QCOMPARE(window->lvw->topLevelItem(0)->text(2), NameCn);
    clickListRow(window->lvw, 0);
    QVERIFY(window->cmdConvert->isEnabled());
    QTest::mouseClick(window->cmdConvert, Qt::LeftButton);
    QCOMPARE(MyGlobal::CurrentItemId, projectNo());
    QTest::mouseClick(window->cmdExit, Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void TestEndToEnd::checkDocument()
{
    // The document is left open and unsaved for the user.
    docengine::Document doc = exportkit::lastRunDocument();
    QVERIFY(!doc.isNull());
    QVERIFY(doc.fullName().isEmpty());

    const QStringList paragraphs = doc.paragraphs();
    QCOMPARE(paragraphs.first(), MyGlobal::UserUnitName); // 基层奖, the format chosen at load
    QCOMPARE(doc.cellText(1, 1, 1), QStringLiteral("成果类别：") + Category);
    QCOMPARE(doc.cellText(1, 1, 5), QStringLiteral("项目编号：") + projectNo());
    QCOMPARE(doc.cellText(1, 2, 3), NameCn);
    QCOMPARE(doc.cellText(1, 3, 3), NameEn);
    QCOMPARE(doc.cellText(1, 4, 3), First + QLatin1Char(' ') + Second);
    QCOMPARE(doc.cellText(1, 5, 3), Unit);
    QCOMPARE(doc.cellText(1, 6, 2), Recommender);
    QCOMPARE(doc.cellText(1, 9, 2), Keywords);

    // Tables: basic data, detailed content, awards, evaluations, patents, two contributor blocks, one unit block.
    QCOMPARE(int(paragraphs.count(QStringLiteral("七、主要完成人情况表"))), 2);
    QCOMPARE(int(paragraphs.count(QStringLiteral("八、主要完成单位情况表"))), 1);
    QCOMPARE(doc.tableCount(), 8);
    QCOMPARE(doc.cellText(6, 1, 1), QStringLiteral("第1 完成人"));
    QCOMPARE(doc.cellText(6, 2, 2), First);
    QCOMPARE(doc.cellText(6, 11, 2), Speciality);
    QCOMPARE(doc.cellText(7, 1, 1), QStringLiteral("第2 完成人"));
    QCOMPARE(doc.cellText(7, 2, 2), Second);
    QCOMPARE(doc.cellText(8, 1, 4), Unit);
    QCOMPARE(doc.cellText(8, 1, 7), QStringLiteral("第1 完成单位"));
    QVERIFY(paragraphs.contains(Brief));
    QVERIFY(paragraphs.contains(Opinion));
}

void TestEndToEnd::checkRows()
{
    db::Database db(MyGlobal::DatabasePath);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"申报书\"")).toInt(), 1);
    {
        db::Statement q(db, QStringLiteral("SELECT * FROM \"申报书\" WHERE \"项目编号\"=?"), {projectNo()});
        QVERIFY(q.next());
        const auto text = [&q](const char* field) { return q.text(QString::fromUtf8(field)); };
        QCOMPARE(text("年度"), year());
        QCOMPARE(text("成果类别"), Category);
        QCOMPARE(text("类别编号"), QStringLiteral("21"));
        QCOMPARE(text("评审组"), QStringLiteral("0"));
        QCOMPARE(text("中文名称"), NameCn);
        QCOMPARE(text("英文名称"), NameEn);
        QCOMPARE(text("项目名称可否公布"), QStringLiteral("1"));
        QCOMPARE(text("主要完成人"), First + QLatin1Char(' ') + Second);
        QCOMPARE(text("主要完成单位"), Unit);
        QCOMPARE(text("推荐单位"), Recommender);
        QCOMPARE(text("推荐等级"), QStringLiteral("1"));
        QCOMPARE(text("主题词"), Keywords);
        QCOMPARE(text("起始时间").left(10), QStringLiteral("2019-03-01"));
        QCOMPARE(text("截止时间").left(10), QStringLiteral("2022-06-30"));
        QCOMPARE(text("项目简介"), Brief);
        QCOMPARE(text("推荐意见"), Opinion);
        QVERIFY(!q.next());
    }
    {
        db::Statement q(db,
                        QStringLiteral("SELECT \"名次\", \"姓名\", \"专业专长\" FROM \"完成人员\" WHERE \"项目编号\"=? "
                                       "ORDER BY \"名次\""),
                        {projectNo()});
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("名次")), QStringLiteral("1"));
        QCOMPARE(q.text(QStringLiteral("姓名")), First);
        QCOMPARE(q.text(QStringLiteral("专业专长")), Speciality);
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("名次")), QStringLiteral("2"));
        QCOMPARE(q.text(QStringLiteral("姓名")), Second);
        QVERIFY(q.text(QStringLiteral("专业专长")).isEmpty());
        QVERIFY(!q.next());
    }
    {
        db::Statement q(db, QStringLiteral("SELECT \"名次\", \"完成单位\" FROM \"完成单位\" WHERE \"项目编号\"=?"),
                        {projectNo()});
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("名次")), QStringLiteral("1"));
        QCOMPARE(q.text(QStringLiteral("完成单位")), Unit);
        QVERIFY(!q.next());
    }
    // Nothing else was written for the project.
    for (const char* table : {"曾获奖励情况", "项目评价情况", "申请获得专利情况", "审查表1", "审查表2", "推广应用证明"})
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteName(QString::fromUtf8(table))).toInt(),
                 0);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
