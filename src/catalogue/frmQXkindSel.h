#pragma once

#include <QDialog>
#include <QIcon>
#include <QMap>

class Dialogs;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The category tree picker (caption "选择成果类别"): the categories of 成果类别 as groups with their members under
// one root. The category clicked last is left in MyGlobal::SelectedCategoryName and SelectedCategoryCode for the
// caller to read after the picker has closed; "取消" (or Esc) empties the name, and the code keeps what it was.
class frmQXkindSel : public QDialog
{
    Q_OBJECT

public:
    explicit frmQXkindSel(Dialogs& dialogs, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildKindTree();
    void nodeClicked(QTreeWidgetItem* node);
    void cancel();

    Dialogs& m_dialogs;
    QMap<QString, QIcon> ImageList1; // keys "closed", "leaf", "open", "lt"
    QTreeWidgetItem* m_root = nullptr;

    QTreeWidget* TreeView1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* lblTips;
};
