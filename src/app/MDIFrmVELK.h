#pragma once

#include <QDialog>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class Dialogs;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class frmHelpViewer;

// The main window: menus, toolbar, title panel and status bar. It does no work of its own: every command but
// exit and the help contents opens one tool window modally over it.
//
// Commands are named after the window they open (frmVELK, frmQueryMain, ...; see commands()). A command whose
// window is not connected with setWindow() stays disabled. Connecting a window takes one line in
// wireWindows(): setWindow(QStringLiteral("frmVELK"), windowOf<frmVELK>());
class MDIFrmVELK : public QMainWindow
{
    Q_OBJECT

public:
    // Makes the tool window of a command, owned by the caller, with the main window as parent.
    using WindowFactory = std::function<std::unique_ptr<QDialog>(Dialogs& dialogs, QWidget* parent)>;

    template <class Window> static WindowFactory windowOf()
    {
        return [](Dialogs& dialogs, QWidget* parent) { return std::make_unique<Window>(dialogs, parent); };
    }

    explicit MDIFrmVELK(Dialogs& dialogs, QWidget* parent = nullptr);
    ~MDIFrmVELK() override;

    // Every command that opens a tool window, in menu order.
    static QStringList commands();
    // The menu items and toolbar buttons of a command.
    QList<QAction*> actionsOf(const QString& command) const;

    // Connects a command to its window and enables its menu items and toolbar buttons (the two locked
    // commands, frmInit and frmModifyPwd, only once the program is unlocked; frmPwdChk only until then).
    void setWindow(const QString& command, WindowFactory factory);
    bool hasWindow(const QString& command) const;

    // Shows the command's window modally over the main window and waits until it closes. Nothing happens
    // for a command without a window.
    void openTool(const QString& command);

    // "用户单位：" + unitName in the first status panel.
    void setUnitStatus(const QString& unitName);
    // Status panels 1 (unit), 2 (date) and 3 (time).
    QLabel* statusPanel(int number) const;

    // The help command: the contents page of the help pages, or a message when it is missing.
    void showHelpContents();
    // Full path of the help contents page.
    static QString helpContentsPath();

    // Menus, in menu-bar order, and their items. Hidden ones are never shown.
    QMenu* mnuVelk;
    QAction* mnuVelk_DJ;
    QAction* mnuPrintDoc;
    QAction* mnuVelk_TJ;
    QAction* mnuVelkExit;
    QMenu* mnuQxps;
    QAction* mnuQxps_ZJ;
    QAction* mnuQxps_PW;
    QAction* mnuQxps_PS;
    QAction* mnuQxps_CX;
    QAction* mnuQxps_TJ;
    QMenu* mnuConvert;
    QAction* mnuConvertWord;
    QAction* mnuPrintBrief;
    QAction* mnuWordToDbs;
    QMenu* mnuRpt;
    QAction* mnuRptQuery;
    QAction* mnuRptHzb;
    QAction* mnuCheckAll;
    QMenu* mnuQxxp;
    QAction* mnuQxxp_Setup;
    QAction* mnuQxxp_LR;
    QAction* mnuQxxp_TJ;
    QAction* mnuQxxp12;
    QAction* mnuQxxp122;
    QMenu* mnuInOut;
    QAction* mnuVelk_BakData;
    QAction* mnuVelk_GetData;
    QAction* mnuConvertOldDbf;
    QMenu* mnuSysMaintenance;
    QAction* mnuSysMaintQxKind;
    QAction* mnuSysMaintSrc;
    QAction* mnuSysMaintZW;
    QAction* mnuSysMaintZC;
    QAction* mnuSysMaintNation;
    QAction* mnuSysMaintParty;
    QMenu* mnuSysOption;
    QAction* mnuSysPwdChk;
    QAction* mnuSysModifyPwd;
    QAction* mnuSysCommentor;
    QAction* mnuSysUnit;
    QAction* mnuSetUnit;
    QAction* mnuSysInit;
    QMenu* mnuCheck;
    QAction* mnuCheckMan;
    QAction* mnuCheckUnit;
    QAction* mnuCheckKeyWord;
    QAction* mnuCheckContent;
    QMenu* mnuVelkHelp;
    QAction* mnuVelkHelp_Content;
    QAction* mnuVelkHelp_About;

    // Buttons by key: "VELKML", "VELKquery", "VELKword", "OUTPORT", "IMPORT", "EXIT" (the QAction's objectName).
    QToolBar* Toolbar1;
    QWidget* Picture1;
    QLabel* lblTitle1;
    QLabel* lblTitle2;
    QLabel* lbltitle3;
    QStatusBar* StatusBar1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Command
    {
        QList<QAction*> actions;
        WindowFactory factory;
    };

    void createMenus();
    void createToolbar();
    void createTitlePanel();
    void createStatusBar();
    void addCommand(const QString& command, const QList<QAction*>& actions);
    void wireWindows();
    void updateCommandStates();
    void updateClock();
    void layoutTitlePanel();
    void placeTitleTops();
    void setIconOnce();
    void prepareDocumentWork();
    void waitForDatabaseWork();

    Dialogs& m_dialogs;
    QHash<QString, Command> m_commands;
    QLabel* m_panels[3] = {};
    QTimer* m_clock = nullptr;
    QPointer<frmHelpViewer> m_help;
    bool m_iconSet = false;
    bool m_titleTopsPlaced = false;
};
