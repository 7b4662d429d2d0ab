#pragma once

#include <QDialog>
#include <QVariant>
#include <memory>
#include <optional>

class CompletingUnitStore;
class Dialogs;
class LeaveCheckGuard;
class LimitedLineEdit;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Database;
}

// The details of the completing units (完成单位) of the project MyGlobal::CurrentItemId: one unit at a time,
// chosen by rank in cboMC or in the list lvw1, saved into its row, which is addressed by its ID. The window
// changes only detail fields; the ranked unit picker creates, ranks and deletes the rows.
//
// Unsaved edits (DataChanged) are never dropped silently by the list: moving to another unit asks, and a save
// that fails keeps the window on the unit (moving) or open (closing). Values the user did not touch are written
// back as they were stored.
class frmQXTJ_T9 : public QDialog
{
    Q_OBJECT

public:
    explicit frmQXTJ_T9(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmQXTJ_T9() override;

    bool dataChanged() const { return m_dataChanged; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void load();
    void ShowUnitDetails(bool show);
    void RefreshListState();
    bool save();
    bool saveFailed(const QString& description);
    void chooseRank(int entry);
    void chooseRow(QTreeWidgetItem* item);
    void clickRow(QTreeWidgetItem* item);
    void listFocused();
    void sortBy(int column);
    void deleteUnit();
    bool confirmClose();
    bool askSaveBeforeMoving();

    void makeCurrent(QTreeWidgetItem* item);
    QTreeWidgetItem* rowOfId(qint64 id) const;
    void setKindText(const QString& text);
    QList<QWidget*> detailInputs() const;
    QString inputText(int i) const;
    void markChanged();
    void setHint(const QString& hint);

    QWidget* Toolbar1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* Picture4 = nullptr;
    QLineEdit* txtUnitName = nullptr;
    QComboBox* cboMC = nullptr;
    QComboBox* cboUnitKind = nullptr;
    LimitedLineEdit* txtConnectMan = nullptr;
    LimitedLineEdit* txtPhone = nullptr;
    LimitedLineEdit* txtFax = nullptr;
    LimitedLineEdit* txtEmail = nullptr;
    LimitedLineEdit* txtAddress = nullptr;
    LimitedLineEdit* txtPostCode = nullptr;
    QPlainTextEdit* rtbGX = nullptr;
    QTreeWidget* lvw1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* m_statusPanel = nullptr;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<CompletingUnitStore> m_store;
    LeaveCheckGuard* m_guard = nullptr;
    bool m_dataChanged = false;
    bool m_filling = false;
    bool m_closing = false;
    QTreeWidgetItem* m_current = nullptr; // the list row of the unit shown (CurIndex)
    std::optional<QVariantList> m_shown;  // the stored detail values the inputs were filled from
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
