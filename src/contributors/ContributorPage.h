#pragma once

#include "contributors/ContributorStore.h"
#include "units/LongTexts.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class LeaveCheckGuard;
class LimitedLineEdit;
class RecordList;
class YearMonthEdit;
struct ContributorWindowContext;

// Tab 0 of frmQXTJ_T8: the details of one contributor (a 完成人员 row) above the list of the project's
// contributors. The contributors are listed by rank, then ID; the rank chooser cboMC, the list lvw1 and
// ManNames hold them in that same order, and the sheet on screen is addressed by its row's ID, so a save
// always writes the contributor on screen, whatever the ranks hold.
class ContributorPage : public QWidget
{
    Q_OBJECT

public:
    ContributorPage(ContributorWindowContext& context, QWidget* parent = nullptr);

    // Opening: the reference lists, then the contributors (cboMC, ManNames), then the list and the first
    // contributor.
    void fillLists(ContributorStore& store, const QStringList& unitNames);
    void setContributors(const QList<ContributorStore::ListRow>& rows);
    void LoadData1(const QList<ContributorStore::ListRow>& rows);
    // Shows the contributor of list row `row` (0-based); clears the sheet when load is false or the list is
    // empty.
    void ShowData1(bool load, int row);
    // Writes the sheet into the row of the contributor on screen; true only when it was written. Refusals
    // and failures have been reported; they leave DataChanged as it was.
    bool SaveData1();

    bool hasContributors() const;
    QString nameText() const;

private:
    void buildLayout();
    void wireInputs();
    void SetValue(const QVariantMap& row);
    void clearSheet();
    void cboMC_Click();
    void lvw1_ItemClick(int row);
    // Puts the rank chooser and the list back on the contributor on screen.
    void stayOnShown();
    void selectRank(int row);
    std::optional<QVariantMap> lookUp(int row);

    ContributorWindowContext& m_ctx;
    LeaveCheckGuard* m_guard = nullptr;
    QList<qint64> m_ids; // ID of each contributor, in the order of cboMC, ManNames and lvw1
    int m_shown = -1;    // the contributor on screen, as an index into m_ids
    QVariant m_storedSex;
    bool m_sexTouched = false;
    bool m_selecting = false;
    LongTexts m_longTexts; // 主要贡献 of the contributor on screen, shown cut when it is longer than kept

    QComboBox* cboMC;
    QLineEdit* txtName1;
    QRadioButton* optSex[2];
    QComboBox* cboNation;
    LimitedLineEdit* txtJG;
    YearMonthEdit* txtBirthday;
    QComboBox* cboMember;
    QComboBox* cboUnit;
    LimitedLineEdit* txtPhone1;
    LimitedLineEdit* txtAddress1;
    LimitedLineEdit* txtPostCode;
    LimitedLineEdit* txtAddress2;
    LimitedLineEdit* txtPhone2;
    LimitedLineEdit* txtEmail;
    LimitedLineEdit* txtSpecial;
    LimitedLineEdit* txtSchool;
    QComboBox* cboDegree11;
    QComboBox* cboDegree12;
    QComboBox* cboRank11;
    QComboBox* cboRank12;
    LimitedLineEdit* txtGraduateDate;
    QPlainTextEdit* txtJL;
    YearMonthEdit* txtDate11;
    YearMonthEdit* txtDate12;
    QPlainTextEdit* rtbGX1;
    RecordList* lvw1;
};
