/*
 * Declares the second review-sheet tab, a ReviewSheetPage whose overrides hand the base class this
 * tab's widgets and its two comment fields. The base class calls these accessors from
 * connectNavigation and connectSharedInputs, so the constructor must create every widget they
 * return before it makes those calls.
 */
#pragma once

#include "contributors/ReviewSheetPage.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class RecordList;
class YearMonthEdit;

// Tab 2 of frmQXTJ_T8: the review sheet for bureau-level leaders of grass-roots units (审查表2).
class ReviewSheet2Page : public ReviewSheetPage
{
    Q_OBJECT

public:
    ReviewSheet2Page(ContributorWindowContext& context, QWidget* parent = nullptr);

protected:
    // Each accessor returns a member that the constructor sets; the base class reaches the boxes
    // only through these.
    QComboBox* nameBox() const override { return cboName3; }
    RecordList* list() const override { return lvw3; }
    YearMonthEdit* periodStart() const override { return txtDate31; }
    YearMonthEdit* periodEnd() const override { return txtDate32; }
    QComboBox* postBox() const override { return cboRank31; }
    QComboBox* titleBox() const override { return cboRank32; }
    QComboBox* unitBox() const override { return cboUnitName3; }
    QLineEdit* itemNameBox() const override { return txtItemName3; }
    QString deleteQuestion() const override;
    void showSheet(const QVariantMap& sheet) override;
    void showBlank() override;
    void startNewSheet() override;
    std::optional<QVariantMap> sheetValues() override;

private:
    void buildLayout();
    void wireInputs();

    QLabel* Label61;
    QLabel* Label62;
    QFrame* Picture3;
    QComboBox* cboName3;
    QComboBox* cboRank31;
    QComboBox* cboRank32;
    QComboBox* cboUnitName3;
    YearMonthEdit* txtDate31;
    YearMonthEdit* txtDate32;
    QLineEdit* txtItemName3;
    QPlainTextEdit* txtComment31;
    QPlainTextEdit* txtComment32;
    RecordList* lvw3;
};
