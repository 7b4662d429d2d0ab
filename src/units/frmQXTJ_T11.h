#pragma once

#include <QDialog>
#include <QVariant>
#include <memory>
#include <optional>

class CertificateStore;
class Dialogs;
class LeaveCheckGuard;
class LimitedLineEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class YearMonthEdit;

namespace db {
class Database;
}

// The application certificates (推广应用证明) of the project MyGlobal::CurrentItemId: browse, add, change and
// delete, each written at once and addressed by the row's ID. While a certificate is being added or changed the
// list is disabled, so the row written is the one that was chosen. A database failure is shown and the
// operation abandoned; the window stays in its state. Values the user did not touch are written back as stored.
class frmQXTJ_T11 : public QDialog
{
    Q_OBJECT

public:
    explicit frmQXTJ_T11(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmQXTJ_T11() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void load();
    void ShowAppCertificate(bool show);
    void SetInputEnabled(bool enabled);
    void beginAdd();
    void beginEdit();
    void cancel();
    void save();
    void deleteCertificate();
    void failed(const QString& description);
    void setEditing(bool editing);
    void setHint(const QString& hint);
    void fillListRow(QTreeWidgetItem* item, const QVariantList& values);
    QVariant textToStore(int field, const QString& text, bool cut);

    QWidget* Toolbar1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* Picture5 = nullptr;
    QLineEdit* txtItemName = nullptr;
    LimitedLineEdit* txtAppUnit = nullptr;
    LimitedLineEdit* txtAddress = nullptr;
    YearMonthEdit* txtDate1 = nullptr;
    YearMonthEdit* txtDate2 = nullptr;
    LimitedLineEdit* txtYear = nullptr;
    LimitedLineEdit* txtProduction = nullptr;
    LimitedLineEdit* txtTax = nullptr;
    LimitedLineEdit* txtTotalFee = nullptr;
    QPlainTextEdit* rtbSituation = nullptr;
    QTreeWidget* lvwApp = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* m_statusPanel = nullptr;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<CertificateStore> m_store;
    LeaveCheckGuard* m_guard = nullptr;
    bool m_activated = false;
    std::optional<QVariantList> m_shown; // the stored values the inputs were filled from
};
