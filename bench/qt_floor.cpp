// The floor of start-up for a Qt 6 Widgets program on this machine: a main window with a menu, a tool bar and a
// status bar and nothing behind them. Its objectName is the program's main window's, so that the start-up probe
// (startup_probe.cpp) reports its first paint as it does ours.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("MDIFrmVELK"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("退出(&X)"), &app, &QApplication::quit);
    window.addToolBar(QStringLiteral("工具栏"))->addAction(QStringLiteral("项目登记"));
    window.statusBar()->showMessage(QStringLiteral("就绪"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
