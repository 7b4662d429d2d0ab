/*
 * Tests the MDIFrmVELK main frame. init gives every test function a fresh program folder, resets
 * the admin lock, seeds two unit codes with the first stored as the user's unit, then builds the
 * frame over the folder's scripted dialogs; cleanup destroys the frame before the folder. Most
 * checks read the frame's children by object name: layout geometry and colours, menus and their
 * initial visibility and enabled state (data-driven, one row per object name), toolbar pictures
 * measured pixel by pixel, status panels, and the mapping from commands to actions. Modal windows
 * are driven through whenModal callbacks that act on them and close them before trigger() returns.
 * Message boxes are never shown for real; dialogs() records them, and the tests read them back
 * from it.
 */
#include "TestProgramFolder.h"
#include "WhenModal.h"

#include "app/AdminLock.h"
#include "app/MDIFrmVELK.h"
#include "app/frmHelpViewer.h"
#include "core/MyGlobal.h"
#include "core/UnitSettings.h"
#include "db/Database.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

// The main window: its menus, toolbar and status bar, the commands it opens, the lock and the help.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function; the admin unlock lasts for the whole run, so it is reset
    // here to make every test start locked.
    void init();
    // The frame goes first because it was built over the folder's dialogs.
    void cleanup();

    void frameAndTitlePanel();
    void titleLabelsCentreOnlyWhenMaximised();
    void menuStructure_data();
    void menuStructure();
    void menuItems_data();
    void menuItems();
    void visibleTopMenus();
    void toolbarButtons();
    void statusBarPanels();
    void everyCommandHasItsItems();
    void connectedWindowOpensModallyOverTheFrame();
    void passwordCheckUnlocksTheTwoItems();
    void wrongPasswordLeavesTheLock();
    void unitWindowUpdatesTheStatusText();
    void aboutBoxOpens();
    void missingHelpFile();
    void helpPagesOpenAndTheirLinksResolve();
    void exitMenuClosesTheFrame();
    void closingWaitsForTheLogCopyAndSaysSo();
    void screenshot();
    // Last: ending the event loop leaves the thread's loops ended for the rest of this program.
    void exitButtonEndsTheProgramAtOnce();

private:
    // Owns the temporary program folder and its ScriptedDialogs, which record every message the
    // frame shows.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<MDIFrmVELK> m_frame;
    ScriptedDialogs& dialogs() { return m_folder->dialogs; }
    // Finds an action anywhere under the frame by object name; it gives nullptr for an unknown
    // name, and the test then dereferences it.
    QAction* action(const QString& name) { return m_frame->findChild<QAction*>(name); }
};

namespace {

// The expected frame title, also expected as the title of the frame's message boxes.
QString caption()
{
    return QStringLiteral("OstrelVelk《Tarsk》V2006");
}

// A stand-in window for a command of a later subsystem.
class ProbeWindow : public QDialog
{
public:
    // The object name lets the whenModal callback recognise this window when a command opens it.
    ProbeWindow(Dialogs&, QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("ProbeWindow")); }
};

} // namespace

void TestMainWindow::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    AdminLock::resetForNewRun();
    execSql(QStringLiteral("DELETE FROM \"单位代码\""));
    // Exactly two unit codes, so that the unit window tests choose between known names.
    execSql(QStringLiteral("INSERT INTO \"单位代码\" (\"编号\", \"名称\") VALUES ('01', '甲单位'), ('02', '乙单位')"));
    UnitSettings::store(QStringLiteral("01"), QStringLiteral("甲单位"));
    // The stored setting and the global name agree, so the first status panel starts with the
    // first unit.
    MyGlobal::UserUnitName = QStringLiteral("甲单位");
    // Built last, so anything the frame reads while it is constructed is already in place.
    m_frame = std::make_unique<MDIFrmVELK>(dialogs());
}

void TestMainWindow::cleanup()
{
    m_frame.reset();
    m_folder.reset();
    AdminLock::resetForNewRun();
}

void TestMainWindow::frameAndTitlePanel()
{
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QCOMPARE(m_frame->windowTitle(), caption());
    QVERIFY(m_frame->isMaximized());
    // The icon is set only after the first paint, which can take a while on a slow display, hence
    // the long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!m_frame->windowIcon().isNull(), 60000); // set once the window has painted

    auto* toolbar = m_frame->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    auto* panel = m_frame->findChild<QWidget*>(QStringLiteral("Picture1"));
    auto* status = m_frame->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    QVERIFY(toolbar && panel && status);
    // The title panel fills the space between toolbar and status bar.
    const QPoint panelTop = panel->mapTo(m_frame.get(), QPoint(0, 0));
    // QRect::bottom() is inclusive, so the panel's first row is the row just below the toolbar's
    // last row.
    QCOMPARE(panelTop.y(), toolbar->geometry().bottom() + 1);
    QCOMPARE(panelTop.y() + panel->height(), status->geometry().top());
    QCOMPARE(panel->width(), m_frame->width());
    // The panel background must be RGB (0, 128, 128).
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x80));

    const QStringList texts = {QStringLiteral("OstrelVelk"), QStringLiteral("Kestrun"),
                               QStringLiteral("二〇〇六年七月")};
    const char* names[] = {"lblTitle1", "lblTitle2", "lbltitle3"};
    const int screenHeight = m_frame->screen()->geometry().height();
    const int dpi = m_frame->logicalDpiY();
    // Each offset is a length at 1440 units per inch turned into pixels with the logical DPI,
    // using integer division per term; at 96 dpi on a 1080-pixel screen the tops are 104, 617 + 20
    // = 637 and 771 − 33 = 738.
    const int tops[] = {1560 * dpi / 1440, screenHeight * 4 / 7 + 300 * dpi / 1440,
                        screenHeight * 5 / 7 - 500 * dpi / 1440};
    for (int i = 0; i < 3; ++i) {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(names[i]));
        QVERIFY(label);
        QCOMPARE(label->text(), texts[i]);
        QCOMPARE(label->y(), tops[i]);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0x00));
    }
}

void TestMainWindow::titleLabelsCentreOnlyWhenMaximised()
{
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    auto* label = m_frame->findChild<QLabel*>(QStringLiteral("lblTitle2"));
    const int top = label->y();
    // Centred means x = (frame width − label width) / 2; QTRY waits because the frame may finish
    // laying out after it is shown.
    QTRY_COMPARE(label->x(), (m_frame->frameGeometry().width() - label->width()) / 2);

    m_frame->showNormal();
    QTRY_VERIFY(!m_frame->isMaximized());
    // Lets the window leave the maximised state before it is resized.
    QTest::qWait(50);
    m_frame->resize(500, 400);
    QTRY_COMPARE(m_frame->width(), 500);
    // At 500 by 400 and not maximised the label is not recentred, and its y never changes in
    // either state.
    QVERIFY(label->x() != (m_frame->frameGeometry().width() - label->width()) / 2);
    QCOMPARE(label->y(), top);

    m_frame->showMaximized();
    QTRY_COMPARE(label->x(), (m_frame->frameGeometry().width() - label->width()) / 2);
    QCOMPARE(label->y(), top);
}

void TestMainWindow::menuStructure_data()
{
    // The items of each menu in order; "-" is a separator, "(-)" a hidden one.
    QTest::addColumn<QStringList>("items");
    // Each row's tag is the object name of the menu that menuStructure looks up.
    QTest::newRow("mnuVelk") << QStringList{"mnuVelk_DJ", "-", "mnuPrintDoc", "mnuVelk_TJ", "-", "mnuVelkExit"};
    QTest::newRow("mnuQxps") << QStringList{"mnuQxps_ZJ", "mnuQxps_PW", "-",         "mnuQxps_PS",
                                            "-",          "mnuQxps_CX", "mnuQxps_TJ"};
    // Only this menu has a hidden separator.
    QTest::newRow("mnuConvert") << QStringList{"mnuConvertWord", "(-)", "mnuPrintBrief", "-", "mnuWordToDbs"};
    QTest::newRow("mnuRpt") << QStringList{"mnuRptQuery", "-", "mnuRptHzb", "-", "mnuCheckAll"};
    QTest::newRow("mnuQxxp") << QStringList{"mnuQxxp_Setup", "-",         "mnuQxxp_LR", "mnuQxxp_TJ", "-",
                                            "mnuQxxp12",     "mnuQxxp122"};
    QTest::newRow("mnuInOut") << QStringList{"mnuVelk_BakData", "-", "mnuVelk_GetData", "-", "mnuConvertOldDbf"};
    QTest::newRow("mnuSysMaintenance") << QStringList{"mnuSysMaintQxKind", "mnuSysMaintSrc",  "-",
                                                      "mnuSysMaintZW",     "mnuSysMaintZC",   "-",
                                                      "mnuSysMaintNation", "mnuSysMaintParty"};
    QTest::newRow("mnuSysOption") << QStringList{
        "mnuSysPwdChk", "mnuSysModifyPwd", "-", "mnuSysCommentor", "mnuSysUnit", "-", "mnuSetUnit", "-", "mnuSysInit"};
    QTest::newRow("mnuCheck") << QStringList{"mnuCheckMan", "mnuCheckUnit", "-", "mnuCheckKeyWord", "mnuCheckContent"};
    QTest::newRow("mnuVelkHelp") << QStringList{"mnuVelkHelp_Content", "-", "mnuVelkHelp_About"};
}

void TestMainWindow::menuStructure()
{
    QFETCH(QStringList, items);
    // The data tag names the menu.
    auto* menu = m_frame->findChild<QMenu*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(menu);
    QStringList actual;
    // Builds the list in the same notation as the data rows, so a missing, added or reordered item
    // fails the comparison.
    for (QAction* a : menu->actions())
        actual.append(a->isSeparator() ? (a->isVisible() ? QStringLiteral("-") : QStringLiteral("(-)"))
                                       : a->objectName());
    QCOMPARE(actual, items);
}

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");

    // State at start, before any password check; commands whose windows are not connected are disabled.
    auto row = [](const char* name, const char* text, bool visible, bool enabled, const char* shortcut = "") {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(shortcut) << visible << enabled;
    };
    row("mnuVelk", "数据处理(&F)", true, true);
    row("mnuVelk_DJ", "数据编辑", true, true);
    row("mnuPrintDoc", "打印推荐书(空表)", true, true);
    row("mnuVelk_TJ", "统计", false, false);
    row("mnuVelkExit", "退出", true, true, "Ctrl+X");
    // A hidden action never counts as enabled, so that no shortcut reaches it.
    row("mnuQxps", "成果评审(&E)", false, false);
    row("mnuQxps_ZJ", "专家信息", true, true);
    row("mnuQxps_PW", "评委组成", true, false);
    row("mnuQxps_PS", "项目评审", true, true);
    row("mnuQxps_CX", "查询", true, false);
    row("mnuQxps_TJ", "统计", true, false);
    row("mnuConvert", "文件转换(&C)", true, true);
    row("mnuConvertWord", "推荐书记录—>Word文档", true, true);
    row("mnuPrintBrief", "项目简表—>Word文档", false, false);
    row("mnuWordToDbs", "Word文档—>数据库记录", true, true);
    row("mnuRpt", "查询统计(&P)", true, true);
    row("mnuRptQuery", "数据查询", true, true);
    row("mnuRptHzb", "成果奖励项目汇总表", true, true);
    row("mnuCheckAll", "形式审查", true, true);
    row("mnuQxxp", "选票统计(&S)", false, false);
    row("mnuQxxp_Setup", "条件设置", true, true);
    row("mnuQxxp_LR", "录入小组选票", true, true);
    row("mnuQxxp_TJ", "统计小组选票", true, true);
    row("mnuQxxp12", "一二等奖项目选票", true, true);
    row("mnuQxxp122", "统计一二等奖项目", true, true);
    row("mnuInOut", "导入导出(&D)", true, true);
    row("mnuVelk_BakData", "数据导出", true, true);
    row("mnuVelk_GetData", "数据导入", true, true);
    row("mnuConvertOldDbf", "导入旧数据库数据", true, true);
    row("mnuSysMaintenance", "系统维护(&T)", false, false);
    row("mnuSysMaintQxKind", "成果类别库", true, true);
    row("mnuSysMaintSrc", "任务来源库", true, true);
    row("mnuSysMaintZW", "职务", true, true);
    row("mnuSysMaintZC", "职称", true, true);
    row("mnuSysMaintNation", "民族", true, true);
    row("mnuSysMaintParty", "政治面貌", true, true);
    row("mnuSysOption", "系统选项(&O)", true, true);
    row("mnuSysPwdChk", "口令校验", true, true);
    // Changing the password and system initialisation stay disabled until the password check
    // unlocks them.
    row("mnuSysModifyPwd", "修改口令", true, false);
    row("mnuSysCommentor", "修订评审专家库", false, false);
    row("mnuSysUnit", "修订单位代码库", true, true);
    row("mnuSetUnit", "设置用户单位信息", true, true);
    row("mnuSysInit", "系统初始化", true, false);
    row("mnuCheck", "形式审查(&T)", false, false);
    row("mnuCheckMan", "查询完成人", true, true);
    row("mnuCheckUnit", "查询完成单位", true, true);
    row("mnuCheckKeyWord", "查询主题词", true, true);
    row("mnuCheckContent", "查询附件目录", true, true);
    row("mnuVelkHelp", "帮助(&H)", true, true);
    row("mnuVelkHelp_Content", "帮助内容", true, true);
    row("mnuVelkHelp_About", "关于...", true, true);
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QAction* item = action(name);
    // For a menu, its title is checked and its menuAction stands in for the item, so one set of
    // checks serves both.
    if (auto* menu = m_frame->findChild<QMenu*>(name)) {
        QCOMPARE(menu->title(), text);
        item = menu->menuAction();
    }
    QVERIFY(item);
    QCOMPARE(item->text(), text);
    // QKeySequence::toString gives the portable form such as "Ctrl+X", and an empty string when
    // there is no shortcut.
    QCOMPARE(item->shortcut().toString(), shortcut);
    QCOMPARE(item->isVisible(), visible);
    QCOMPARE(item->isEnabled(), enabled);
}

void TestMainWindow::visibleTopMenus()
{
    QStringList titles;
    // Hidden top menus are skipped, so only the six visible titles remain, in menu-bar order.
    for (QAction* a : m_frame->menuBar()->actions())
        if (a->isVisible())
            titles.append(a->text());
    QCOMPARE(titles, (QStringList{QStringLiteral("数据处理(&F)"), QStringLiteral("文件转换(&C)"),
                                  QStringLiteral("查询统计(&P)"), QStringLiteral("导入导出(&D)"),
                                  QStringLiteral("系统选项(&O)"), QStringLiteral("帮助(&H)")}));
}

namespace {

// How a toolbar picture looks: the mean colour saturation of its visible pixels, and how much ink it puts on the
// bar (opacity times darkness, summed).
struct Look
{
    // Mean HSV saturation over the counted pixels, between 0 and 1.
    double saturation = 0;
    // A sum rather than a mean, so it grows with the number of visible pixels.
    double ink = 0;
};

Look lookOf(const QPixmap& pixmap)
{
    // Converted so that pixelColor gives an alpha channel whatever the pixmap's own format.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Look look;
    int visible = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Nearly transparent pixels are left out of both the mean and the sum.
            if (c.alphaF() < 0.1)
                continue;
            ++visible;
            look.saturation += c.hsvSaturationF();
            // An opaque black pixel adds 1 and an opaque white one adds 0.5, so a pale picture
            // puts less ink on the bar.
            look.ink += c.alphaF() * (1.0 - c.valueF() * 0.5);
        }
    // With no visible pixel the saturation stays 0 and nothing is divided by zero.
    if (visible)
        look.saturation /= visible;
    return look;
}

} // namespace

void TestMainWindow::toolbarButtons()
{
    auto* toolbar = m_frame->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QCOMPARE(toolbar->iconSize(), QSize(32, 32));
    QStringList keys, hints;
    for (QAction* a : toolbar->actions()) {
        keys.append(a->objectName());
        hints.append(a->toolTip());
        QVERIFY(!a->icon().isNull());
        // Enabled keys are drawn in colour; disabled ones in a pale grey, fainter than the enabled picture.
        const Look normal = lookOf(a->icon().pixmap(QSize(32, 32), 1.0, QIcon::Normal));
        const Look disabled = lookOf(a->icon().pixmap(QSize(32, 32), 1.0, QIcon::Disabled));
        // A colour picture has a mean saturation above 0.35, a disabled one below 0.05, and the
        // disabled picture has less than 70% of the enabled picture's ink.
        QVERIFY2(normal.saturation > 0.35, qPrintable(a->objectName()));
        QVERIFY2(disabled.saturation < 0.05, qPrintable(a->objectName()));
        QVERIFY2(disabled.ink < normal.ink * 0.7, qPrintable(a->objectName()));
        // A button works once the window behind it is connected.
        // Every key has its window now.
        QVERIFY(a->isEnabled());
    }
    // The toolbar's actions in order, by object name.
    QCOMPARE(keys, (QStringList{"VELKML", "VELKquery", "VELKword", "OUTPORT", "IMPORT", "EXIT"}));
    QCOMPARE(hints,
             (QStringList{QStringLiteral("数据处理目录"), QStringLiteral("数据查询"), QStringLiteral("转换为Word文档"),
                          QStringLiteral("数据导出"), QStringLiteral("数据导入"), QStringLiteral("退出")}));
}

void TestMainWindow::statusBarPanels()
{
    // Taken before the panels are read, so the shown time can be compared within two seconds.
    const QDateTime before = QDateTime::currentDateTime();
    QCOMPARE(m_frame->statusPanel(1)->text(), QStringLiteral("用户单位：甲单位"));
    QCOMPARE(m_frame->statusPanel(1)->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(m_frame->statusPanel(2)->toolTip(), QStringLiteral("当前日期"));
    QCOMPARE(m_frame->statusPanel(3)->toolTip(), QStringLiteral("当前时间"));
    QCOMPARE(QDate::fromString(m_frame->statusPanel(2)->text(), QStringLiteral("yyyy-MM-dd")), QDate::currentDate());
    const QTime shown = QTime::fromString(m_frame->statusPanel(3)->text(), QStringLiteral("HH:mm:ss"));
    QVERIFY(shown.isValid());
    // qAbs allows the clock to be up to two seconds either side of the reading.
    QVERIFY(qAbs(shown.secsTo(before.time())) <= 2);
    // The clock keeps going.
    const QString first = m_frame->statusPanel(3)->text();
    // The clock panel must change within a minute.
    QTRY_VERIFY_WITH_TIMEOUT(m_frame->statusPanel(3)->text() != first, 60000);
}

void TestMainWindow::everyCommandHasItsItems()
{
    // The frame knows 24 commands, and each has at least one action.
    QCOMPARE(MDIFrmVELK::commands().size(), 24);
    for (const QString& command : MDIFrmVELK::commands())
        QVERIFY2(!m_frame->actionsOf(command).isEmpty(), qPrintable(command));
    // actionsOf lists the menu item first and then the toolbar button.
    QCOMPARE(m_frame->actionsOf(QStringLiteral("frmVELK")),
             (QList<QAction*>{action(QStringLiteral("mnuVelk_DJ")), action(QStringLiteral("VELKML"))}));
    QCOMPARE(m_frame->actionsOf(QStringLiteral("frmQueryMain")),
             (QList<QAction*>{action(QStringLiteral("mnuRptQuery")), action(QStringLiteral("VELKquery"))}));
    QCOMPARE(m_frame->actionsOf(QStringLiteral("frmConvert")),
             (QList<QAction*>{action(QStringLiteral("mnuConvertWord")), action(QStringLiteral("VELKword"))}));
    QCOMPARE(m_frame->actionsOf(QStringLiteral("frmOutport")),
             (QList<QAction*>{action(QStringLiteral("mnuVelk_BakData")), action(QStringLiteral("OUTPORT"))}));
    QCOMPARE(m_frame->actionsOf(QStringLiteral("frmImport")),
             (QList<QAction*>{action(QStringLiteral("mnuVelk_GetData")), action(QStringLiteral("IMPORT"))}));
    for (const char* wired : {"frmPwdChk", "frmModifyPwd", "frmInit", "frmAbout", "frmSetUnit"})
        QVERIFY(m_frame->hasWindow(QString::fromLatin1(wired)));
    for (const char* wired : {"frmVELK", "frmSpecialist", "frmModifyUnit", "frmQxKind", "frmConvert"})
        QVERIFY(m_frame->hasWindow(QString::fromLatin1(wired)));
    for (const char* wired : {"frmRptHzb", "frmCheckOK", "frmOutport", "frmImport", "frmOldDbf", "frmQueryMain"})
        QVERIFY(m_frame->hasWindow(QString::fromLatin1(wired)));
    for (const char* wired : {"frmPrtTable", "frmPrtBrief", "frmWordToDbs"})
        QVERIFY(m_frame->hasWindow(QString::fromLatin1(wired)));
    // A command without a window is disabled and does nothing.
    m_frame->setWindow(QStringLiteral("frmPrtTable"), {});
    QVERIFY(!m_frame->hasWindow(QStringLiteral("frmPrtTable")));
    QVERIFY(!action(QStringLiteral("mnuPrintDoc"))->isEnabled());
    // Opening an unwired command must do nothing; the test passes when this returns without
    // opening anything.
    m_frame->openTool(QStringLiteral("frmPrtTable"));
}

void TestMainWindow::connectedWindowOpensModallyOverTheFrame()
{
    m_frame->show();
    QAction* menu = action(QStringLiteral("mnuPrintDoc"));
    m_frame->setWindow(QStringLiteral("frmPrtTable"), {});
    QVERIFY(!menu->isEnabled());
    // Connecting a window enables the item again.
    m_frame->setWindow(QStringLiteral("frmPrtTable"), MDIFrmVELK::windowOf<ProbeWindow>());
    QVERIFY(menu->isEnabled());
    QAction* button = action(QStringLiteral("OUTPORT"));
    m_frame->setWindow(QStringLiteral("frmOutport"), MDIFrmVELK::windowOf<ProbeWindow>());

    for (QAction* trigger : {menu, button}) {
        QString opened;
        QWidget* parent = nullptr;
        bool modal = false;
        // The callback runs on the modal window once it is shown, records what it needs and closes
        // it, so trigger() can return.
        whenModal([&](QWidget* w) {
            opened = w->objectName();
            parent = w->parentWidget();
            modal = w->isModal();
            w->close();
        });
        // The checks below rely on the callback having run by the time trigger() returns.
        trigger->trigger();
        QCOMPARE(opened, QStringLiteral("ProbeWindow"));
        QCOMPARE(parent, static_cast<QWidget*>(m_frame.get()));
        QVERIFY(modal);
    }
    // A closed window is not kept under the frame.
    QVERIFY(!m_frame->findChild<ProbeWindow*>());

    // The locked commands stay disabled until the password check, whatever is connected.
    m_frame->setWindow(QStringLiteral("frmInit"), MDIFrmVELK::windowOf<ProbeWindow>());
    QVERIFY(!action(QStringLiteral("mnuSysInit"))->isEnabled());
}

void TestMainWindow::passwordCheckUnlocksTheTwoItems()
{
    // The stored password the check dialog compares against.
    execSql(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES ('Secret88')"));
    m_frame->show();
    whenModal([](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("txtPwd"))->setText(QStringLiteral("Secret88"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    action(QStringLiteral("mnuSysPwdChk"))->trigger();
    // A right password shows no message.
    QVERIFY(dialogs().shown().isEmpty());
    // After the unlock the check itself is disabled, and both locked items are enabled.
    QVERIFY(!action(QStringLiteral("mnuSysPwdChk"))->isEnabled());
    QVERIFY(action(QStringLiteral("mnuSysInit"))->isEnabled());
    QVERIFY(action(QStringLiteral("mnuSysModifyPwd"))->isEnabled());

    // The unlock belongs to the run: a window made later in it is unlocked too; a new run is locked.
    MDIFrmVELK later(dialogs());
    QVERIFY(later.findChild<QAction*>(QStringLiteral("mnuSysInit"))->isEnabled());
    // Starts a new run, so a frame made afterwards is locked again and offers the check.
    AdminLock::resetForNewRun();
    MDIFrmVELK nextRun(dialogs());
    QVERIFY(!nextRun.findChild<QAction*>(QStringLiteral("mnuSysInit"))->isEnabled());
    QVERIFY(nextRun.findChild<QAction*>(QStringLiteral("mnuSysPwdChk"))->isEnabled());
}

void TestMainWindow::wrongPasswordLeavesTheLock()
{
    execSql(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES ('Secret88')"));
    whenModal([](QWidget* w) {
        // Differs only in case, so the comparison must be case-sensitive.
        w->findChild<QLineEdit*>(QStringLiteral("txtPwd"))->setText(QStringLiteral("secret88"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    action(QStringLiteral("mnuSysPwdChk"))->trigger();
    // Exactly one message, the wrong-password notice, and the lock stays as it was.
    QCOMPARE(dialogs().texts(), QStringList{QStringLiteral("口令输入错误 !")});
    QVERIFY(action(QStringLiteral("mnuSysPwdChk"))->isEnabled());
    QVERIFY(!action(QStringLiteral("mnuSysInit"))->isEnabled());
    QVERIFY(!action(QStringLiteral("mnuSysModifyPwd"))->isEnabled());
}

void TestMainWindow::unitWindowUpdatesTheStatusText()
{
    whenModal([](QWidget* w) {
        w->findChild<QComboBox*>(QStringLiteral("cboUnitCode"))->setCurrentIndex(2);
        // Cancel after choosing another unit must leave the status text as it was.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    action(QStringLiteral("mnuSetUnit"))->trigger();
    QCOMPARE(m_frame->statusPanel(1)->text(), QStringLiteral("用户单位：甲单位"));

    whenModal([](QWidget* w) {
        w->findChild<QComboBox*>(QStringLiteral("cboUnitCode"))->setCurrentIndex(2);
        // OK applies the choice to the status panel and the global unit name, without any message.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    action(QStringLiteral("mnuSetUnit"))->trigger();
    QCOMPARE(m_frame->statusPanel(1)->text(), QStringLiteral("用户单位：乙单位"));
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("乙单位"));
    QVERIFY(dialogs().shown().isEmpty());
}

void TestMainWindow::aboutBoxOpens()
{
    QString title;
    whenModal([&title](QWidget* w) {
        title = w->windowTitle();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    action(QStringLiteral("mnuVelkHelp_About"))->trigger();
    QCOMPARE(title, QStringLiteral("关于 Velk..."));
}

void TestMainWindow::missingHelpFile()
{
    // The fresh folder has no help pages, so the command only shows a message.
    action(QStringLiteral("mnuVelkHelp_Content"))->trigger();
    QCOMPARE(dialogs().messages().size(), 1);
    const auto& box = dialogs().last().message;
    // The message shows the path in native separators.
    const QString path = QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("Help/qxhelp.html")));
    QCOMPARE(box.text, QStringLiteral("对不起, 未找到本系统的帮助文件: ") + path + QStringLiteral(" !"));
    QCOMPARE(box.title, caption());
    QCOMPARE(box.icon, Dialogs::Icon::Information);
    QVERIFY(!m_frame->findChild<frmHelpViewer*>());
}

void TestMainWindow::helpPagesOpenAndTheirLinksResolve()
{
    // The pages that the program folder's Help/ receives.
    const QDir pages(QStringLiteral(VELK_SOURCE_DIR "/resources/help"));
    const QStringList files = pages.entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(files.contains(QStringLiteral("qxhelp.html")));
    for (const QString& f : files)
        QVERIFY(QFile::copy(pages.filePath(f), m_folder->filePath(QStringLiteral("Help/") + f)));

    action(QStringLiteral("mnuVelkHelp_Content"))->trigger();
    QVERIFY(dialogs().shown().isEmpty());
    auto* viewer = m_frame->findChild<frmHelpViewer*>();
    QVERIFY(viewer && viewer->isVisible());
    auto* browser = viewer->findChild<QTextBrowser*>(QStringLiteral("txtHelp"));
    QCOMPARE(browser->documentTitle(), QStringLiteral("帮助内容"));

    // Every page links only to pages that exist, and the contents page reaches all of them.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    QSet<QString> reached;
    for (const QString& f : files) {
        QFile file(pages.filePath(f));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // Every page must declare UTF-8.
        QVERIFY2(html.contains(QStringLiteral("charset=\"utf-8\"")), qPrintable(f));
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            // A target counts only if it is the plain file name of another page, so links into
            // subfolders, to outside addresses or with fragments fail.
            QVERIFY2(files.contains(target), qPrintable(f + QStringLiteral(" -> ") + target));
            if (f == QStringLiteral("qxhelp.html"))
                reached.insert(target);
        }
    }
    // The contents page reaches every page but itself; with five pages it must link four distinct
    // ones, and a link to itself would also count.
    QCOMPARE(reached.size(), files.size() - 1);

    // Following a link shows that page; the command shows the contents again.
    browser->setSource(QUrl(QStringLiteral("admin.html")));
    QCOMPARE(browser->documentTitle(), QStringLiteral("口令校验、修改口令与系统初始化"));
    action(QStringLiteral("mnuVelkHelp_Content"))->trigger();
    // The command reuses the open viewer instead of making a second one.
    QCOMPARE(m_frame->findChildren<frmHelpViewer*>().size(), 1);
    QCOMPARE(browser->documentTitle(), QStringLiteral("帮助内容"));
}

void TestMainWindow::exitMenuClosesTheFrame()
{
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    // Ctrl+X hides the frame; it is shown again so that the menu item can be tested as well.
    QTest::keyClick(m_frame.get(), Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!m_frame->isVisible());
    m_frame->show();
    action(QStringLiteral("mnuVelkExit"))->trigger();
    QVERIFY(!m_frame->isVisible());
}

// After a large import the log is still being copied into the database file: the frame closes once that is done,
// saying meanwhile what it waits for, and gives its status panel back.
void TestMainWindow::closingWaitsForTheLogCopyAndSaysSo()
{
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    {
        db::Database writer(MyGlobal::DatabasePath);
        // With automatic checkpoints off, all 1500 rows of 40000 bytes (60,000,000 bytes) stay in
        // the log until the background checkpoint copies them.
        writer.executeScript(QStringLiteral("PRAGMA wal_autocheckpoint=0; CREATE TABLE t (v BLOB)"));
        writer.begin();
        const QByteArray value(40000, 'x');
        for (int i = 0; i < 1500; ++i)
            writer.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {value});
        writer.commit();
        writer.checkpointInBackground();
    }
    QLabel* panel = m_frame->statusPanel(1);
    const QString unit = panel->text();
    QStringList shown;
    // Records the panel's text at every paint, because the waiting text is already replaced by the
    // time trigger() returns.
    struct Watch : QObject
    {
        QLabel* label;
        QStringList* texts;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == label && event->type() == QEvent::Paint)
                texts->append(label->text());
            // Returning false lets the paint go on.
            return false;
        }
    } watch;
    watch.label = panel;
    watch.texts = &shown;
    panel->installEventFilter(&watch);
    // The copy must still be running when exit is triggered, or there would be nothing to wait
    // for.
    QVERIFY(db::backgroundCheckpointRunning());
    action(QStringLiteral("mnuVelkExit"))->trigger();
    // Removed before the filter object goes out of scope.
    panel->removeEventFilter(&watch);
    QVERIFY(!m_frame->isVisible());
    // The frame waited until the copy had finished.
    QVERIFY(!db::backgroundCheckpointRunning());
    QVERIFY2(shown.contains(QStringLiteral("正在把导入的数据写入数据库文件，请稍候……")), qPrintable(shown.join('|')));
    QCOMPARE(panel->text(), unit);
    // More than 60,000,000 bytes in the file shows that the logged rows reached it.
    QVERIFY(QFileInfo(MyGlobal::DatabasePath).size() > 1500 * 40000);
}

void TestMainWindow::screenshot()
{
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // Lays out the menu bar before the grab, so that all its titles appear in the picture.
    m_frame->menuBar()->adjustSize();
    const QPixmap shot = m_frame->grab();
    QVERIFY(!shot.isNull());
    // VELK_SCREENSHOT names a file to keep the picture in (for the documentation).
    const QString target = qEnvironmentVariable("VELK_SCREENSHOT");
    // Without the variable the picture is only checked, not saved.
    if (!target.isEmpty())
        QVERIFY(shot.save(target));
}

void TestMainWindow::exitButtonEndsTheProgramAtOnce()
{
    m_frame->show();
    bool closed = false;
    // Records whether the frame was destroyed while the loop ran.
    connect(m_frame.get(), &QObject::destroyed, [&closed] { closed = true; });
    QEventLoop loop;
    // Queued with a zero delay, so the trigger runs inside loop.exec().
    QTimer::singleShot(0, [this] { action(QStringLiteral("EXIT"))->trigger(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // After five seconds the loop ends with 99, so a trigger that does not end the loop fails the
    // test instead of hanging it.
    connect(&watchdog, &QTimer::timeout, &loop, [&loop] { loop.exit(99); });
    watchdog.start(5000);
    // 0 shows that the EXIT action itself ended the event loop.
    QCOMPARE(loop.exec(), 0);
    // No closing step ran: the frame is still there and visible.
    QVERIFY(m_frame->isVisible());
    QVERIFY(!closed);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
