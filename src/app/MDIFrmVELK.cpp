/*
 * Builds the program's main window: the menus, a toolbar of six drawn keys, a teal title panel,
 * and a three-panel status bar with a clock. It sends every menu and toolbar action to a tool
 * window by command name. Each name in commands() gets an entry in m_commands that holds its
 * actions and, once setWindow() is called, a factory. A command without a factory stays disabled.
 * openTool() creates the command's window, runs it modal over this window through CommandGate, and
 * then works out the enabled states again. Before closing or exiting, the frame waits for any
 * background database checkpoint that is still running. It sets its icon and starts the document
 * preparation only after its first paint.
 */
#include "app/MDIFrmVELK.h"

#include "app/AdminLock.h"
#include "app/AppIcon.h"
#include "app/DialogFrame.h"
#include "app/frmAbout.h"
#include "app/frmHelpViewer.h"
#include "app/frmInit.h"
#include "app/frmModifyPwd.h"
#include "app/frmPwdChk.h"
#include "app/frmSetUnit.h"
#include "catalogue/ExpertRegisterWindow.h"
#include "catalogue/frmVELK.h"
#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "db/Database.h"
#include "exchange/frmImport.h"
#include "exchange/frmOldDbf.h"
#include "exchange/frmOutport.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "query/frmCheckOK.h"
#include "query/frmQueryMain.h"
#include "query/frmRptHzb.h"
#include "reference/frmModifyUnit.h"
#include "reference/frmReferenceTable.h"
#include "word_export/frmConvert.h"
#include "word_export/frmPrtBrief.h"
#include "word_export/frmPrtTable.h"
#include "word_import/frmWordToDbs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("OstrelVelk《Tarsk》V2006");
const QString UnitPrefix = QStringLiteral("用户单位：");
const QString HelpContentsPage = QStringLiteral("Help/qxhelp.html");

// The two commands that only the administrator may use, and the check that unlocks them.
const QString PasswordCheck = QStringLiteral("frmPwdChk");
const QStringList LockedCommands = {QStringLiteral("frmModifyPwd"), QStringLiteral("frmInit")};

// Creates an action owned by owner, stores it through the member reference, and names its object
// so findChild can look it up; it returns the action so the caller can chain setEnabled.
QAction* addItem(QWidget* owner, QMenu* menu, QAction*& member, const char* name, const QString& text)
{
    member = new QAction(text, owner);
    member->setObjectName(QString::fromLatin1(name));
    menu->addAction(member);
    return member;
}

// Works like addItem; the menu's own action gets the name plus _menu, so the menu and its bar
// action have different object names.
QMenu* addMenu(QMenuBar* bar, QWidget* owner, QMenu*& member, const char* name, const QString& title)
{
    member = new QMenu(title, owner);
    member->setObjectName(QString::fromLatin1(name));
    member->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("_menu"));
    bar->addMenu(member);
    return member;
}

// Hiding only makes the item invisible; addCommand may still connect it and set its enabled state.
void hideItem(QAction* action)
{
    action->setVisible(false);
}

// Hides the menu's entry in the bar; the menu and its items still exist.
void hideItem(QMenu* menu)
{
    menu->menuAction()->setVisible(false);
}

// adjustSize fits each label to its text, so layoutTitlePanel can centre it by its width; the
// yellow goes into the palette's WindowText role.
QLabel* titleLabel(QWidget* parent, const char* name, const QString& text, const QString& family, qreal points)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(family);
    font.setPointSizeF(points);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x00));
    label->setPalette(palette);
    label->adjustSize();
    return label;
}

// A status-bar panel of a set width that still lets the frame become narrower than all panels together.
class StatusPanel : public QLabel
{
public:
    // minimumSizeHint allows a width of 0 and sizeHint asks for m_width at the label's own height,
    // so the status bar can shrink a panel below its set width.
    StatusPanel(int width, QWidget* parent) : QLabel(parent), m_width(width)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_width;
};

} // namespace

MDIFrmVELK::MDIFrmVELK(Dialogs& dialogs, QWidget* parent) : QMainWindow(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("MDIFrmVELK"));
    setWindowTitle(Caption);
    // What needs no fonts comes first, while the font list may still be being read (see main()). The window icon
    // follows the first paint (showEvent()).
    createMenus();
    createToolbar();
    createTitlePanel();
    createStatusBar();
    wireWindows();
    // Sets each action from its factory and from the lock as AdminLock holds it now, which is
    // locked after a fresh start.
    updateCommandStates();

    // Starts maximised; layoutTitlePanel centres the title labels only in that state.
    setWindowState(Qt::WindowMaximized);
}

MDIFrmVELK::~MDIFrmVELK() = default;

// Builds ten menus in bar order and hides four of them whole. Items that are hidden or disabled
// are still created, so every member pointer is valid. The window commands are connected later in
// wireWindows; only exit and help contents are connected here.
void MDIFrmVELK::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    QMenu* m;

    m = addMenu(bar, this, mnuVelk, "mnuVelk", QStringLiteral("数据处理(&F)"));
    addItem(this, m, mnuVelk_DJ, "mnuVelk_DJ", QStringLiteral("数据编辑"));
    m->addSeparator();
    addItem(this, m, mnuPrintDoc, "mnuPrintDoc", QStringLiteral("打印推荐书(空表)"));
    addItem(this, m, mnuVelk_TJ, "mnuVelk_TJ", QStringLiteral("统计"));
    // Hidden and disabled; no command claims mnuVelk_TJ, so updateCommandStates never enables it.
    hideItem(mnuVelk_TJ);
    mnuVelk_TJ->setEnabled(false);
    m->addSeparator();
    addItem(this, m, mnuVelkExit, "mnuVelkExit", QStringLiteral("退出"));
    mnuVelkExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    m = addMenu(bar, this, mnuQxps, "mnuQxps", QStringLiteral("成果评审(&E)"));
    hideItem(mnuQxps);
    addItem(this, m, mnuQxps_ZJ, "mnuQxps_ZJ", QStringLiteral("专家信息"));
    addItem(this, m, mnuQxps_PW, "mnuQxps_PW", QStringLiteral("评委组成"))->setEnabled(false);
    m->addSeparator();
    addItem(this, m, mnuQxps_PS, "mnuQxps_PS", QStringLiteral("项目评审"));
    m->addSeparator();
    addItem(this, m, mnuQxps_CX, "mnuQxps_CX", QStringLiteral("查询"))->setEnabled(false);
    addItem(this, m, mnuQxps_TJ, "mnuQxps_TJ", QStringLiteral("统计"))->setEnabled(false);

    m = addMenu(bar, this, mnuConvert, "mnuConvert", QStringLiteral("文件转换(&C)"));
    addItem(this, m, mnuConvertWord, "mnuConvertWord", QStringLiteral("推荐书记录—>Word文档"));
    hideItem(m->addSeparator());
    addItem(this, m, mnuPrintBrief, "mnuPrintBrief", QStringLiteral("项目简表—>Word文档"));
    hideItem(mnuPrintBrief);
    m->addSeparator();
    addItem(this, m, mnuWordToDbs, "mnuWordToDbs", QStringLiteral("Word文档—>数据库记录"));

    m = addMenu(bar, this, mnuRpt, "mnuRpt", QStringLiteral("查询统计(&P)"));
    addItem(this, m, mnuRptQuery, "mnuRptQuery", QStringLiteral("数据查询"));
    m->addSeparator();
    addItem(this, m, mnuRptHzb, "mnuRptHzb", QStringLiteral("成果奖励项目汇总表"));
    m->addSeparator();
    addItem(this, m, mnuCheckAll, "mnuCheckAll", QStringLiteral("形式审查"));

    m = addMenu(bar, this, mnuQxxp, "mnuQxxp", QStringLiteral("选票统计(&S)"));
    hideItem(mnuQxxp);
    mnuQxxp->menuAction()->setEnabled(false);
    addItem(this, m, mnuQxxp_Setup, "mnuQxxp_Setup", QStringLiteral("条件设置"));
    m->addSeparator();
    addItem(this, m, mnuQxxp_LR, "mnuQxxp_LR", QStringLiteral("录入小组选票"));
    addItem(this, m, mnuQxxp_TJ, "mnuQxxp_TJ", QStringLiteral("统计小组选票"));
    m->addSeparator();
    addItem(this, m, mnuQxxp12, "mnuQxxp12", QStringLiteral("一二等奖项目选票"));
    addItem(this, m, mnuQxxp122, "mnuQxxp122", QStringLiteral("统计一二等奖项目"));

    m = addMenu(bar, this, mnuInOut, "mnuInOut", QStringLiteral("导入导出(&D)"));
    addItem(this, m, mnuVelk_BakData, "mnuVelk_BakData", QStringLiteral("数据导出"));
    m->addSeparator();
    addItem(this, m, mnuVelk_GetData, "mnuVelk_GetData", QStringLiteral("数据导入"));
    m->addSeparator();
    addItem(this, m, mnuConvertOldDbf, "mnuConvertOldDbf", QStringLiteral("导入旧数据库数据"));

    m = addMenu(bar, this, mnuSysMaintenance, "mnuSysMaintenance", QStringLiteral("系统维护(&T)"));
    hideItem(mnuSysMaintenance);
    addItem(this, m, mnuSysMaintQxKind, "mnuSysMaintQxKind", QStringLiteral("成果类别库"));
    addItem(this, m, mnuSysMaintSrc, "mnuSysMaintSrc", QStringLiteral("任务来源库"));
    m->addSeparator();
    addItem(this, m, mnuSysMaintZW, "mnuSysMaintZW", QStringLiteral("职务"));
    addItem(this, m, mnuSysMaintZC, "mnuSysMaintZC", QStringLiteral("职称"));
    m->addSeparator();
    addItem(this, m, mnuSysMaintNation, "mnuSysMaintNation", QStringLiteral("民族"));
    addItem(this, m, mnuSysMaintParty, "mnuSysMaintParty", QStringLiteral("政治面貌"));

    m = addMenu(bar, this, mnuSysOption, "mnuSysOption", QStringLiteral("系统选项(&O)"));
    addItem(this, m, mnuSysPwdChk, "mnuSysPwdChk", QStringLiteral("口令校验"));
    addItem(this, m, mnuSysModifyPwd, "mnuSysModifyPwd", QStringLiteral("修改口令"));
    m->addSeparator();
    addItem(this, m, mnuSysCommentor, "mnuSysCommentor", QStringLiteral("修订评审专家库"));
    hideItem(mnuSysCommentor);
    addItem(this, m, mnuSysUnit, "mnuSysUnit", QStringLiteral("修订单位代码库"));
    m->addSeparator();
    addItem(this, m, mnuSetUnit, "mnuSetUnit", QStringLiteral("设置用户单位信息"));
    m->addSeparator();
    addItem(this, m, mnuSysInit, "mnuSysInit", QStringLiteral("系统初始化"));

    m = addMenu(bar, this, mnuCheck, "mnuCheck", QStringLiteral("形式审查(&T)"));
    hideItem(mnuCheck);
    addItem(this, m, mnuCheckMan, "mnuCheckMan", QStringLiteral("查询完成人"));
    addItem(this, m, mnuCheckUnit, "mnuCheckUnit", QStringLiteral("查询完成单位"));
    m->addSeparator();
    addItem(this, m, mnuCheckKeyWord, "mnuCheckKeyWord", QStringLiteral("查询主题词"));
    addItem(this, m, mnuCheckContent, "mnuCheckContent", QStringLiteral("查询附件目录"));

    m = addMenu(bar, this, mnuVelkHelp, "mnuVelkHelp", QStringLiteral("帮助(&H)"));
    addItem(this, m, mnuVelkHelp_Content, "mnuVelkHelp_Content", QStringLiteral("帮助内容"));
    m->addSeparator();
    addItem(this, m, mnuVelkHelp_About, "mnuVelkHelp_About", QStringLiteral("关于..."));

    // Exit through close(), so closeEvent waits for database work; the toolbar's EXIT takes the
    // path in createToolbar instead.
    connect(mnuVelkExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuVelkHelp_Content, &QAction::triggered, this, &MDIFrmVELK::showHelpContents);
}

void MDIFrmVELK::createToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(32, 32));
    // With its view action disabled, the toolbar cannot be hidden from the main window's context
    // menu.
    Toolbar1->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    const std::pair<const char*, QString> buttons[] = {
        {"VELKML", QStringLiteral("数据处理目录")},     {"VELKquery", QStringLiteral("数据查询")},
        {"VELKword", QStringLiteral("转换为Word文档")}, {"OUTPORT", QStringLiteral("数据导出")},
        {"IMPORT", QStringLiteral("数据导入")},         {"EXIT", QStringLiteral("退出")},
    };
    // Each button's objectName is its key; wireWindows and the EXIT connection look the buttons up
    // with findChild by that name.
    for (const auto& [key, hint] : buttons) {
        QAction* action = Toolbar1->addAction(AppIcon::toolbarIcon(QString::fromLatin1(key)), hint);
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(hint);
    }

    // The exit button ends the program at once: the event loop stops, and no window runs a closing step.
    connect(Toolbar1->findChild<QAction*>(QStringLiteral("EXIT")), &QAction::triggered, this, [this] {
        // closeEvent does not run on this path, so the wait for the background checkpoint happens
        // here before the event loop stops.
        waitForDatabaseWork();
        QCoreApplication::exit(0);
    });
}

void MDIFrmVELK::createTitlePanel()
{
    // The client area is grey; the teal title panel fills it from under the toolbar to the status bar.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setAutoFillBackground(true);
    QPalette grey = client->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    client->setPalette(grey);
    setCentralWidget(client);

    Picture1 = new QWidget(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The layout stretches Picture1 over the client area with no margin; the labels inside it have
    // no layout and are placed by hand.
    auto* fill = new QVBoxLayout(client);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Picture1);
    Picture1->setAutoFillBackground(true);
    QPalette teal = Picture1->palette();
    teal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    Picture1->setPalette(teal);

    lblTitle1 = titleLabel(Picture1, "lblTitle1", QStringLiteral("OstrelVelk"), QStringLiteral("宋体"), 26.25);
    lblTitle2 = titleLabel(Picture1, "lblTitle2", QStringLiteral("Kestrun"), QStringLiteral("黑体"), 18);
    lbltitle3 = titleLabel(Picture1, "lbltitle3", QStringLiteral("二〇〇六年七月"), QStringLiteral("宋体"), 15.75);
    // Only lblTitle1's top is set here. The other two tops depend on the screen and are set at the
    // first show; every label's horizontal place comes from layoutTitlePanel.
    lblTitle1->move(0, units::twipsY(this, 1560));
}

void MDIFrmVELK::placeTitleTops()
{
    // The tops follow the screen the window shows on, not the frame: 4/7 and 5/7 of the screen height, moved by
    // fixed amounts.
    using units::twipsY;
    // On a screen 1080 pixels high, lblTitle2's top is 617 plus 300 twips in pixels, and
    // lbltitle3's top is 771 minus 500 twips (integer division: 1080*4/7 = 617, 1080*5/7 = 771).
    const int screenHeight = screen()->geometry().height();
    lblTitle2->move(lblTitle2->x(), screenHeight * 4 / 7 + twipsY(this, 300));
    lbltitle3->move(lbltitle3->x(), screenHeight * 5 / 7 - twipsY(this, 500));
}

void MDIFrmVELK::createStatusBar()
{
    using units::twipsX;
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    // Widths are in twips and are converted to this window's pixels. Panel 1 shows the user's
    // unit, panel 2 the date and panel 3 the time.
    const int widths[3] = {10610, 2540, 2540};
    const QString hints[3] = {QString(), QStringLiteral("当前日期"), QStringLiteral("当前时间")};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new StatusPanel(twipsX(this, widths[i]), StatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setToolTip(hints[i]);
        StatusBar1->addWidget(panel);
        m_panels[i] = panel;
    }
    m_panels[1]->setAlignment(Qt::AlignCenter);
    m_panels[2]->setAlignment(Qt::AlignCenter);
    // The first unit text comes from MyGlobal::UserUnitName; later ones come from
    // frmSetUnit::unitChosen through setUnitStatus.
    setUnitStatus(MyGlobal::UserUnitName);

    // A one-second timer refreshes the date and time; updateClock is also called at once, so the
    // panels are not blank until the first tick.
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &MDIFrmVELK::updateClock);
    m_clock->start();
    updateClock();
}

void MDIFrmVELK::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[1]->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    m_panels[2]->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

// Every command name that the window knows; addCommand asserts against this list, so a new window
// needs its name added here first.
QStringList MDIFrmVELK::commands()
{
    return {QStringLiteral("frmVELK"),      QStringLiteral("frmPrtTable"),  QStringLiteral("frmSpecialist"),
            QStringLiteral("frmConvert"),   QStringLiteral("frmPrtBrief"),  QStringLiteral("frmWordToDbs"),
            QStringLiteral("frmQueryMain"), QStringLiteral("frmRptHzb"),    QStringLiteral("frmCheckOK"),
            QStringLiteral("frmOutport"),   QStringLiteral("frmImport"),    QStringLiteral("frmOldDbf"),
            QStringLiteral("frmQxKind"),    QStringLiteral("frmTaskSrc"),   QStringLiteral("frmManRank"),
            QStringLiteral("frmManTitle"),  QStringLiteral("frmManNation"), QStringLiteral("frmManParty"),
            QStringLiteral("frmPwdChk"),    QStringLiteral("frmModifyPwd"), QStringLiteral("frmModifyUnit"),
            QStringLiteral("frmSetUnit"),   QStringLiteral("frmInit"),      QStringLiteral("frmAbout")};
}

// One command may own several actions, such as a menu item and a toolbar button; each of them
// opens the same window by the name captured in its connection.
void MDIFrmVELK::addCommand(const QString& command, const QList<QAction*>& actions)
{
    Q_ASSERT(commands().contains(command));
    m_commands[command].actions = actions;
    for (QAction* action : actions)
        connect(action, &QAction::triggered, this, [this, command] { openTool(command); });
}

void MDIFrmVELK::wireWindows()
{
    auto button = [this](const char* key) { return Toolbar1->findChild<QAction*>(QString::fromLatin1(key)); };
    addCommand(QStringLiteral("frmVELK"), {mnuVelk_DJ, button("VELKML")});
    addCommand(QStringLiteral("frmPrtTable"), {mnuPrintDoc});
    addCommand(QStringLiteral("frmSpecialist"), {mnuQxps_ZJ, mnuSysCommentor});
    addCommand(QStringLiteral("frmConvert"), {mnuConvertWord, button("VELKword")});
    addCommand(QStringLiteral("frmPrtBrief"), {mnuPrintBrief});
    addCommand(QStringLiteral("frmWordToDbs"), {mnuWordToDbs});
    addCommand(QStringLiteral("frmQueryMain"), {mnuRptQuery, button("VELKquery")});
    addCommand(QStringLiteral("frmRptHzb"), {mnuRptHzb});
    addCommand(QStringLiteral("frmCheckOK"), {mnuCheckAll});
    addCommand(QStringLiteral("frmOutport"), {mnuVelk_BakData, button("OUTPORT")});
    addCommand(QStringLiteral("frmImport"), {mnuVelk_GetData, button("IMPORT")});
    addCommand(QStringLiteral("frmOldDbf"), {mnuConvertOldDbf});
    addCommand(QStringLiteral("frmQxKind"), {mnuSysMaintQxKind});
    addCommand(QStringLiteral("frmTaskSrc"), {mnuSysMaintSrc});
    addCommand(QStringLiteral("frmManRank"), {mnuSysMaintZW});
    addCommand(QStringLiteral("frmManTitle"), {mnuSysMaintZC});
    addCommand(QStringLiteral("frmManNation"), {mnuSysMaintNation});
    addCommand(QStringLiteral("frmManParty"), {mnuSysMaintParty});
    addCommand(QStringLiteral("frmPwdChk"), {mnuSysPwdChk});
    addCommand(QStringLiteral("frmModifyPwd"), {mnuSysModifyPwd});
    addCommand(QStringLiteral("frmModifyUnit"), {mnuSysUnit});
    addCommand(QStringLiteral("frmSetUnit"), {mnuSetUnit});
    addCommand(QStringLiteral("frmInit"), {mnuSysInit});
    addCommand(QStringLiteral("frmAbout"), {mnuVelkHelp_About});

    // The windows that exist. A window of a later subsystem is connected here with one line.
    setWindow(QStringLiteral("frmPwdChk"), windowOf<frmPwdChk>());
    setWindow(QStringLiteral("frmModifyPwd"), windowOf<frmModifyPwd>());
    setWindow(QStringLiteral("frmInit"), windowOf<frmInit>());
    setWindow(QStringLiteral("frmAbout"), windowOf<frmAbout>());
    setWindow(QStringLiteral("frmModifyUnit"), windowOf<frmModifyUnit>());
    setWindow(QStringLiteral("frmVELK"), windowOf<frmVELK>());
    setWindow(QStringLiteral("frmSpecialist"), windowOf<frmSpecialist>());
    setWindow(QStringLiteral("frmConvert"), windowOf<frmConvert>());
    setWindow(QStringLiteral("frmPrtTable"), windowOf<frmPrtTable>());
    setWindow(QStringLiteral("frmPrtBrief"), windowOf<frmPrtBrief>());
    setWindow(QStringLiteral("frmRptHzb"), windowOf<frmRptHzb>());
    setWindow(QStringLiteral("frmCheckOK"), windowOf<frmCheckOK>());
    setWindow(QStringLiteral("frmWordToDbs"), windowOf<frmWordToDbs>());
    setWindow(QStringLiteral("frmOldDbf"), windowOf<frmOldDbf>());
    setWindow(QStringLiteral("frmOutport"), windowOf<frmOutport>());
    setWindow(QStringLiteral("frmImport"), windowOf<frmImport>());
    setWindow(QStringLiteral("frmQueryMain"), windowOf<frmQueryMain>());
    const QList<std::pair<QString, ReferenceTable>> referenceTables = {
        {QStringLiteral("frmQxKind"), ReferenceTable::QxKind},
        {QStringLiteral("frmTaskSrc"), ReferenceTable::TaskSrc},
        {QStringLiteral("frmManRank"), ReferenceTable::ManRank},
        {QStringLiteral("frmManTitle"), ReferenceTable::ManTitle},
        {QStringLiteral("frmManNation"), ReferenceTable::ManNation},
        {QStringLiteral("frmManParty"), ReferenceTable::ManParty}};
    // Six commands share frmReferenceTable; copying table into each lambda gives every factory its
    // own table value.
    for (const auto& [command, table] : referenceTables)
        setWindow(command, [table = table](Dialogs& dialogs, QWidget* parent) -> std::unique_ptr<QDialog> {
            return std::make_unique<frmReferenceTable>(dialogs, table, parent);
        });
    // This factory also wires each new window: a chosen unit is written straight into status panel
    // 1.
    setWindow(QStringLiteral("frmSetUnit"), [this](Dialogs& dialogs, QWidget* parent) {
        auto window = std::make_unique<frmSetUnit>(dialogs, parent);
        connect(window.get(), &frmSetUnit::unitChosen, this, &MDIFrmVELK::setUnitStatus);
        // Leaving the program from the unit window: close the main window once that window has closed.
        connect(window.get(), &frmSetUnit::quitChosen, this, [this] { QTimer::singleShot(0, this, &QWidget::close); });
        return window;
    });
}

// An unknown command gives an empty list from value()'s default entry.
QList<QAction*> MDIFrmVELK::actionsOf(const QString& command) const
{
    return m_commands.value(command).actions;
}

// The assert requires the command to have been added by addCommand first, so wireWindows adds
// every command before it sets any window. Each call works out the enabled states again.
void MDIFrmVELK::setWindow(const QString& command, WindowFactory factory)
{
    Q_ASSERT(m_commands.contains(command));
    m_commands[command].factory = std::move(factory);
    updateCommandStates();
}

// False for an unknown command as well, since value() then gives an entry with no factory.
bool MDIFrmVELK::hasWindow(const QString& command) const
{
    return bool(m_commands.value(command).factory);
}

// An action is enabled when its command has a factory, and the lock then narrows that. While
// locked, frmPwdChk is on and frmModifyPwd and frmInit are off; once AdminLock is unlocked the
// three swap, so the check is not offered again in that run.
void MDIFrmVELK::updateCommandStates()
{
    const bool unlocked = AdminLock::isUnlocked();
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        bool enabled = bool(it->factory);
        if (it.key() == PasswordCheck)
            enabled = enabled && !unlocked;
        else if (LockedCommands.contains(it.key()))
            enabled = enabled && unlocked;
        for (QAction* action : it->actions)
            action->setEnabled(enabled);
    }
}

void MDIFrmVELK::openTool(const QString& command)
{
    // Unknown commands and commands without a factory do nothing; their actions are already
    // disabled by updateCommandStates.
    const auto it = m_commands.constFind(command);
    if (it == m_commands.cend() || !it->factory)
        return;
    {
        // The window exists only inside this block and is destroyed after CommandGate::exec
        // returns, before the enabled states are refreshed.
        std::unique_ptr<QDialog> window = it->factory(m_dialogs, this);
        // Modal over the main window only: the document windows (the visible word processor) stay usable
        // while a tool window is open, as a separate word processor would.
        window->setWindowModality(Qt::WindowModal);
        CommandGate::exec(*window, this);
    }
    // The password check may have unlocked the administration commands.
    updateCommandStates();
}

void MDIFrmVELK::setUnitStatus(const QString& unitName)
{
    m_panels[0]->setText(UnitPrefix + unitName);
}

// Numbered 1 to 3, matching the object names Panel1 to Panel3; the assert holds callers to that
// range.
QLabel* MDIFrmVELK::statusPanel(int number) const
{
    Q_ASSERT(number >= 1 && number <= 3);
    return m_panels[number - 1];
}

QString MDIFrmVELK::helpContentsPath()
{
    return ProgramFolder::resolve(MyGlobal::ProgramFolder, HelpContentsPage);
}

// Two failures are reported before any viewer is made. A missing file gets a notice naming the
// native path; a file that cannot be opened gets a message with the open error. The file is opened
// only as this check and closed again at once.
void MDIFrmVELK::showHelpContents()
{
    const QString path = helpContentsPath();
    if (!QFileInfo(path).isFile()) {
        m_dialogs.inform(this,
                         QStringLiteral("对不起, 未找到本系统的帮助文件: ") + QDir::toNativeSeparators(path) +
                             QStringLiteral(" !"),
                         windowTitle());
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs.message(this, {file.errorString(), QStringLiteral("VELK"), Dialogs::Icon::None, Dialogs::Buttons::Ok,
                                 Dialogs::Button::Ok});
        return;
    }
    file.close();
    // One viewer is made on first use as a child of this window; later calls show its contents
    // again, and every call brings it to the front.
    if (!m_help)
        m_help = new frmHelpViewer(path, this);
    else
        m_help->showContents();
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

// Centres on the frame's width, borders included, not the client width: a 1920-wide frame and a
// 300-wide label give x = 810.
void MDIFrmVELK::layoutTitlePanel()
{
    // Only a maximised frame centres the labels; in any other state they keep their places.
    if (isMaximized()) {
        const int frameWidth = frameGeometry().width();
        for (QLabel* label : {lblTitle1, lblTitle2, lbltitle3})
            label->move((frameWidth - label->width()) / 2, label->y());
    }
}

void MDIFrmVELK::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutTitlePanel();
}

void MDIFrmVELK::closeEvent(QCloseEvent* event)
{
    // Done before the close goes ahead, so the program does not end while the checkpoint thread
    // still writes.
    waitForDatabaseWork();
    QMainWindow::closeEvent(event);
}

// After a large import the database's log is copied into the file on a thread of its own (see
// db::Database::checkpointInBackground); the program ends once that is done, and says meanwhile what it waits for.
void MDIFrmVELK::waitForDatabaseWork()
{
    // Returns at once when no background checkpoint is running.
    if (!db::backgroundCheckpointRunning())
        return;
    // Panel 1 holds the waiting message meanwhile, so the unit text is saved here and put back
    // afterwards.
    const QString unit = m_panels[0]->text();
    {
        WorkProgress work(m_panels[0],
                          [](int, int) { return QStringLiteral("正在把导入的数据写入数据库文件，请稍候……"); });
        // No total is known; tick() is called every 10 ms until the checkpoint stops running.
        work.setTotal(0);
        while (db::backgroundCheckpointRunning()) {
            work.tick();
            QThread::msleep(10);
        }
    }
    // waitForBackgroundCheckpoint is still called after the running flag clears, and only then is
    // the unit text restored.
    db::waitForBackgroundCheckpoint();
    m_panels[0]->setText(unit);
}

void MDIFrmVELK::showEvent(QShowEvent* event)
{
    // The title tops are placed on the first show only; later shows leave them where they are.
    if (!m_titleTopsPlaced) {
        m_titleTopsPlaced = true;
        placeTitleTops();
    }
    QMainWindow::showEvent(event);
    // The icon (four sizes of a bold letter) is drawn just after the window's first paint, so that drawing it does
    // not keep the window from the screen; a window that is not painted soon (one started minimised) gets it after
    // a short wait.
    if (!m_iconSet)
        QTimer::singleShot(250, this, &MDIFrmVELK::setIconOnce);
}

void MDIFrmVELK::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // Each paint before the icon is set queues setIconOnce for the next turn of the event loop;
    // extra queued calls return at once because setIconOnce checks m_iconSet.
    if (!m_iconSet)
        QTimer::singleShot(0, this, &MDIFrmVELK::setIconOnce);
}

// Runs once, whichever of the two timers fires first. The document preparation starts here too, so
// it also begins only after the first paint or the 250 ms fallback.
void MDIFrmVELK::setIconOnce()
{
    if (m_iconSet)
        return;
    m_iconSet = true;
    setWindowIcon(AppIcon::icon());
    prepareDocumentWork();
}

void MDIFrmVELK::prepareDocumentWork()
{
    // What the session's first Word export or import would do once is done now, in steps between the user's
    // input, after the window's first paint.
    frmConvert::prepare(MyGlobal::ProgramFolder);
    frmWordToDbs::prepare();
}

// A change into or out of the maximised state recentres the labels; a plain resize does the same
// through resizeEvent.
void MDIFrmVELK::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        layoutTitlePanel();
}
