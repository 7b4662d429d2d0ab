#pragma once

#include "query/QueryResultFile.h"

#include <QDialog>
#include <functional>
#include <memory>

class Dialogs;
class QuerySaveStore;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The query-result save window (caption "保存查询结果"), opened modally by the data-query window. It writes
// the 申报书 rows that MyGlobal::QueryCondition selects, with the fields the user moves into List2 in their
// order, as an Excel workbook (.xlsx), a dBASE table, CSV or SDF text; or previews them in a new workbook
// opened with the desktop's spreadsheet program. It reads the database on a read-only connection of its own
// and never writes over the database file. Saving does not close it.
class frmQuerySave : public QDialog
{
    Q_OBJECT

public:
    explicit frmQuerySave(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmQuerySave() override;

    // Writes the result file in the chosen format and reports the outcome (fileName with its extension).
    void SaveQueryResult(const QString& fileName);

private:
    void addOne();
    void addAll();
    void removeOne();
    void removeAll();
    void updateButtons();
    void chooseFile();
    void save();
    void preview();
    QueryResultFile::Format format() const;
    QList<QueryResultFile::Column> chosenColumns() const;
    bool selectRows(const QList<QueryResultFile::Column>& columns, QueryResultFile::Writer& writer,
                    const QString& title, const std::function<void(int rows)>& written);
    QString defaultFileName() const;

    Dialogs& m_dialogs;
    std::unique_ptr<QuerySaveStore> m_store;
    QString m_openError;

    QLabel* lvlTips;
    QListWidget* List1;
    QListWidget* List2;
    QPushButton* cmdAddAll;
    QPushButton* cmdAdd;
    QPushButton* cmdDel;
    QPushButton* cmdDelAll;
    QLabel* lblName;
    QLineEdit* txtFilename;
    QPushButton* cmdFileName;
    QRadioButton* OptMode[4];
    QPushButton* cmdExcel;
    QPushButton* cmdOK;
    QPushButton* cmdExit;
};
