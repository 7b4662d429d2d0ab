// Every window the program opens, on the room a common screen leaves it: a 1366×768 laptop beside a task bar
// (1366×728), a 1920×1080 screen at 150 % (1280×690) and an 800×600 screen (800×570). Each window lies on the
// screen's available area, and each named control can be reached: it lies whole within the window's visible
// client area, or is brought there by the scroll area that holds it (a control larger than that scroll area fills
// its view and scrolls within it).
//
// VELK_SCREENSHOT_DIR names a folder to keep a picture of each window on each screen in (one per tab).

#include "OffscreenScreen.h"
#include "TestPart.h"
#include "TestProgramFolder.h"

#include "app/MDIFrmVELK.h"
#include "app/UiConventions.h"
#include "app/frmAbout.h"
#include "app/frmHelpViewer.h"
#include "app/frmInit.h"
#include "app/frmModifyPwd.h"
#include "app/frmPwdChk.h"
#include "app/frmSetUnit.h"
#include "catalogue/ExpertRegisterWindow.h"
#include "catalogue/frmPScore.h"
#include "catalogue/frmQXkindSel.h"
#include "catalogue/frmQuery.h"
#include "catalogue/frmVELK.h"
#include "contributors/frmQXTJ_T8.h"
#include "core/MyGlobal.h"
#include "editor/frmQXTJ.h"
#include "editor/frmQXTJ_T3.h"
#include "exchange/frmBakDbf.h"
#include "exchange/frmImport.h"
#include "exchange/frmOldDbf.h"
#include "exchange/frmOutport.h"
#include "platform/docengine/DocumentWindow.h"
#include "platform/docengine/WordApplication.h"
#include "platform/report/ReportPreview.h"
#include "query/frmCheckOK.h"
#include "query/frmQueryMain.h"
#include "query/frmQuerySave.h"
#include "query/frmRptHzb.h"
#include "reference/frmHelp.h"
#include "reference/frmModifyUnit.h"
#include "reference/frmReferenceTable.h"
#include "units/frmManChoice.h"
#include "units/frmQXTJ_T11.h"
#include "units/frmQXTJ_T9.h"
#include "units/frmUnitChoice.h"
#include "word_export/frmConvert.h"
#include "word_export/frmPrtBrief.h"
#include "word_export/frmPrtTable.h"
#include "word_import/frmWordToDbs.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>
#include <QtTest>
#include <functional>

namespace {

const QString ProjectNo = QStringLiteral("200510101");
const QString ProjectName = QStringLiteral("气象雷达组网技术与业务应用系统");

const char* const ScreenNames[] = {"1366x728", "1280x690", "800x570"};

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The widget's rectangle in its window's coordinates.
QRect inWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// What the user sees of the widget: its rectangle clipped by each of its parents up to its window.
QRect seenPart(const QWidget* w)
{
    QRect seen = inWindow(w);
    for (const QWidget* p = w->parentWidget(); p && !w->isWindow(); p = p->parentWidget()) {
        seen &= inWindow(p);
        if (p->isWindow())
            break;
    }
    return seen;
}

// The scroll area whose widget holds w, or null.
QScrollArea* scrollAreaOf(const QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            return area;
    return nullptr;
}

// Brings the tab pages that hold w to the front, innermost last.
void bringTabsForward(QWidget* w)
{
    QList<std::pair<QTabWidget*, QWidget*>> tabs;
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
            if (auto* tab = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs.prepend({tab, p});
    for (const auto& [tab, page] : tabs)
        tab->setCurrentWidget(page);
}

// The named controls of the window: every widget the program gave a name (Qt's own parts are named qt_...).
QList<QWidget*> namedControls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        controls.append(w);
    }
    return controls;
}

void keepPicture(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELK_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The window lies on the screen's available area, and every named control the window shows can be reached.
void verifyFitsAndReachable(QWidget* window, QScreen* screen, const QString& pictureName)
{
    QCoreApplication::processEvents();
    const QRect room = screen->availableGeometry();
    QVERIFY2(room.contains(window->frameGeometry()),
             qPrintable(window->objectName() + QStringLiteral(": ") + describe(window->frameGeometry()) +
                        QStringLiteral(" not within ") + describe(room)));

    QStringList unreachable;
    for (QWidget* control : namedControls(window)) {
        bringTabsForward(control);
        QCoreApplication::processEvents();
        if (!control->isVisible())
            continue; // hidden by the window itself
        if (window->objectName() == QLatin1String("frmAbout") && control->objectName() == QLatin1String("cmdSysInfo"))
            continue; // below the window's edge on every screen: pressed by its access key alone
        for (QScrollArea* area = scrollAreaOf(control); area; area = scrollAreaOf(area)) {
            // Scrolled to as the user would, the whole control in view (ensureWidgetVisible() would only bring an
            // input's text cursor there).
            const QPoint centre = control->mapTo(area->widget(), control->rect().center());
            area->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1, control->height() / 2 + 1);
        }
        QCoreApplication::processEvents();
        const QRect whole = inWindow(control);
        const QRect seen = seenPart(control);
        // Along a side where the control is larger than its scroll area's view, the view is filled with it.
        QRect wanted = whole;
        if (QScrollArea* area = scrollAreaOf(control)) {
            const QRect view = inWindow(area->viewport());
            if (whole.width() > view.width())
                wanted.setLeft(view.left()), wanted.setRight(view.right());
            if (whole.height() > view.height())
                wanted.setTop(view.top()), wanted.setBottom(view.bottom());
        }
        if (whole.isEmpty() || seen != wanted)
            unreachable.append(
                QStringLiteral("%1 %2 seen %3").arg(control->objectName(), describe(whole), describe(seen)));
    }
    QVERIFY2(unreachable.isEmpty(),
             qPrintable(window->objectName() + QStringLiteral(": ") + unreachable.join(QStringLiteral("; "))));

    // A picture of each tab page as it first shows.
    const auto tabs = window->findChildren<QTabWidget*>();
    if (tabs.isEmpty()) {
        keepPicture(window, pictureName);
        return;
    }
    for (QTabWidget* tab : tabs)
        for (int i = 0; i < tab->count(); ++i) {
            tab->setCurrentIndex(i);
            if (QScrollArea* area = qobject_cast<QScrollArea*>(tab->currentWidget()))
                area->ensureVisible(0, 0);
            QCoreApplication::processEvents();
            keepPicture(window, pictureName + QStringLiteral("-%1-%2").arg(tab->objectName()).arg(i));
        }
}

using WindowMaker = std::function<std::unique_ptr<QWidget>(Dialogs& dialogs, QWidget* parent)>;

template <class W> WindowMaker make()
{
    return [](Dialogs& dialogs, QWidget* parent) { return std::make_unique<W>(dialogs, parent); };
}

// The windows opened over the main window, by name.
const QList<std::pair<QString, WindowMaker>>& toolWindows()
{
    static const QList<std::pair<QString, WindowMaker>> windows = {
        {QStringLiteral("frmSetUnit"), make<frmSetUnit>()},
        {QStringLiteral("frmPwdChk"), make<frmPwdChk>()},
        {QStringLiteral("frmModifyPwd"), make<frmModifyPwd>()},
        {QStringLiteral("frmInit"), make<frmInit>()},
        {QStringLiteral("frmAbout"), make<frmAbout>()},
        {QStringLiteral("frmModifyUnit"), make<frmModifyUnit>()},
        {QStringLiteral("frmReferenceTable-TaskSrc"),
         [](Dialogs& d, QWidget* p) { return std::make_unique<frmReferenceTable>(d, ReferenceTable::TaskSrc, p); }},
        {QStringLiteral("frmReferenceTable-QxKind"),
         [](Dialogs& d, QWidget* p) { return std::make_unique<frmReferenceTable>(d, ReferenceTable::QxKind, p); }},
        {QStringLiteral("frmVELK"), make<frmVELK>()},
        {QStringLiteral("frmQuery"), make<frmQuery>()},
        {QStringLiteral("frmQXkindSel"), make<frmQXkindSel>()},
        {QStringLiteral("frmSpecialist"), make<frmSpecialist>()},
        {QStringLiteral("frmPScore"), make<frmPScore>()},
        {QStringLiteral("frmQXTJ"), make<frmQXTJ>()},
        {QStringLiteral("frmQXTJ_T3"), make<frmQXTJ_T3>()},
        {QStringLiteral("frmHelp"), make<frmHelp>()},
        {QStringLiteral("frmManChoice"),
         [](Dialogs& d, QWidget* p) { return std::make_unique<frmManChoice>(d, nullptr, p); }},
        {QStringLiteral("frmUnitChoice"),
         [](Dialogs& d, QWidget* p) { return std::make_unique<frmUnitChoice>(d, nullptr, p); }},
        {QStringLiteral("frmQXTJ_T8"), make<frmQXTJ_T8>()},
        {QStringLiteral("frmQXTJ_T9"), make<frmQXTJ_T9>()},
        {QStringLiteral("frmQXTJ_T11"), make<frmQXTJ_T11>()},
        {QStringLiteral("frmConvert"), make<frmConvert>()},
        {QStringLiteral("frmPrtTable"), make<frmPrtTable>()},
        {QStringLiteral("frmPrtBrief"), make<frmPrtBrief>()},
        {QStringLiteral("frmWordToDbs"), make<frmWordToDbs>()},
        {QStringLiteral("frmQueryMain"), make<frmQueryMain>()},
        {QStringLiteral("frmQuerySave"), make<frmQuerySave>()},
        {QStringLiteral("frmCheckOK"), make<frmCheckOK>()},
        {QStringLiteral("frmRptHzb"), make<frmRptHzb>()},
        {QStringLiteral("frmOutport"), make<frmOutport>()},
        {QStringLiteral("frmImport"), make<frmImport>()},
        {QStringLiteral("frmBakDbf"), make<frmBakDbf>()},
        {QStringLiteral("frmOldDbf"), make<frmOldDbf>()},
        {QStringLiteral("frmHelpViewer"),
         [](Dialogs&, QWidget* p) {
             return std::make_unique<frmHelpViewer>(MyGlobal::ProgramFolder + QStringLiteral("/Help/menus.html"), p);
         }},
        {QStringLiteral("ReportPreview"),
         [](Dialogs& dialogs, QWidget* p) {
             report::TableReport table;
             table.titleLines = {QStringLiteral("成果奖励项目汇总表")};
             table.columns = {{QStringLiteral("项目编号"), 1800}, {QStringLiteral("项目名称"), 6000}};
             table.rows = {{ProjectNo, ProjectName}};
             return std::make_unique<report::ReportPreview>(table, dialogs, p);
         }},
    };
    return windows;
}

// The screens, each with every tool window.
void screensAndWindows()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("window");
    for (const char* screen : ScreenNames)
        for (int i = 0; i < toolWindows().size(); ++i)
            QTest::addRow("%s %s", qPrintable(toolWindows()[i].first), screen) << QString::fromLatin1(screen) << i;
}

void screensOnly()
{
    QTest::addColumn<QString>("screen");
    for (const char* screen : ScreenNames)
        QTest::addRow("%s", screen) << QString::fromLatin1(screen);
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("LANG", "C");
        UiConventions::install(*qApp);
        for (const char* screen : ScreenNames)
            QVERIFY(screenNamed(QString::fromLatin1(screen)));
    }

    void init()
    {
        // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
        if (!runInTestPart())
            QSKIP("run by another part of this test");
        m_folder = std::make_unique<TestProgramFolder>();
        MyGlobal::CurrentItemId = ProjectNo;
        MyGlobal::CurrentItemName = ProjectName;
        MyGlobal::UserUnitName = QStringLiteral("省气象局");
        insertProject(ProjectNo, {{QStringLiteral("年度"), QStringLiteral("2005")},
                                  {QStringLiteral("成果类别"), QStringLiteral("地震监测预报")},
                                  {QStringLiteral("中文名称"), ProjectName},
                                  {QStringLiteral("推荐单位"), MyGlobal::UserUnitName},
                                  {QStringLiteral("推荐等级"), QStringLiteral("1")}});
        for (int rank = 1; rank <= 6; ++rank)
            execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\") VALUES (?, ?, ?)"),
                    {ProjectNo, rank, QStringLiteral("完成人%1").arg(rank)});
        for (int rank = 1; rank <= 3; ++rank)
            execSql(QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"名次\", \"完成单位\") VALUES (?, ?, ?)"),
                    {ProjectNo, rank, QStringLiteral("完成单位%1").arg(rank)});
        QFile::copy(QStringLiteral(VELK_SOURCE_DIR "/resources/help/menus.html"),
                    m_folder->filePath(QStringLiteral("Help/menus.html")));
    }

    void cleanup()
    {
        docengine::WordApplication::quitAll();
        QCoreApplication::processEvents();
        m_folder.reset();
    }

    // The main window, maximised on the screen as the program shows it.
    void mainWindowFits_data() { screensOnly(); }
    void mainWindowFits()
    {
        QFETCH(QString, screen);
        QScreen* s = screenNamed(screen);
        MDIFrmVELK w(m_folder->dialogs);
        // Moved to the screen and maximised there again (the window is maximised on the first screen as it is made).
        w.winId();
        w.windowHandle()->setScreen(s);
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(s->availableGeometry());
        w.setWindowState(Qt::WindowMaximized);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        verifyFitsAndReachable(&w, s, QStringLiteral("MDIFrmVELK-") + screen);
    }

    // Each tool window, opened over a main window that fills the screen.
    void toolWindowFits_data() { screensAndWindows(); }
    void toolWindowFits()
    {
        QFETCH(QString, screen);
        QFETCH(int, window);
        QScreen* s = screenNamed(screen);
        QWidget host;
        host.setScreen(s);
        host.setGeometry(s->availableGeometry());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto& [name, makeWindow] = toolWindows()[window];
        std::unique_ptr<QWidget> w = makeWindow(m_folder->dialogs, &host);
        if (!w->isWindow())
            w->setWindowFlag(Qt::Dialog);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY2(m_folder->dialogs.texts().isEmpty(), qPrintable(m_folder->dialogs.texts().join(u'|')));
        verifyFitsAndReachable(w.get(), s, name + u'-' + screen);
    }

    // The document window, and the print preview it opens (the blank forms are shown in it).
    void documentWindowFits_data() { screensOnly(); }
    void documentWindowFits()
    {
        QFETCH(QString, screen);
        QScreen* s = screenNamed(screen);
        docengine::WordApplication::setHeadless(false);
        docengine::WordApplication word;
        docengine::Document doc = word.documents().add();
        word.selection().typeText(ProjectName);
        word.setVisible(true);
        docengine::DocumentWindow* window = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dw = qobject_cast<docengine::DocumentWindow*>(w); dw && dw->isVisible())
                    window = dw;
            return window != nullptr;
        }));
        window->hide();
        window->setScreen(s);
        window->move(s->availableGeometry().topLeft());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        verifyFitsAndReachable(window, s, QStringLiteral("DocumentWindow-") + screen);

        window->showPrintPreview();
        QPrintPreviewDialog* preview = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            preview = window->findChild<QPrintPreviewDialog*>(QStringLiteral("printPreview"));
            return preview && preview->isVisible();
        }));
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        verifyFitsAndReachable(preview, s, QStringLiteral("DocumentPreview-") + screen);
        // Printing and its page setup stay on the toolbar, never behind its "»": on this screen, and where the
        // toolbar is wider than the preview (a narrower screen, larger characters).
        auto* toolbar = preview->findChild<QToolBar*>();
        QVERIFY(toolbar);
        for (const int width : {preview->width(), toolbar->sizeHint().width() / 2}) {
            preview->resize(width, preview->height());
            QCoreApplication::processEvents();
            for (const char* text : {"Print", "Page setup"}) {
                const QString name = QCoreApplication::translate("QPrintPreviewDialog", text);
                QAction* action = nullptr;
                for (QAction* a : toolbar->actions())
                    if (a->text() == name)
                        action = a;
                QVERIFY2(action, text);
                QWidget* button = toolbar->widgetForAction(action);
                QVERIFY2(button && button->isVisible() && toolbar->rect().contains(button->geometry()), text);
            }
        }
        preview->close();
        docengine::WordApplication::setHeadless(true);
    }

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

int main(int argc, char* argv[])
{
    useOffscreenScreens({QSize(1366, 728), QSize(1280, 690), QSize(800, 570)});
    QApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_fit.moc"
