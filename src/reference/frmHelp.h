#pragma once

#include <QDialog>
#include <memory>

class Dialogs;
class QAction;
class QMenu;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
namespace db {
class Database;
}

// "帮助": the filling-instructions viewer over 填报说明. The font of the text is read from the font
// settings file (config/myfont.fnt) when the window opens and written back when it closes, so the file always
// holds the font the text had at closing.
class frmHelp : public QDialog
{
    Q_OBJECT

public:
    explicit frmHelp(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmHelp() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void load();
    void unload();
    void onOpen();
    void onItemClicked(QTreeWidgetItem* item);
    void onChooseFont();

    QPushButton* cmdOpen = nullptr;
    QTreeWidget* lvw1 = nullptr;
    QTextEdit* rtb = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFileFont = nullptr;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    QString m_fontFile;
    bool m_unloaded = false;
    bool m_closeOnShow = false;
};
