#pragma once

#include "catalogue/ReviewScoreStore.h"

#include <QDialog>
#include <array>
#include <memory>

class Dialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace db {
class Database;
}

// "专家评审情况": the expert review of the project MyGlobal::CurrentItemId (reviewer names, verdicts,
// scores and the opinion), held in its 申报书 row for the window's life. Writes only on "保存" or when the
// closing question is answered Yes; a close whose save is refused or fails keeps the window open.
class frmPScore : public QDialog
{
    Q_OBJECT

public:
    explicit frmPScore(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmPScore() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void load();
    bool save();
    void markChanged() { m_changed = true; }

    QLabel* lblItemID = nullptr;
    std::array<QComboBox*, ReviewScoreStore::ReviewerCount> cboMan{};
    std::array<QComboBox*, ReviewScoreStore::ReviewerCount> cboLevel{};
    std::array<QLineEdit*, ReviewScoreStore::ReviewerCount> txtScore{};
    QPlainTextEdit* txtComment = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    std::optional<qint64> m_rowId; // the project's 申报书 row
    bool m_changed = false;
    bool m_closeOnShow = false;
};
