#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <memory>
#include <optional>

class EditorLevelAccess;
class LeaveCheckGuard;
class LimitedLineEdit;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RankedRowStore;

namespace db {
class Database;
}

// The ranked picker of a project's contributors (完成人员) or completing units (完成单位); frmManChoice and
// frmUnitChoice are its two configurations. Each add, change and delete writes its row at once, addressed by
// the row's ID. The dialog closes only through 退出, which checks the list against the limits of the editor's
// recommended level, leaves the names in rank order in MyGlobal::PickerResult (a blank before each name) and
// accepts. When the project's rows could not be read, 退出 rejects instead and PickerResult stays empty: the
// caller must then keep its own list of names.
class RankedPicker : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Contributors, Units };

    ~RankedPicker() override;

    // The largest rank and number of rows for a level text (its numeric value: 1, 2, anything else).
    static int limitFor(Kind kind, const QString& levelText);

public Q_SLOTS:
    void reject() override; // Escape drops an addition or change under way; only 退出 closes

protected:
    RankedPicker(Kind kind, Dialogs& dialogs, EditorLevelAccess* editor, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void load();
    void beginAdd();
    void beginEdit();
    void confirm();
    void cancel();
    void deleteRow();
    void exitPicker();
    void rowClicked(QTreeWidgetItem* item);
    void headerClicked(int column);

    void setEditing(bool editing);
    bool changing() const;
    QString nameText() const;
    void setNameText(const QString& text);
    QWidget* nameInput() const;
    QString levelText() const;
    void refuse(const QString& text, QWidget* focus);
    void exitRefused(const QString& text);
    QTreeWidgetItem* addListRow(qint64 id, const QString& rankText, const QString& name);
    QTreeWidgetItem* listRow(qint64 id) const; // the list's row of a stored row, or null
    void keepSorted();
    // The warning for a contributor's name longer than NameMaxBytes GBK bytes (blanks around it left out).
    std::optional<Dialogs::Message> nameTooLong() const;

    static constexpr int NameMaxBytes = 10;
    // The size of a completing unit's name (完成单位.完成单位) in GBK bytes.
    static constexpr int UnitMaxBytes = 50;

    QLabel* lblIndex = nullptr;
    LimitedLineEdit* txtIndex = nullptr;
    QLabel* lblMan = nullptr;
    LimitedLineEdit* txtMan = nullptr;
    QLabel* lblUnit = nullptr;
    QComboBox* cboUnit = nullptr;
    QTreeWidget* lvw = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblTips[3] = {};

    Kind m_kind;
    Dialogs& m_dialogs;
    EditorLevelAccess* m_editor;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<RankedRowStore> m_store;
    LeaveCheckGuard* m_guard = nullptr;
    // The largest count and rank of the recommended level, taken when the window loads (the program calls it
    // RankLimit, as it calls the controls by their names).
    int RankLimit = 5;
    bool m_editing = false;
    QTreeWidgetItem* m_editItem = nullptr; // the row that a change writes into
    bool m_loaded = false;
    bool m_sorted = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
